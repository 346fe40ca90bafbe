/*
 * Every edit of the waiting and set-aside lists goes through change(), which reads both lists
 * inside one preference-store update, lets a callback edit them, trims the waiting list and writes
 * back the lists marked as changed. The public methods hand it small callbacks and report success
 * only after a commit, while plain reads take the stored text without a transaction. Entries to
 * remove, move or release are found by equality of the whole JSON object, so callers must pass
 * back exactly what they were handed. An owner id and a store lock named after it tell a replay
 * which entries a live sender still holds.
 */
#include "pending_post_queue.h"

#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "core/platform/unreadable_value.h"
#include "offline_logging.h"

#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString coalesceField = u"coalesceKey"_s;
const QString reasonField = u"reason"_s;
const QString setAsideAtField = u"rejectedAt"_s;
const QString ownerField = u"owner"_s;
const QString ownKeyField = u"ownKey"_s;

// An empty key matches nothing. Entries stored without a key also read back as empty text, so
// without this check one plain write would count as a duplicate of every other plain write of its
// kind.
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
        // The copy goes into the same writes as the cleaned list, so one commit stores both. The
        // changed flag forces that rewrite even if the callback then edits nothing.
        UnreadableValue::keepAside(writes, key, *stored, list.problem());
        changed = true;
    }
    return elements;
}

} // namespace

// The owner id is new for each queue object, so entries left by an earlier run are never taken for
// own ones; they become replayable once the lock of their owner is free.
PendingPostQueue::PendingPostQueue(PreferenceStore &preferences, Clock &clock)
    : m_preferences(preferences)
    , m_clock(clock)
    , m_owner(QUuid::createUuid().toString(QUuid::WithoutBraces))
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

QString PendingPostQueue::ownerLockName(const QString &owner)
{
    return u"pending_posts_v1_owner_"_s + owner;
}

// The callback must set the flag of each list it edits, since an edit without its flag is not
// written. A flag may already be true when the callback runs, because readList found something
// unreadable, so a callback must never set one back to false.
bool PendingPostQueue::change(const std::function<void(Lists &)> &fn)
{
    const QString waitingKey = storageKey();
    const QString asideKey = setAsideKey();
    qsizetype pushedOut = 0;
    bool holdsOwn = false;
    const bool committed = m_preferences.updateKeys(
        {waitingKey, asideKey}, [&](const PreferenceStore::Values &current) {
            PreferenceStore::Values writes;
            Lists lists;
            lists.waiting = readList(m_waiting, waitingKey, current, writes, lists.waitingChanged);
            lists.setAside = readList(m_setAside, asideKey, current, writes, lists.setAsideChanged);
            fn(lists);
            // Runs after the callback so that entries it has just added count towards the limit,
            // and before the search for own entries, because the trim may push one of those out.
            pushedOut = keepWithinLimit(lists);
            holdsOwn = std::ranges::any_of(
                lists.waiting, [this](const QJsonObject &entry) { return isOwn(entry); });
            // write() moves the cached text on before the commit is known. If the commit fails,
            // the next read finds a stored text that differs from the cached one and parses it
            // again.
            if (lists.waitingChanged)
                writes.insert(waitingKey, m_waiting.write(lists.waiting));
            if (lists.setAsideChanged)
                writes.insert(asideKey, m_setAside.write(lists.setAside));
            return writes;
        });
    if (committed && pushedOut > 0)
        qCWarning(lcOffline).noquote()
            << u"[Offline] queue full: set aside the %1 oldest"_s.arg(pushedOut);
    // The owner lock is held only while the queue keeps own entries.
    if (committed && !holdsOwn)
        m_ownerLock.reset();
    return committed;
}

// The two fields added here are the ones restore() strips again, so both places must change
// together.
QJsonObject PendingPostQueue::setAsideCopy(const QJsonObject &entry, const QString &reason) const
{
    QJsonObject copy = entry;
    copy.insert(setAsideAtField, JsonFields::localIsoMicrosText(m_clock.now()));
    copy.insert(reasonField, reason);
    return copy;
}

// Position alone decides what goes. With 503 waiting entries and a limit of 500 the excess is 3:
// elements 0 to 2 are copied to the set-aside list in their order and then cut from the front.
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
        // The old entry is removed and the new one appended, so the replacement goes to the back:
        // a queue of A, B that gets a newer A becomes B, A.
        lists.waiting.removeIf([&](const QJsonObject &waiting) {
            return isCoalescedWith(waiting, kind, coalesceKey);
        });
        lists.waiting.append(entry);
        lists.waitingChanged = true;
    });
}

// Success means that the change committed, not that something matched; an empty key drops nothing
// and still gives true.
bool PendingPostQueue::dropCoalesced(const QString &kind, const QString &coalesceKey)
{
    return change([&](Lists &lists) {
        const bool dropped = lists.waiting.removeIf([&](const QJsonObject &waiting) {
            return isCoalescedWith(waiting, kind, coalesceKey);
        }) > 0;
        // Combined with the old value, because a plain assignment of false would cancel the
        // rewrite that readList asked for.
        lists.waitingChanged = lists.waitingChanged || dropped;
    });
}

std::optional<QJsonObject>
PendingPostQueue::putOwned(const QString &kind, const QJsonObject &payload, const QString &key)
{
    // Taken before the entry is stored. Once the entry is visible, another process that finds the
    // lock free would take the owner for gone and replay the entry.
    if (!m_ownerLock)
        m_ownerLock = m_preferences.tryLock(ownerLockName(m_owner));
    // Without its lock the entry is still kept; another window may then send it as well, which
    // a write keyed by its client event id survives.
    if (!m_ownerLock)
        qCWarning(lcOffline).noquote() << u"[Offline] the queue's owner lock cannot be taken"_s;
    const QJsonObject entry{{u"kind"_s, kind},
                            {u"payload"_s, payload},
                            {u"queuedAt"_s, JsonFields::localIsoMicrosText(m_clock.now())},
                            {ownerField, m_owner},
                            {ownKeyField, key}};
    const bool committed = change([&](Lists &lists) {
        const auto same = std::ranges::find_if(lists.waiting, [&](const QJsonObject &waiting) {
            return isOwn(waiting) && waiting.value(u"kind"_s).toString() == kind
                && waiting.value(ownKeyField).toString() == key;
        });
        // Unlike enqueue(), a replacement keeps the place of the entry it replaces, though with a
        // new queuedAt.
        if (same == lists.waiting.end())
            lists.waiting.append(entry);
        else
            *same = entry;
        lists.waitingChanged = true;
    });
    if (!committed)
        return std::nullopt;
    // The caller needs this exact object later, because release(), remove() and setAside() compare
    // whole entries.
    return entry;
}

std::optional<QJsonObject> PendingPostQueue::owned(const QString &kind, const QString &key) const
{
    for (const QJsonObject &entry : peekAll()) {
        if (isOwn(entry) && entry.value(u"kind"_s).toString() == kind
            && entry.value(ownKeyField).toString() == key)
            return entry;
    }
    return std::nullopt;
}

// Without the two owner fields any replayer may send the entry, which keeps its place in the
// queue. If it was the last own entry, change() also lets the owner lock go.
bool PendingPostQueue::release(const QJsonObject &entry)
{
    bool released = false;
    const bool committed = change([&](Lists &lists) {
        const qsizetype index = lists.waiting.indexOf(entry);
        if (index < 0)
            return;
        QJsonObject waiting = entry;
        waiting.remove(ownerField);
        waiting.remove(ownKeyField);
        lists.waiting[index] = waiting;
        lists.waitingChanged = released = true;
    });
    return committed && released;
}

// An entry without an owner reads as empty text, which never equals the generated id.
bool PendingPostQueue::isOwn(const QJsonObject &entry) const
{
    return entry.value(ownerField).toString() == m_owner;
}

bool PendingPostQueue::ownerLives(const QJsonObject &entry)
{
    const QString owner = entry.value(ownerField).toString();
    if (owner.isEmpty())
        return false;
    // Answered without trying the lock, so this queue passes by its own entries even when it could
    // not get its owner lock.
    if (owner == m_owner)
        return true;
    // Taken only while nobody holds it: the owner is gone, and the lock is let go at once.
    return m_preferences.tryLock(ownerLockName(owner)) == nullptr;
}

// New entries are appended, so the first match is the one nearest the front. An entry with a live
// owner is skipped and does not block those behind it.
std::optional<QJsonObject> PendingPostQueue::nextReplayable()
{
    for (const QJsonObject &entry : peekAll()) {
        if (!ownerLives(entry))
            return entry;
    }
    return std::nullopt;
}

// A snapshot only: another process may change the list right after, in which case a later remove()
// or setAside() of a vanished entry answers false.
QList<QJsonObject> PendingPostQueue::peekAll() const
{
    return m_waiting.read(m_preferences.value(storageKey()));
}

// Entries owned by other senders are counted, even while those senders live.
int PendingPostQueue::count() const
{
    return int(std::ranges::count_if(peekAll(),
                                     [this](const QJsonObject &entry) { return !isOwn(entry); }));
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
        // An entry that is no longer waiting adds no set-aside copy, so a repeated call cannot
        // record the same stored entry twice.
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
        // Stripped of the two set-aside fields, the entry is as it was when queued, with its old
        // queuedAt. In a full queue, appending it makes change() set aside the oldest waiting
        // entry.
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
