/*
 * Keeps running byte totals per company and per user under one mutex. take() checks both bounds
 * and counts under a single lock, so no other thread's change comes between. add() expects the
 * lock to be held.
 */
#include "storage_quota.h"

StorageQuota::StorageQuota(Limits limits)
    : m_limits(limits)
{
}

QString StorageQuota::userKey(const Owner &owner)
{
    return owner.company + u'/' + owner.user;
}

void StorageQuota::add(const Owner &owner, qint64 bytes)
{
    m_companyBytes[owner.company] += bytes;
    if (!owner.user.isEmpty())
        m_userBytes[userKey(owner)] += bytes;
}

void StorageQuota::count(const Owner &owner, qint64 bytes)
{
    const QMutexLocker lock(&m_mutex);
    add(owner, bytes);
}

StorageQuota::Exceeded StorageQuota::take(const Owner &owner, qint64 bytes, const Owner &freed,
                                          qint64 freedBytes)
{
    const QMutexLocker lock(&m_mutex);
    // What the replaced object frees counts for the bounds already.
    add(freed, -freedBytes);
    if (m_companyBytes.value(owner.company) + bytes > m_limits.perCompany) {
        // Puts back what was subtracted for the check. With a bound of 100, 90 held, 30 freed and
        // 50 wanted, 60 + 50 passes it and 90 stands again.
        add(freed, freedBytes);
        return Exceeded::company;
    }
    if (!owner.user.isEmpty() && m_userBytes.value(userKey(owner)) + bytes > m_limits.perUser) {
        add(freed, freedBytes);
        return Exceeded::user;
    }
    add(owner, bytes);
    return Exceeded::nothing;
}

void StorageQuota::release(const Owner &owner, qint64 bytes)
{
    count(owner, -bytes);
}
