#pragma once

#include "pg_connection.h"

#include <QHash>

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <memory>
#include <vector>

class DatabaseShares;

// A fixed set of database connections on the event loop. Each request takes a free
// connection, or waits in line for one, so a slow request holds up at most its own
// connection. A connection that breaks is opened again, at once and then at growing
// intervals; while none can be opened, requests fail at once as the database being
// unreachable, and retryAfterSeconds() tells when the next attempt is due.
//
// A user's request waits while he holds his share of the connections of every loop (the
// shares), or would hold every connection of this one: the requests of others find a
// connection free however many slow ones a user sends.
class DatabasePool final : public QObject
{
    Q_OBJECT
public:
    // Without shares no user is bounded; they must outlive the pool.
    DatabasePool(const DatabaseSettings &settings, int size, DatabaseShares *shares = nullptr,
                 QObject *parent = nullptr);
    ~DatabasePool() override;

    // Opens the connections; false when not one of them could be opened.
    QCoro::Task<bool> open();
    // The reason the last connection attempt failed.
    [[nodiscard]] QString lastError() const { return m_lastError; }

    QCoro::Task<DatabaseResult> run(DatabaseRequest request);

    [[nodiscard]] int retryAfterSeconds() const;

    // Gives free connections to the requests in line that may take one; the shares call it
    // when a user gives a connection back.
    void serveWaiters();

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
        ConnectionRequest(DatabasePool *owner, QString asker)
            : pool(owner)
            , user(std::move(asker))
        {
        }

        DatabasePool *pool;
        QString user;
        PgConnection *granted = nullptr;
        std::coroutine_handle<> waiting;

        bool await_ready();
        void await_suspend(std::coroutine_handle<> handle);
        PgConnection *await_resume() const { return granted; }
    };

    [[nodiscard]] PgConnection *takeReady() const;
    [[nodiscard]] bool isUnreachable() const;
    // Counts a connection to the user when he may take one more; release() uncounts it and
    // serves the requests in line.
    [[nodiscard]] bool admit(const QString &user);
    void release(const QString &user);
    void answerWaiters();
    void onConnected(Slot *slot);
    void onConnectFailed(Slot *slot);
    void onLost(Slot *slot);
    [[nodiscard]] DatabaseResult unreachable() const;

    std::vector<std::unique_ptr<Slot>> m_slots;
    std::deque<ConnectionRequest *> m_waiters;
    QList<PgConnection *> m_granted;
    DatabaseShares *m_shares;
    // The connections of this pool each user holds.
    QHash<QString, int> m_heldHere;
    QString m_lastError;
};
