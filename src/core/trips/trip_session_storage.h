#pragma once

#include "core/models/trips/trip_action_record.h"
#include "core/platform/keyed_json_entries.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Clock;
class PreferenceStore;

// The open trip of a driver as it was saved: its id and start (absent when no trip was open)
// and the actions recorded so far, oldest first.
struct StoredTripSession
{
    QList<TripActionRecord> actions{};
    std::optional<QString> tripId{};
    std::optional<QDateTime> tripStartedAt{};

    friend bool operator==(const StoredTripSession &, const StoredTripSession &) = default;
};

// The open trip on the device, one entry per driver ("trip_session_v1_" and the driver id as
// given), so that a restart of the program loses neither the trip's id and start nor its
// actions: a JSON object {"tripId": text, "tripStartedAt": local ISO-8601 text, "actions": the
// action records}, a missing id or start written as "".
class TripSessionStorage
{
public:
    static constexpr QStringView keyPrefix = u"trip_session_v1_";

    // The clock gives the time of a saved action whose own time cannot be read.
    TripSessionStorage(PreferenceStore &preferences, Clock &clock);

    // Replaces the driver's saved trip; with neither id, start nor actions, removes it. Nothing
    // happens without a driver id. False when the store could not be written.
    bool save(const QList<TripActionRecord> &actions, const QString &driverId,
              const std::optional<QString> &tripId, const std::optional<QDateTime> &tripStartedAt);
    // The driver's saved trip; nothing when none is saved or it is not a JSON object. An empty
    // id or start reads as absent, an action entry that is not an object is left out.
    [[nodiscard]] std::optional<StoredTripSession> load(const QString &driverId) const;
    bool clear(const QString &driverId);

    [[nodiscard]] static QString storageKey(const QString &driverId);

private:
    KeyedJsonEntries m_entries;
    Clock &m_clock;
};
