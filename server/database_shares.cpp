/*
 * Keeps a count per user and, for refused users, the set of pools to wake, both under one mutex.
 * release() wakes a user's pools once and clears them; a pool refused again registers anew through
 * take().
 */
#include "database_shares.h"

#include "database_pool.h"

DatabaseShares::DatabaseShares(int perUser)
    : m_perUser(std::max(1, perUser))
{
}

bool DatabaseShares::take(const QString &user, DatabasePool *pool)
{
    const QMutexLocker lock(&m_mutex);
    int &held = m_held[user];
    if (held < m_perUser) {
        ++held;
        return true;
    }
    // Registered under the same lock as the refusal, so a release() on another thread cannot slip
    // between the two.
    m_waiting[user].insert(pool);
    return false;
}

void DatabaseShares::release(const QString &user)
{
    const QMutexLocker lock(&m_mutex);
    const auto held = m_held.find(user);
    if (held == m_held.end())
        return;
    if (--held.value() == 0)
        m_held.erase(held);
    // Posted while the lock keeps forget() out: a pool that is asked still exists.
    for (DatabasePool *pool : m_waiting.take(user))
        QMetaObject::invokeMethod(pool, &DatabasePool::serveWaiters, Qt::QueuedConnection);
}

void DatabaseShares::forget(DatabasePool *pool)
{
    const QMutexLocker lock(&m_mutex);
    for (auto waiting = m_waiting.begin(); waiting != m_waiting.end();) {
        waiting->remove(pool);
        waiting = waiting->isEmpty() ? m_waiting.erase(waiting) : std::next(waiting);
    }
}
