#include "pending_post_queue.h"

#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"

using namespace Qt::StringLiterals;

namespace {

const QString coalesceField = u"coalesceKey"_s;

bool isCoalescedWith(const QJsonObject &entry, const QString &kind, const QString &coalesceKey)
{
    return !coalesceKey.isEmpty() && entry.value(u"kind"_s).toString() == kind
           && entry.value(coalesceField).toString() == coalesceKey;
}

// One atomic change of a stored list; true when the list changed and was stored.
bool changeList(PreferenceStore &preferences, const QString &key, StoredObjectList &list,
                const std::function<bool(QList<QJsonObject> &)> &change)
{
    bool changed = false;
    const bool committed = preferences.update(
        key, [&](const std::optional<PreferenceStore::Value> &current)
                 -> std::optional<PreferenceStore::Value> {
            QList<QJsonObject> entries = list.read(current);
            changed = change(entries);
            return changed ? std::optional(list.write(entries)) : current;
        });
    return changed && committed;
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

QString PendingPostQueue::replayLockKey()
{
    return u"pending_posts_v1_replay_lock"_s;
}

bool PendingPostQueue::enqueue(const QString &kind, const QJsonObject &payload,
                               const QString &coalesceKey)
{
    QJsonObject entry{{u"kind"_s, kind},
                      {u"payload"_s, payload},
                      {u"queuedAt"_s, JsonFields::localIsoMicrosText(m_clock.now())}};
    if (!coalesceKey.isEmpty())
        entry.insert(coalesceField, coalesceKey);
    return changeList(m_preferences, storageKey(), m_queue, [&](QList<QJsonObject> &entries) {
        entries.removeIf([&](const QJsonObject &waiting) {
            return isCoalescedWith(waiting, kind, coalesceKey);
        });
        entries.append(entry);
        if (entries.size() > maxEntries)
            entries.remove(0, entries.size() - maxEntries);
        return true;
    });
}

bool PendingPostQueue::dropCoalesced(const QString &kind, const QString &coalesceKey)
{
    return changeList(m_preferences, storageKey(), m_queue, [&](QList<QJsonObject> &entries) {
        return entries.removeIf([&](const QJsonObject &waiting) {
            return isCoalescedWith(waiting, kind, coalesceKey);
        }) > 0;
    });
}

QList<QJsonObject> PendingPostQueue::peekAll() const
{
    return m_queue.read(m_preferences.value(storageKey()));
}

int PendingPostQueue::count() const
{
    return int(peekAll().size());
}

bool PendingPostQueue::remove(const QJsonObject &entry)
{
    return changeList(m_preferences, storageKey(), m_queue, [&](QList<QJsonObject> &entries) {
        return entries.removeOne(entry);
    });
}

bool PendingPostQueue::setAside(const QJsonObject &entry, const QString &reason)
{
    QJsonObject rejected = entry;
    rejected.insert(u"rejectedAt"_s, JsonFields::localIsoMicrosText(m_clock.now()));
    rejected.insert(u"reason"_s, reason);
    StoredObjectList setAsideList;
    const auto keepRejected = [&](QList<QJsonObject> &entries) {
        entries.append(rejected);
        if (entries.size() > maxEntries)
            entries.remove(0, entries.size() - maxEntries);
        return true;
    };
    const bool kept = changeList(m_preferences, setAsideKey(), setAsideList, keepRejected);
    return kept && remove(entry);
}

QList<QJsonObject> PendingPostQueue::setAsideEntries() const
{
    StoredObjectList setAsideList;
    return setAsideList.read(m_preferences.value(setAsideKey()));
}

bool PendingPostQueue::tryAcquireReplay(const QString &owner, std::chrono::milliseconds lease)
{
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    bool acquired = false;
    m_preferences.update(replayLockKey(), [&](const std::optional<PreferenceStore::Value> &current)
                                              -> std::optional<PreferenceStore::Value> {
        const QStringList holder = current && std::holds_alternative<QString>(*current)
                                       ? std::get<QString>(*current).split(u'|')
                                       : QStringList();
        const bool free = holder.size() != 2 || holder[0] == owner
                          || holder[1].toLongLong() <= now;
        if (!free)
            return current;
        acquired = true;
        return owner + u'|' + QString::number(now + lease.count());
    });
    return acquired;
}

void PendingPostQueue::releaseReplay(const QString &owner)
{
    m_preferences.update(replayLockKey(), [&](const std::optional<PreferenceStore::Value> &current)
                                              -> std::optional<PreferenceStore::Value> {
        const bool ours = current && std::holds_alternative<QString>(*current)
                          && std::get<QString>(*current).startsWith(owner + u'|');
        return ours ? std::nullopt : current;
    });
}
