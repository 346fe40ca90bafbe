/*
 * Builds road segments from leaving and entering a place. leaving() fixes the origin and start;
 * closedAt() copies both and adds destination and end, leaving the open segment unchanged.
 * Durations are worked out from the two times on each call.
 */
#include "transit_segment.h"

#include "core/models/common/json_fields.h"
#include "gate_loader.h"

using namespace Qt::StringLiterals;

namespace {

[[nodiscard]] QString segmentPlace(const GateLoader &places, const QString &placeName)
{
    const QString display = places.displayLocationName(placeName);
    // A place without a display name keeps the name it came with.
    return display.isEmpty() ? placeName : display;
}

[[nodiscard]] QString localIsoText(const QDateTime &time)
{
    // Converted at output, so the log text is local whatever time zone the value carries.
    return JsonFields::dateTimeText(time.toLocalTime());
}

} // namespace

OpenTransitSegment OpenTransitSegment::leaving(const GateLoader &places, const QString &placeName,
                                               const QDateTime &at)
{
    return {segmentPlace(places, placeName), at};
}

ClosedTransitSegment OpenTransitSegment::closedAt(const GateLoader &places,
                                                  const QString &placeName,
                                                  const QDateTime &at) const
{
    return {from, segmentPlace(places, placeName), startedAt, at};
}

std::chrono::milliseconds ClosedTransitSegment::duration() const
{
    // Negative when the end lies before the start.
    return std::chrono::milliseconds(startedAt.msecsTo(endedAt));
}

qint64 ClosedTransitSegment::durationMinutes() const
{
    // The cast cuts toward zero: 119 seconds give 1 minute, 59 seconds give 0.
    return std::chrono::duration_cast<std::chrono::minutes>(duration()).count();
}

QString ClosedTransitSegment::logMeta() const
{
    return u"from="_s + from + u"; to="_s + to + u"; duration_min="_s
        + QString::number(durationMinutes()) + u"; started="_s + localIsoText(startedAt)
        + u"; ended="_s + localIsoText(endedAt);
}
