#include "shift_report.h"

#include "core/models/common/json_fields.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

std::chrono::milliseconds ShiftReport::duration() const
{
    return std::chrono::milliseconds(shiftStartedAt.msecsTo(shiftEndedAt));
}

qint64 ShiftReport::durationMinutes() const
{
    return std::chrono::duration_cast<std::chrono::minutes>(duration()).count();
}

QJsonObject ShiftReport::toJson() const
{
    QJsonArray eventList;
    for (const GateCrossingEvent &event : events)
        eventList.append(event.toJson());
    QJsonObject json{
        {u"driverId"_s, driverId},
        {u"companyId"_s, companyId},
        {u"shiftStartedAt"_s, JsonFields::dateTimeText(shiftStartedAt)},
        {u"shiftEndedAt"_s, JsonFields::dateTimeText(shiftEndedAt)},
        {u"durationMinutes"_s, durationMinutes()},
        {u"eventCount"_s, eventList.size()},
        {u"events"_s, eventList},
    };
    if (!cardNumber.isEmpty())
        json.insert(u"cardNumber"_s, cardNumber);
    return json;
}

std::optional<ShiftReport> ShiftReport::fromJson(const QJsonObject &json, const QDateTime &now)
{
    QList<GateCrossingEvent> events;
    for (const QJsonValue &item : JsonFields::array(json, u"events")) {
        if (!item.isObject())
            continue;
        const std::optional<GateCrossingEvent> event
            = GateCrossingEvent::fromJson(item.toObject(), now);
        if (!event)
            return std::nullopt;
        events.append(*event);
    }
    return ShiftReport{
        .driverId = JsonFields::text(json, u"driverId"),
        .companyId = JsonFields::text(json, u"companyId"),
        .shiftStartedAt = JsonFields::dateTime(json, u"shiftStartedAt").value_or(now),
        .shiftEndedAt = JsonFields::dateTime(json, u"shiftEndedAt").value_or(now),
        .events = events,
        .cardNumber = JsonFields::text(json, u"cardNumber"),
    };
}
