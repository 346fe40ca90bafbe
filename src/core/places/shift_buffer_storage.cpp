/*
 * Turns a driver's crossings and shift start into one JSON text and back, stored under the prefix
 * followed by the driver id. Clearing, and saving with neither crossings nor a start, both write
 * nullopt for that driver. Loading decodes each crossing on its own, so a bad one does not cost
 * the rest.
 */
#include "shift_buffer_storage.h"

#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "places_logging.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

[[nodiscard]] QString encode(const QList<GateCrossingEvent> &events,
                             const std::optional<QDateTime> &shiftStartedAt)
{
    QJsonArray array;
    for (const GateCrossingEvent &event : events)
        array.append(event.toJson());
    // A missing start becomes empty text, so the field is present in the object either way.
    const QString startText
        = shiftStartedAt ? JsonFields::dateTimeText(*shiftStartedAt) : QString();
    return JsonFields::orderedObjectText({{u"shiftStartedAt"_s, startText}, {u"events"_s, array}});
}

} // namespace

ShiftBufferStorage::ShiftBufferStorage(PreferenceStore &preferences, Clock &clock)
    : m_entries(preferences, keyPrefix)
    , m_clock(clock)
{
}

QString ShiftBufferStorage::storageKey(const QString &driverId)
{
    return keyPrefix + driverId;
}

bool ShiftBufferStorage::save(const QList<GateCrossingEvent> &events, const QString &driverId,
                              const std::optional<QDateTime> &shiftStartedAt)
{
    // A shift that has started but has no crossings yet is still written, which keeps its start
    // time across a restart.
    if (events.isEmpty() && !shiftStartedAt)
        return m_entries.write(driverId, std::nullopt);
    return m_entries.write(driverId, encode(events, shiftStartedAt));
}

std::optional<StoredShiftBuffer> ShiftBufferStorage::load(const QString &driverId) const
{
    const std::optional<QJsonObject> object = m_entries.read(driverId);
    if (!object)
        return std::nullopt;
    StoredShiftBuffer buffer{
        .shiftStartedAt
        = JsonFields::parseDateTime(JsonFields::text(object->value(u"shiftStartedAt"))),
    };
    const QJsonArray events = object->value(u"events").toArray();
    // Read once before the loop, so every crossing of this load is given the same fallback time.
    const QDateTime now = m_clock.now();
    for (qsizetype i = 0; i < events.size(); ++i) {
        const std::optional<GateCrossingEvent> event = events[i].isObject()
            ? GateCrossingEvent::fromJson(events[i].toObject(), now)
            : std::nullopt;
        // The log counts from 1: a bad element at index 0 of three is reported as crossing 1 of 3.
        if (event)
            buffer.events.append(*event);
        else
            qCWarning(lcPlaces).noquote()
                << u"[Places] shift buffer: crossing %1 of %2 cannot be read, left out"_s.arg(i + 1)
                       .arg(events.size());
    }
    return buffer;
}

bool ShiftBufferStorage::clear(const QString &driverId)
{
    return m_entries.write(driverId, std::nullopt);
}
