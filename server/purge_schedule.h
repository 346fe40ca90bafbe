#pragma once

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>

class DatabasePool;
class ServerClock;

// The server's own retention purge: every interval on the server's clock it runs
// app_purge_operational_older_than as the service role, so that old operational rows go whether
// or not an administrator's device asks for it. When the clock jumps past the next purge, that
// purge runs at once, and the one after follows an interval later.
class PurgeSchedule final : public QObject
{
    Q_OBJECT
public:
    PurgeSchedule(DatabasePool &database, const ServerClock &clock, std::chrono::seconds interval,
                  int retentionHours, QObject *parent = nullptr);

private:
    void purgeWhenDue();
    QCoro::Task<> purge();

    DatabasePool &m_database;
    const ServerClock &m_clock;
    std::chrono::milliseconds m_interval;
    int m_retentionHours;
    std::chrono::milliseconds m_due;
    QTimer m_timer;
};
