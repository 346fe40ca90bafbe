/*
 * Builds a planned stop from a JSON row and sorts its status words into waiting and arrived.
 * Absent fields get defaults, but an unreadable sort order rejects the whole row.
 */
#include "planned_stop.h"

#include "core/models/common/json_fields.h"
#include "core/models/common/row_values.h"
#include "location_keys.h"

using namespace Qt::StringLiterals;

bool PlannedStop::isPending() const
{
    return status == u"pending";
}

bool PlannedStop::isArrived() const
{
    // The three words count as the same state; the comparison is exact, so "Arrived" would not
    // match.
    return status == u"arrived" || status == u"at_location" || status == u"in";
}

PlannedStop PlannedStop::copyWith(const QString &newStatus) const
{
    // Works on a copy, so the stop it is called on keeps its old status.
    PlannedStop copy = *this;
    copy.status = newStatus;
    return copy;
}

std::optional<PlannedStop> PlannedStop::fromRow(const QJsonObject &row)
{
    RowValues::NumberReader numbers(row);
    const std::optional<int> sortOrder = numbers.integer(u"sort_order");
    // An absent number and a bad one both come back empty; only failed() tells them apart. Absent
    // becomes 0 below, bad drops the stop.
    if (numbers.failed())
        return std::nullopt;
    const std::optional<QDateTime> scheduledAt
        = JsonFields::parseDateTime(JsonFields::text(row, u"scheduled_at"));
    // Read ahead of the other fields because its slug also stands in as the place key when no
    // location_id is found.
    const QString locationName = JsonFields::text(row, u"location_name");
    return PlannedStop{
        .id = JsonFields::text(row, u"id"),
        .locationName = locationName,
        .locationId
        = JsonFields::optionalText(row, u"location_id").value_or(LocationKeys::slug(locationName)),
        .driverPhone = JsonFields::text(row, u"driver_phone"),
        .locationType = LocationTypes::fromCode(JsonFields::text(row, u"location_type")),
        .sortOrder = sortOrder.value_or(0),
        .status = JsonFields::text(row, u"status", u"pending"_s),
        .scheduledAt = scheduledAt ? std::optional(scheduledAt->toLocalTime()) : std::nullopt,
    };
}
