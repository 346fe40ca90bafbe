/*
 * Reads a firm's row, taking an absent popularity as 1 but refusing the row when the value is not
 * a number, which is why the failure check precedes the default.
 */
#include "location_firm.h"

#include "core/models/common/json_fields.h"
#include "core/models/common/row_values.h"

std::optional<LocationFirm> LocationFirm::fromRow(const QJsonObject &row)
{
    RowValues::NumberReader numbers(row);
    const std::optional<int> popularity = numbers.integer(u"popularity");
    if (numbers.failed())
        return std::nullopt;
    return LocationFirm{
        .firmId = JsonFields::text(row, u"firm_id"),
        .locationId = JsonFields::text(row, u"location_id"),
        .firmName = JsonFields::text(row, u"firm_name"),
        .popularity = popularity.value_or(1),
    };
}
