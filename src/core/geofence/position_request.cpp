#include "position_request.h"

#include "core/positioning/position_source.h"
#include "geofence_logging.h"

#include <QPointer>

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<PositionFix>>
PositionRequest::currentOrLastKnown(PositionSource *source, std::chrono::milliseconds limit)
{
    // The source may be gone by the time its answer resumes this.
    const QPointer<PositionSource> alive(source);
    auto request = source->currentPosition(limit);
    const std::optional<PositionFix> current = co_await request;
    if (current || !alive)
        co_return current;
    qCDebug(lcGeofence).noquote()
        << u"[Geofence] no current position within %1 ms; taking the last known one"_s.arg(
               limit.count());
    co_return source->lastKnownPosition();
}

QCoro::Task<std::optional<GeoPoint>>
PositionRequest::pointOrLastKnown(PositionSource *source, std::chrono::milliseconds limit)
{
    auto request = currentOrLastKnown(source, limit);
    const std::optional<PositionFix> fix = co_await request;
    if (!fix || !fix->isFinite())
        co_return std::nullopt;
    co_return GeoPoint{fix->latitude, fix->longitude};
}
