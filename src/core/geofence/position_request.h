#pragma once

#include "core/places/geo_point.h"
#include "core/positioning/position_fix.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class Clock;
class PositionSource;

// Asking the location service for the position when the answer must not wait for ever: a shift
// is closed with the position the device has within a few seconds, else with the last one it
// knew, never held up by a silent location service. Where the position decides whether the truck
// is inside a place, only a recent one serves: the last known one may be from before the truck
// entered, or from the other side of the gate.
namespace PositionRequest {

// The limit of a request that has none of its own.
inline constexpr std::chrono::milliseconds defaultLimit = std::chrono::seconds(10);

// The device's current position within the limit, else its last known position; nothing when
// it knows none, or when the source is gone before it answers.
QCoro::Task<std::optional<PositionFix>>
currentOrLastKnown(PositionSource *source, std::chrono::milliseconds limit = defaultLimit);
// The device's current position within the limit, else its last known position when that was
// taken no longer than the limit ago; nothing otherwise. A last known fix without a time counts
// as old.
QCoro::Task<std::optional<PositionFix>> recentPosition(PositionSource *source, const Clock &clock,
                                                       std::chrono::milliseconds limit);
// The same as a point; nothing for a fix without finite coordinates too.
QCoro::Task<std::optional<GeoPoint>>
pointOrLastKnown(PositionSource *source, std::chrono::milliseconds limit = defaultLimit);

} // namespace PositionRequest
