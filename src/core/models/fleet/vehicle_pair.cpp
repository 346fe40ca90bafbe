/*
 * Converts the plate and internal number pair to and from JSON. Numbers are cleaned on writing,
 * not on reading, so a pair read from older data may hold them untrimmed.
 */
#include "vehicle_pair.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"

using namespace Qt::StringLiterals;

bool VehiclePair::isComplete() const
{
    // A number of spaces alone counts as missing. toJson does not ask for completeness and writes
    // a half-filled pair too.
    return !plate.trimmed().isEmpty() && !internal.trimmed().isEmpty();
}

QJsonObject VehiclePair::toJson(const QDateTime &now) const
{
    return {
        {u"companyId"_s, companyId},
        {u"vehicleType"_s, enumName(vehicleType)},
        {u"plate"_s, plate.trimmed().toUpper()},
        {u"internal"_s, internal.trimmed().toUpper()},
        {u"updatedBy"_s, updatedBy},
        {u"updatedAt"_s, JsonFields::dateTimeText(updatedAt.value_or(now))},
    };
}

VehiclePair VehiclePair::fromJson(const QJsonObject &json)
{
    // An unreadable type becomes truck. A missing time stays unset, so the next toJson writes its
    // `now`.
    return VehiclePair{
        .companyId = JsonFields::text(json, u"companyId"),
        .vehicleType = VehicleTypes::fromString(JsonFields::text(json, u"vehicleType"))
                           .value_or(VehicleType::truck),
        .plate = JsonFields::text(json, u"plate"),
        .internal = JsonFields::text(json, u"internal"),
        .updatedBy = JsonFields::text(json, u"updatedBy"),
        .updatedAt = JsonFields::dateTime(json, u"updatedAt"),
    };
}
