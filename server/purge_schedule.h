#pragma once

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>

class DatabasePool;

// The server's own retention purge: every interval it runs app_purge_operational_older_than
// as the service role, so that old operational rows go whether or not an administrator's
// device asks for it.
class PurgeSchedule final : public QObject
{
    Q_OBJECT
public:
    PurgeSchedule(DatabasePool &database, std::chrono::seconds interval, int retentionHours,
                  QObject *parent = nullptr);

private:
    QCoro::Task<> purge();

    DatabasePool &m_database;
    int m_retentionHours;
    QTimer m_timer;
};
