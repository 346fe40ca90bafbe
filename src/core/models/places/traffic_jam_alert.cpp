/*
 * Builds a traffic jam alert from a JSON row. Unreadable coordinates reject the row, while an
 * unreadable expiry or active flag falls back to a default.
 */
#include "traffic_jam_alert.h"

#include "core/models/common/json_fields.h"
#include "core/models/common/row_values.h"

namespace {

// Only an explicit false switches an alert off; a missing or unreadable flag leaves it on.
bool readActive(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    // Only text is compared, ignoring case and outer spaces: " FALSE " switches the alert off,
    // while the number 0 or the text "0" leaves it on.
    return !(value.isString()
             && value.toString().trimmed().compare(u"false", Qt::CaseInsensitive) == 0);
}

} // namespace

std::optional<TrafficJamAlert> TrafficJamAlert::fromRow(const QJsonObject &row,
                                                        const QDateTime &now)
{
    RowValues::NumberReader numbers(row);
    const std::optional<double> lat = numbers.real(u"lat");
    const std::optional<double> lng = numbers.real(u"lng");
    // One check after both reads covers both coordinates. A coordinate that is merely absent does
    // not fail and becomes 0.
    if (numbers.failed())
        return std::nullopt;
    const std::optional<QDateTime> expiresAt
        = JsonFields::parseDateTime(JsonFields::text(row, u"expires_at"));
    return TrafficJamAlert{
        .id = JsonFields::text(row, u"id"),
        .locationId = JsonFields::text(row, u"location_id"),
        .locationName = JsonFields::text(row, u"location_name"),
        .lat = lat.value_or(0),
        .lng = lng.value_or(0),
        .expiresAt = (expiresAt ? *expiresAt : now).toLocalTime(),
        .active = readActive(row.value(u"active")),
    };
}
