/*
 * Keeps one JSON record of the open trip per driver in the preference store, so that the trip can
 * be picked up after a restart. Saving and clearing both write under the driver's id, and loading
 * turns the record back into optional parts.
 */
#include "trip_session_storage.h"

#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

QString encodeTripSession(const QList<TripActionRecord> &actions, const QString &tripId,
                          const std::optional<QDateTime> &tripStartedAt)
{
    QJsonArray actionArray;
    for (const TripActionRecord &action : actions)
        actionArray.append(action.toJson());
    // A missing start is written as empty text, just as save writes a missing id.
    const QString startText
        = tripStartedAt ? JsonFields::dateTimeText(tripStartedAt->toLocalTime()) : QString();
    return JsonFields::orderedObjectText(
        {{u"tripId"_s, tripId}, {u"tripStartedAt"_s, startText}, {u"actions"_s, actionArray}});
}

} // namespace

TripSessionStorage::TripSessionStorage(PreferenceStore &preferences, Clock &clock)
    : m_entries(preferences, keyPrefix)
    , m_clock(clock)
{
}

QString TripSessionStorage::storageKey(const QString &driverId)
{
    return keyPrefix + driverId;
}

bool TripSessionStorage::save(const QList<TripActionRecord> &actions, const QString &driverId,
                              const std::optional<QString> &tripId,
                              const std::optional<QDateTime> &tripStartedAt)
{
    // With no id, start or actions the entry is dropped, as in clear, instead of storing an empty
    // record.
    if (!tripId && !tripStartedAt && actions.isEmpty())
        return m_entries.write(driverId, std::nullopt);
    return m_entries.write(driverId,
                           encodeTripSession(actions, tripId.value_or(QString()), tripStartedAt));
}

std::optional<StoredTripSession> TripSessionStorage::load(const QString &driverId) const
{
    const std::optional<QJsonObject> object = m_entries.read(driverId);
    if (!object)
        return std::nullopt;

    StoredTripSession session;
    const QString tripId = JsonFields::text(*object, u"tripId");
    // Empty text stands for no id, so the caller keeps the id it already holds.
    if (!tripId.isEmpty())
        session.tripId = tripId;
    session.tripStartedAt = JsonFields::parseDateTime(JsonFields::text(*object, u"tripStartedAt"));
    const QDateTime now = m_clock.now();
    for (const QJsonValue action : JsonFields::array(*object, u"actions")) {
        // Entries that are not objects are skipped, so one of them does not cost the others: an
        // object followed by the number 5 gives one action.
        if (action.isObject())
            session.actions.append(TripActionRecord::fromJson(action.toObject(), now));
    }
    return session;
}

bool TripSessionStorage::clear(const QString &driverId)
{
    return m_entries.write(driverId, std::nullopt);
}
