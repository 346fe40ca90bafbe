/*
 * Turns a recorded gate crossing into a JSON object and reads it back under the same key names.
 * Writing leaves out three ids when they are empty, and reading fills absent values with defaults,
 * so a partly filled event still reads back.
 */
#include "gate_crossing_event.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"

using namespace Qt::StringLiterals;

namespace {

void insertUnlessEmpty(QJsonObject &json, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        json.insert(key, value);
}

} // namespace

QJsonObject GateCrossingEvent::toJson() const
{
    QJsonObject json{
        {u"gateId"_s, gateId},           {u"gateName"_s, gateName},
        {u"type"_s, enumName(type)},     {u"timestamp"_s, JsonFields::dateTimeText(timestamp)},
        {u"coordinates"_s, coordinates}, {u"distanceMeters"_s, distanceMeters},
    };
    insertUnlessEmpty(json, u"locationId"_s, locationId);
    insertUnlessEmpty(json, u"cardNumber"_s, cardNumber);
    insertUnlessEmpty(json, u"companyId"_s, companyId);
    return json;
}

std::optional<GateCrossingEvent> GateCrossingEvent::fromJson(const QJsonObject &json,
                                                             const QDateTime &now)
{
    const QJsonValue distance = json.value(u"distanceMeters");
    if (!distance.isUndefined() && !distance.isNull() && !distance.isDouble())
        return std::nullopt;
    // Designated initialisers must follow the order in which the struct declares its fields.
    return GateCrossingEvent{
        .gateId = JsonFields::text(json, u"gateId"),
        .gateName = JsonFields::text(json, u"gateName"),
        .type = enumFromName(JsonFields::text(json, u"type"), GateEventType::entry),
        .timestamp = JsonFields::dateTime(json, u"timestamp").value_or(now),
        .coordinates = JsonFields::text(json, u"coordinates"),
        .distanceMeters = distance.toDouble(0),
        .locationId = JsonFields::text(json, u"locationId"),
        .cardNumber = JsonFields::text(json, u"cardNumber"),
        .companyId = JsonFields::text(json, u"companyId"),
    };
}
