/*
 * Counts the users of each name under m_mutex, which is let go before waiting on the name's own
 * mutex. Counting comes before the wait, so an entry someone waits for is not erased.
 */
#include "object_locks.h"

ObjectLocks::Locker::Locker(ObjectLocks &locks, QString name)
    : m_locks(locks)
    , m_name(std::move(name))
    , m_entry(locks.use(m_name))
{
    m_entry->mutex.lock();
}

ObjectLocks::Locker::~Locker()
{
    // Unlocked first, because release() may destroy the mutex.
    m_entry->mutex.unlock();
    m_locks.release(m_name);
}

ObjectLocks::Entry *ObjectLocks::use(const QString &name)
{
    const QMutexLocker lock(&m_mutex);
    std::shared_ptr<Entry> &entry = m_entries[name];
    if (!entry)
        entry = std::make_shared<Entry>();
    ++entry->users;
    return entry.get();
}

void ObjectLocks::release(const QString &name)
{
    const QMutexLocker lock(&m_mutex);
    const auto entry = m_entries.find(name);
    if (--(*entry)->users == 0)
        m_entries.erase(entry);
}
