/*
 * Writes one trip action as JSON and reads it back. The action is restored from its name, not from
 * its label, so changing a label does not affect stored records.
 */
#include "trip_action_record.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"

using namespace Qt::StringLiterals;

QJsonObject TripActionRecord::toJson() const
{
    QJsonObject json{
        {u"action"_s, enumName(action)},
        {u"label"_s, label(action)},
        {u"timestamp"_s, JsonFields::dateTimeText(timestamp)},
        {u"coordinates"_s, coordinates},
    };
    // The two swap values are left out independently when empty, so a record can hold just one of
    // them.
    if (!previousValue.isEmpty())
        json.insert(u"previousValue"_s, previousValue);
    if (!newValue.isEmpty())
        json.insert(u"newValue"_s, newValue);
    return json;
}

TripActionRecord TripActionRecord::fromJson(const QJsonObject &json, const QDateTime &now)
{
    // Both fallbacks hide bad input: the result does not show whether shiftStart or the time was
    // really stored.
    return {
        .action = enumFromName(JsonFields::text(json, u"action"), TripAction::shiftStart),
        .timestamp = JsonFields::dateTime(json, u"timestamp").value_or(now),
        .coordinates = JsonFields::text(json, u"coordinates"),
        .previousValue = JsonFields::text(json, u"previousValue"),
        .newValue = JsonFields::text(json, u"newValue"),
    };
}
