#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

class DatabasePool;

// The database connections each user holds across the event loops of the server, and the most
// one user may hold at once: his further requests wait, so that however many slow requests one
// user sends, the other connections stay free for everyone else. Safe on any thread.
class DatabaseShares
{
public:
    explicit DatabaseShares(int perUser);

    [[nodiscard]] int perUser() const { return m_perUser; }

    // Counts one more connection of the user, unless he holds his share already: false then,
    // and the pool is asked to look at its requests in line again once he gives one back.
    [[nodiscard]] bool take(const QString &user, DatabasePool *pool);
    void release(const QString &user);
    // The pool is going: it is asked nothing more.
    void forget(DatabasePool *pool);

private:
    const int m_perUser;
    QMutex m_mutex;
    QHash<QString, int> m_held;
    // The pools with requests of a user in line, waiting for him to give a connection back.
    QHash<QString, QSet<DatabasePool *>> m_waiting;
};
