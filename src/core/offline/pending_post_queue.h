#pragma once

#include "core/offline/stored_object_list.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>

class Clock;
class PreferenceStore;

// The persistent first-in first-out queue of driver writes that the backend did not take,
// stored as one JSON list under "pending_posts_v1" and shared by every process of the
// program. Each change is one atomic read-modify-write of the stored list, so writers in
// several windows never lose each other's entries.
class PendingPostQueue
{
public:
    static constexpr int maxEntries = 500;

    explicit PendingPostQueue(PreferenceStore &preferences, Clock &clock);

    // Appends {kind, payload, queuedAt} and drops the oldest entries beyond 500. An entry with a
    // coalesce key replaces the waiting entries of the same kind and key: only the newest
    // matters (a driver's live status). False when the store could not be written.
    bool enqueue(const QString &kind, const QJsonObject &payload, const QString &coalesceKey = {});
    // Drops waiting entries of the kind and coalesce key (made stale by a newer write that the
    // backend took).
    bool dropCoalesced(const QString &kind, const QString &coalesceKey);

    [[nodiscard]] QList<QJsonObject> peekAll() const;
    [[nodiscard]] int count() const;
    // Removes the first stored entry equal to this one (not "the head", which another
    // process may have changed meanwhile). False when the store could not be written.
    bool remove(const QJsonObject &entry);
    // Moves an entry that the backend refused for good out of the queue, with the reason, so
    // that it no longer blocks the entries behind it.
    bool setAside(const QJsonObject &entry, const QString &reason);
    [[nodiscard]] QList<QJsonObject> setAsideEntries() const;

    // A lease on replaying the queue, held by one process at a time. A holder that dies
    // without releasing blocks others only until the lease expires.
    bool tryAcquireReplay(const QString &owner, std::chrono::milliseconds lease);
    void releaseReplay(const QString &owner);

    [[nodiscard]] static QString storageKey();
    [[nodiscard]] static QString setAsideKey();
    [[nodiscard]] static QString replayLockKey();

private:
    PreferenceStore &m_preferences;
    Clock &m_clock;
    mutable StoredObjectList m_queue; // reused while the stored text stays the one it read
};
