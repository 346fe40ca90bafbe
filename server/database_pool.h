#pragma once

#include "pg_connection.h"

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <memory>
#include <vector>

// A fixed set of database connections on the event loop. Each request takes a free
// connection, or waits in line for one, so a slow request holds up at most its own
// connection. A connection that breaks is opened again, at once and then at growing
// intervals; while none can be opened, requests fail at once as the database being
// unreachable, and retryAfterSeconds() tells when the next attempt is due.
class DatabasePool final : public QObject
{
    Q_OBJECT
public:
    DatabasePool(const DatabaseSettings &settings, int size, QObject *parent = nullptr);
    ~DatabasePool() override;

    // Opens the connections; false when not one of them could be opened.
    QCoro::Task<bool> open();
    // The reason the last connection attempt failed.
    [[nodiscard]] QString lastError() const { return m_lastError; }

    QCoro::Task<DatabaseResult> run(DatabaseRequest request);

    [[nodiscard]] int retryAfterSeconds() const;

private:
    struct Slot
    {
        PgConnection *connection = nullptr;
        QTimer retry;
        std::chrono::milliseconds backoff{0};
    };

    // Awaited for a connection: a free one at once, else the next one freed; none when the
    // database is unreachable.
    struct ConnectionRequest
    {
        explicit ConnectionRequest(DatabasePool *owner)
            : pool(owner)
        {
        }

        DatabasePool *pool;
        PgConnection *granted = nullptr;
        std::coroutine_handle<> waiting;

        bool await_ready();
        void await_suspend(std::coroutine_handle<> handle);
        PgConnection *await_resume() const { return granted; }
    };

    [[nodiscard]] PgConnection *takeReady() const;
    [[nodiscard]] bool isUnreachable() const;
    void offer(PgConnection *connection);
    void answerWaiters();
    void onConnected(Slot *slot);
    void onConnectFailed(Slot *slot);
    void onLost(Slot *slot);
    [[nodiscard]] DatabaseResult unreachable() const;

    std::vector<std::unique_ptr<Slot>> m_slots;
    std::deque<ConnectionRequest *> m_waiters;
    QList<PgConnection *> m_granted;
    QString m_lastError;
};
