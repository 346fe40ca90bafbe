#include "trip_session_storage.h"

#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

QString encodeTripSession(const QList<TripActionRecord> &actions, const QString &tripId,
                          const std::optional<QDateTime> &tripStartedAt)
{
    QJsonArray actionArray;
    for (const TripActionRecord &action : actions)
        actionArray.append(action.toJson());
    const QString startText
        = tripStartedAt ? JsonFields::dateTimeText(tripStartedAt->toLocalTime()) : QString();
    return JsonFields::orderedObjectText(
        {{u"tripId"_s, tripId}, {u"tripStartedAt"_s, startText}, {u"actions"_s, actionArray}});
}

} // namespace

TripSessionStorage::TripSessionStorage(PreferenceStore &preferences, Clock &clock)
    : m_preferences(preferences)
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
    if (driverId.isEmpty())
        return true;
    if (!tripId && !tripStartedAt && actions.isEmpty())
        return m_preferences.remove(storageKey(driverId));
    return m_preferences.setString(
        storageKey(driverId),
        encodeTripSession(actions, tripId.value_or(QString()), tripStartedAt));
}

std::optional<StoredTripSession> TripSessionStorage::load(const QString &driverId) const
{
    if (driverId.isEmpty())
        return std::nullopt;
    const QString stored = m_preferences.string(storageKey(driverId)).value_or(QString());
    if (stored.isEmpty())
        return std::nullopt;
    const std::optional<QJsonObject> object = JsonFields::parseObject(stored);
    if (!object)
        return std::nullopt;

    StoredTripSession session;
    const QString tripId = JsonFields::text(*object, u"tripId");
    if (!tripId.isEmpty())
        session.tripId = tripId;
    session.tripStartedAt = JsonFields::parseDateTime(JsonFields::text(*object, u"tripStartedAt"));
    const QDateTime now = m_clock.now();
    for (const QJsonValue &action : JsonFields::array(*object, u"actions")) {
        if (action.isObject())
            session.actions.append(TripActionRecord::fromJson(action.toObject(), now));
    }
    return session;
}

bool TripSessionStorage::clear(const QString &driverId)
{
    return driverId.isEmpty() || m_preferences.remove(storageKey(driverId));
}
