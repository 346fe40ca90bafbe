#include "pending_post_queue.h"

#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "core/platform/unreadable_value.h"
#include "offline_logging.h"

using namespace Qt::StringLiterals;

namespace {

const QString coalesceField = u"coalesceKey"_s;
const QString reasonField = u"reason"_s;
const QString setAsideAtField = u"rejectedAt"_s;

bool isCoalescedWith(const QJsonObject &entry, const QString &kind, const QString &coalesceKey)
{
    return !coalesceKey.isEmpty() && entry.value(u"kind"_s).toString() == kind
        && entry.value(coalesceField).toString() == coalesceKey;
}

// Reads one list of a change: what cannot be read is kept aside and the list written anew.
QList<QJsonObject> readList(StoredObjectList &list, const QString &key,
                            const PreferenceStore::Values &current, PreferenceStore::Values &writes,
                            bool &changed)
{
    const std::optional<PreferenceStore::Value> stored = current.value(key);
    QList<QJsonObject> elements = list.read(stored);
    if (stored && !list.problem().isEmpty()) {
        UnreadableValue::keepAside(writes, key, *stored, list.problem());
        changed = true;
    }
    return elements;
}

} // namespace

PendingPostQueue::PendingPostQueue(PreferenceStore &preferences, Clock &clock)
    : m_preferences(preferences)
    , m_clock(clock)
{
}

QString PendingPostQueue::storageKey()
{
    return u"pending_posts_v1"_s;
}

QString PendingPostQueue::setAsideKey()
{
    return u"pending_posts_v1_rejected"_s;
}

QString PendingPostQueue::replayLockName()
{
    return u"pending_posts_v1_replay"_s;
}

bool PendingPostQueue::change(const std::function<void(Lists &)> &fn)
{
    const QString waitingKey = storageKey();
    const QString asideKey = setAsideKey();
    qsizetype pushedOut = 0;
    const bool committed = m_preferences.updateKeys(
        {waitingKey, asideKey}, [&](const PreferenceStore::Values &current) {
            PreferenceStore::Values writes;
            Lists lists;
            lists.waiting = readList(m_waiting, waitingKey, current, writes, lists.waitingChanged);
            lists.setAside = readList(m_setAside, asideKey, current, writes, lists.setAsideChanged);
            fn(lists);
            pushedOut = keepWithinLimit(lists);
            if (lists.waitingChanged)
                writes.insert(waitingKey, m_waiting.write(lists.waiting));
            if (lists.setAsideChanged)
                writes.insert(asideKey, m_setAside.write(lists.setAside));
            return writes;
        });
    if (committed && pushedOut > 0)
        qCWarning(lcOffline).noquote()
            << u"[Offline] queue full: set aside the %1 oldest"_s.arg(pushedOut);
    return committed;
}

QJsonObject PendingPostQueue::setAsideCopy(const QJsonObject &entry, const QString &reason) const
{
    QJsonObject copy = entry;
    copy.insert(setAsideAtField, JsonFields::localIsoMicrosText(m_clock.now()));
    copy.insert(reasonField, reason);
    return copy;
}

qsizetype PendingPostQueue::keepWithinLimit(Lists &lists) const
{
    const qsizetype excess = lists.waiting.size() - maxEntries;
    if (excess <= 0)
        return 0;
    for (qsizetype i = 0; i < excess; ++i)
        lists.setAside.append(setAsideCopy(lists.waiting.at(i), queueFullReason.toString()));
    lists.waiting.remove(0, excess);
    lists.waitingChanged = lists.setAsideChanged = true;
    return excess;
}

bool PendingPostQueue::enqueue(const QString &kind, const QJsonObject &payload,
                               const QString &coalesceKey)
{
    QJsonObject entry{{u"kind"_s, kind},
                      {u"payload"_s, payload},
                      {u"queuedAt"_s, JsonFields::localIsoMicrosText(m_clock.now())}};
    if (!coalesceKey.isEmpty())
        entry.insert(coalesceField, coalesceKey);
    return change([&](Lists &lists) {
        lists.waiting.removeIf([&](const QJsonObject &waiting) {
            return isCoalescedWith(waiting, kind, coalesceKey);
        });
        lists.waiting.append(entry);
        lists.waitingChanged = true;
    });
}

bool PendingPostQueue::dropCoalesced(const QString &kind, const QString &coalesceKey)
{
    return change([&](Lists &lists) {
        const bool dropped = lists.waiting.removeIf([&](const QJsonObject &waiting) {
            return isCoalescedWith(waiting, kind, coalesceKey);
        }) > 0;
        lists.waitingChanged = lists.waitingChanged || dropped;
    });
}

QList<QJsonObject> PendingPostQueue::peekAll() const
{
    return m_waiting.read(m_preferences.value(storageKey()));
}

int PendingPostQueue::count() const
{
    return int(peekAll().size());
}

bool PendingPostQueue::remove(const QJsonObject &entry)
{
    bool removed = false;
    const bool committed = change([&](Lists &lists) {
        removed = lists.waiting.removeOne(entry);
        lists.waitingChanged = lists.waitingChanged || removed;
    });
    return committed && removed;
}

bool PendingPostQueue::setAside(const QJsonObject &entry, const QString &reason)
{
    bool moved = false;
    const bool committed = change([&](Lists &lists) {
        moved = lists.waiting.removeOne(entry);
        if (!moved)
            return;
        lists.setAside.append(setAsideCopy(entry, reason));
        lists.waitingChanged = lists.setAsideChanged = true;
    });
    return committed && moved;
}

QList<QJsonObject> PendingPostQueue::setAsideEntries() const
{
    return m_setAside.read(m_preferences.value(setAsideKey()));
}

int PendingPostQueue::setAsideCount() const
{
    return int(setAsideEntries().size());
}

bool PendingPostQueue::restore(const QJsonObject &setAsideEntry)
{
    bool restored = false;
    const bool committed = change([&](Lists &lists) {
        restored = lists.setAside.removeOne(setAsideEntry);
        if (!restored)
            return;
        QJsonObject entry = setAsideEntry;
        entry.remove(reasonField);
        entry.remove(setAsideAtField);
        lists.waiting.append(entry);
        lists.waitingChanged = lists.setAsideChanged = true;
    });
    return committed && restored;
}

bool PendingPostQueue::discard(const QJsonObject &setAsideEntry)
{
    bool discarded = false;
    const bool committed = change([&](Lists &lists) {
        discarded = lists.setAside.removeOne(setAsideEntry);
        lists.setAsideChanged = lists.setAsideChanged || discarded;
    });
    return committed && discarded;
}

std::unique_ptr<PreferenceStore::Lock> PendingPostQueue::tryLockReplay()
{
    return m_preferences.tryLock(replayLockName());
}
