#pragma once

#include "core/offline/stored_object_list.h"
#include "core/platform/preference_store.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clock;

// The persistent first-in first-out queue of driver writes that the backend did not take,
// stored as one JSON list under "pending_posts_v1" and shared by every process of the
// program, with the list of entries set aside beside it: writes the backend refused for good,
// writes that cannot be replayed, and the oldest writes pushed out of a full queue. Each change
// of either list is one atomic step of the store, so writers in several windows never lose
// each other's entries and an entry is never in both lists or in neither.
class PendingPostQueue
{
public:
    static constexpr int maxEntries = 500;
    // Why an entry pushed out of a full queue was set aside.
    static constexpr QStringView queueFullReason = u"queue full";

    explicit PendingPostQueue(PreferenceStore &preferences, Clock &clock);

    // Appends {kind, payload, queuedAt}; the oldest entries beyond 500 are set aside as "queue
    // full". An entry with a coalesce key replaces the waiting entries of the same kind and key:
    // only the newest matters (a driver's live status). False when the store could not be
    // written.
    bool enqueue(const QString &kind, const QJsonObject &payload, const QString &coalesceKey = {});
    // Drops waiting entries of the kind and coalesce key (made stale by a newer write that the
    // backend took). False when the store could not be written.
    bool dropCoalesced(const QString &kind, const QString &coalesceKey);

    // Entries a live sender owns, its write on the way or a row held from the driver's tap
    // until its details come, are stored like the others, so that a process killed meanwhile
    // loses none of them, but a replay passes them by while their owner lives. The owner is this
    // queue, holding a store lock named after it while it keeps own entries.
    //
    // Stores the entry as this queue's own, in place of its own entry of the same kind and key;
    // the entry as stored, nullopt when the store could not be written.
    std::optional<QJsonObject> putOwned(const QString &kind, const QJsonObject &payload,
                                        const QString &key);
    // This queue's own entry of the kind and key, if it holds one.
    [[nodiscard]] std::optional<QJsonObject> owned(const QString &kind, const QString &key) const;
    // Hands an own entry to the replay as an ordinary waiting entry. False when it is not there
    // or the store could not be written.
    bool release(const QJsonObject &entry);
    // The oldest entry a replay may send: not owned, or owned by a sender that is gone.
    [[nodiscard]] std::optional<QJsonObject> nextReplayable();

    [[nodiscard]] QList<QJsonObject> peekAll() const;
    // The entries that wait, without this queue's own.
    [[nodiscard]] int count() const;
    // Removes the first stored entry equal to this one (not "the head", which another
    // process may have changed meanwhile). False when it is not there or the store could not
    // be written.
    bool remove(const QJsonObject &entry);
    // Moves an entry that cannot go (refused for good, not replayable) to the set-aside list
    // with the reason and the time, so that it no longer blocks the entries behind it.
    bool setAside(const QJsonObject &entry, const QString &reason);

    // The set-aside entries, oldest first: the queued entry with "reason" and "rejectedAt".
    [[nodiscard]] QList<QJsonObject> setAsideEntries() const;
    [[nodiscard]] int setAsideCount() const;
    // Puts a set-aside entry back at the end of the queue, for the next replay.
    bool restore(const QJsonObject &setAsideEntry);
    // Drops a set-aside entry for good.
    bool discard(const QJsonObject &setAsideEntry);

    // The right to replay this queue, held by one replayer among all windows of the user; null
    // while another holds it. A replayer that dies loses it at once.
    [[nodiscard]] std::unique_ptr<PreferenceStore::Lock> tryLockReplay();

    [[nodiscard]] static QString storageKey();
    [[nodiscard]] static QString setAsideKey();
    [[nodiscard]] static QString replayLockName();
    [[nodiscard]] static QString ownerLockName(const QString &owner);

private:
    // Both lists as one change sees them; the change says which it changed.
    struct Lists
    {
        QList<QJsonObject> waiting;
        QList<QJsonObject> setAside;
        bool waitingChanged = false;
        bool setAsideChanged = false;
    };

    // One atomic change of both lists; false when it did not commit.
    bool change(const std::function<void(Lists &)> &fn);
    [[nodiscard]] QJsonObject setAsideCopy(const QJsonObject &entry, const QString &reason) const;
    // Sets aside the oldest waiting entries beyond the limit; the number set aside.
    qsizetype keepWithinLimit(Lists &lists) const;
    [[nodiscard]] bool isOwn(const QJsonObject &entry) const;
    // Whether the entry's owner, another sender, still lives.
    [[nodiscard]] bool ownerLives(const QJsonObject &entry);

    PreferenceStore &m_preferences;
    Clock &m_clock;
    // Who this queue is among the senders that share the store, and its hold on the name,
    // taken with an own entry and let go when none is left.
    QString m_owner;
    std::unique_ptr<PreferenceStore::Lock> m_ownerLock;
    // Reused while the stored text stays the one they read.
    mutable StoredObjectList m_waiting;
    mutable StoredObjectList m_setAside;
};
