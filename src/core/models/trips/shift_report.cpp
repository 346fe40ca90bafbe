/*
 * Works out the length of a shift and turns its report into JSON and back. The minutes and the
 * event count are derived when writing and not read back, so after a reading that left crossings
 * out they follow the crossings that remain.
 */
#include "shift_report.h"

#include "core/models/common/json_fields.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

std::chrono::milliseconds ShiftReport::duration() const
{
    // Negative when the end precedes the start; Qt gives 0 when either time is invalid.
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

ShiftReport ShiftReport::fromJson(const QJsonObject &json, const QDateTime &now,
                                  QList<qsizetype> *unreadableCrossings)
{
    QList<GateCrossingEvent> events;
    const QJsonArray items = JsonFields::array(json, u"events");
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A value that is not an object counts as unreadable here, before toObject() could turn it
        // into an empty object.
        const std::optional<GateCrossingEvent> event = items[i].isObject()
            ? GateCrossingEvent::fromJson(items[i].toObject(), now)
            : std::nullopt;
        // With three items and a bad second one, events gets two crossings and the list receives
        // 2. Places are appended, so what the caller's list already held stays.
        if (event)
            events.append(*event);
        else if (unreadableCrossings)
            unreadableCrossings->append(i + 1);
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
