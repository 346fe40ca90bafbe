/*
 * Asks the source for a current fix and, when none comes within the limit, decides whether its
 * last known one may stand in. The requests share one coroutine and differ in the test they hand
 * it: one accepts a last known fix of whatever age, another only a recent one, and the third
 * reduces the first's answer to a point. The source must exist when a call starts but may vanish
 * during the wait.
 */
#include "position_request.h"

#include "core/platform/clock.h"
#include "core/positioning/position_source.h"
#include "geofence_logging.h"

#include <QPointer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Whether a last known fix may stand in for the current one.
using LastKnownTest = std::function<bool(const PositionFix &)>;

QCoro::Task<std::optional<PositionFix>>
currentOr(PositionSource *source, std::chrono::milliseconds limit, LastKnownTest serves)
{
    // The source may be gone by the time its answer resumes this.
    const QPointer<PositionSource> alive(source);
    auto request = source->currentPosition(limit);
    const std::optional<PositionFix> current = co_await request;
    // A fix that arrived is returned even if the source is gone; without one, a vanished source
    // means an empty answer, as it can no longer be asked.
    if (current || !alive)
        co_return current;
    const std::optional<PositionFix> last = source->lastKnownPosition();
    if (!last || !serves(*last)) {
        qCDebug(lcGeofence).noquote()
            << u"[Geofence] no current position within %1 ms, and no last known one to take"_s.arg(
                   limit.count());
        co_return std::nullopt;
    }
    qCDebug(lcGeofence).noquote()
        << u"[Geofence] no current position within %1 ms; taking the last known one"_s.arg(
               limit.count());
    co_return last;
}

} // namespace

QCoro::Task<std::optional<PositionFix>>
PositionRequest::currentOrLastKnown(PositionSource *source, std::chrono::milliseconds limit)
{
    auto request = currentOr(source, limit, [](const PositionFix &) { return true; });
    const std::optional<PositionFix> fix = co_await request;
    co_return fix;
}

QCoro::Task<std::optional<PositionFix>>
PositionRequest::recentPosition(PositionSource *source, const Clock &clock,
                                std::chrono::milliseconds limit)
{
    // The clock is held by address across the wait, so it must outlive the request.
    const Clock *const timeSource = &clock;
    auto request = currentOr(source, limit, [timeSource, limit](const PositionFix &last) {
        // The age is taken after the wait: with a limit of 5 s, a fix from 10:00:00 serves at
        // 10:00:05 but not at 10:00:06.
        return last.time.isValid() && last.time.addMSecs(limit.count()) >= timeSource->now();
    });
    const std::optional<PositionFix> fix = co_await request;
    co_return fix;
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
