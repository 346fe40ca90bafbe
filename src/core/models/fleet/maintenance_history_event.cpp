/*
 * Converts one step of a report's history to and from a JSON object. The time, the person and the
 * action are written even when empty; a key left out stands for an empty text.
 */
#include "maintenance_history_event.h"

#include "core/models/common/json_fields.h"

using namespace Qt::StringLiterals;

QJsonObject MaintenanceHistoryEvent::toJson() const
{
    QJsonObject json{
        {u"at"_s, JsonFields::dateTimeText(at.toUTC())},
        {u"by"_s, by},
        {u"action"_s, action},
    };
    if (!byName.isEmpty())
        json.insert(u"by_name"_s, byName);
    if (!severity.isEmpty())
        json.insert(u"severity"_s, severity);
    if (!text.isEmpty())
        json.insert(u"text"_s, text);
    return json;
}

MaintenanceHistoryEvent MaintenanceHistoryEvent::fromJson(const QJsonObject &json,
                                                          const QDateTime &now)
{
    // The fallback time comes from the caller, so steps without a readable time that are read with
    // the same `now` all get the same moment.
    return MaintenanceHistoryEvent{
        .at = JsonFields::parseDateTime(JsonFields::text(json, u"at")).value_or(now.toUTC()),
        .by = JsonFields::text(json, u"by"),
        .byName = JsonFields::text(json, u"by_name"),
        .action = JsonFields::text(json, u"action"),
        .severity = JsonFields::text(json, u"severity"),
        .text = JsonFields::text(json, u"text"),
    };
}
