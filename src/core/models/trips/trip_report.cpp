/*
 * Derives a trip's duration and billable waiting time, and turns the report into one flat JSON
 * object and back. withWaitTimes sets the waiting fields together so that they agree; fromJson
 * takes them as stored and does not recompute them. The duration is derived when writing and not
 * read back.
 */
#include "trip_report.h"

#include "core/models/common/json_fields.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Minutes stored as a JSON number, truncated toward zero and held within the range of an int.
int minutesField(const QJsonObject &json, QStringView key)
{
    const std::optional<double> value = JsonFields::optionalNumber(json, key);
    // NaN has to be caught before the bounds, because it compares false with both limits and has
    // no int value.
    if (!value || std::isnan(*value))
        return 0;
    // The bounds come before the conversion, since a double outside the range of int has no
    // defined result: 12.9 gives 12 and 1e12 gives 2147483647.
    return int(
        qBound<double>(std::numeric_limits<int>::min(), *value, std::numeric_limits<int>::max()));
}

} // namespace

std::chrono::milliseconds TripReport::duration() const
{
    return std::chrono::milliseconds(startedAt.msecsTo(endedAt));
}

qint64 TripReport::durationMinutes() const
{
    return std::chrono::duration_cast<std::chrono::minutes>(duration()).count();
}

TripReport TripReport::withWaitTimes(int terminal, int pauseExcluded) const
{
    TripReport report = *this;
    report.terminalMinutes = terminal;
    report.pauseExcludedMinutes = pauseExcluded;
    // 95 minutes less 20 of pause give 75, while 10 less 30 is held at 0. The subtraction is done
    // in 64 bits so that extreme int values cannot overflow.
    report.billableWaitMinutes
        = int(qBound(qint64(0), qint64(terminal) - pauseExcluded, qint64(maxBillableWaitMinutes)));
    // Exactly 60 minutes is not flagged; 61 is.
    report.over60Min = report.billableWaitMinutes > billableWaitThresholdMinutes;
    return report;
}

QJsonObject TripReport::toJson() const
{
    QJsonArray actionList;
    for (const TripActionRecord &action : actions)
        actionList.append(action.toJson());
    const QJsonObject trip{
        {u"tripId"_s, tripId},
        {u"driverId"_s, driverId},
        {u"companyId"_s, companyId},
        {u"startedAt"_s, JsonFields::dateTimeText(startedAt)},
        {u"endedAt"_s, JsonFields::dateTimeText(endedAt)},
        {u"durationMinutes"_s, durationMinutes()},
        {u"actions"_s, actionList},
        {u"terminalMinutes"_s, terminalMinutes},
        {u"pauseExcludedMinutes"_s, pauseExcludedMinutes},
        {u"billableWaitMinutes"_s, billableWaitMinutes},
        {u"over60Min"_s, over60Min},
    };
    // The rig's numbers sit beside the trip's own keys, as they always have.
    QJsonObject json = rig.toJson();
    // insert() replaces an existing key, so a trip field would win over a rig field of the same
    // name.
    for (auto field = trip.begin(); field != trip.end(); ++field)
        json.insert(field.key(), field.value());
    return json;
}

TripReport TripReport::fromJson(const QJsonObject &json, const QDateTime &now)
{
    QList<TripActionRecord> actions;
    for (const QJsonValue item : JsonFields::array(json, u"actions")) {
        // Skipped entries are not reported to the caller, unlike the crossings in
        // ShiftReport::fromJson.
        if (item.isObject())
            actions.append(TripActionRecord::fromJson(item.toObject(), now));
    }
    return {
        .tripId = JsonFields::text(json, u"tripId"),
        .driverId = JsonFields::text(json, u"driverId"),
        .companyId = JsonFields::text(json, u"companyId"),
        .startedAt = JsonFields::dateTime(json, u"startedAt").value_or(now),
        .endedAt = JsonFields::dateTime(json, u"endedAt").value_or(now),
        .rig = RigNumbers::fromJson(json),
        .actions = actions,
        .terminalMinutes = minutesField(json, u"terminalMinutes"),
        .pauseExcludedMinutes = minutesField(json, u"pauseExcludedMinutes"),
        .billableWaitMinutes = minutesField(json, u"billableWaitMinutes"),
        // Only a real true: a stored "true" text or a 1 is not the flag this program writes.
        .over60Min = json.value(u"over60Min").toBool(false),
    };
}
