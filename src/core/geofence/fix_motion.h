#pragma once

#include "core/places/pin_trust.h"
#include "core/positioning/position_fix.h"

#include <optional>

// How far the truck moved since the previous fix, and in how many seconds.
struct FixMotion
{
    std::optional<double> driftMeters{};
    std::optional<double> seconds{};
};

// Whether a truck is passing by or has stopped, from its speed, else from how far it drifted.
namespace MotionTests {

// Above the stop speed by the reported speed, else by the drift over the seconds since the
// previous fix; without either it is not passing.
[[nodiscard]] bool isPassing(const PositionFix &fix, const FixMotion &motion);

// With a reported speed, at or below the stop speed. Without one, the fix must have an
// accuracy (above 0 and at most the stopped accuracy), the drift (when known) must stay within
// the stop drift, and the pin it stops at (when there is one) must be of medium trust or more
// unless the drift is known to be that small.
[[nodiscard]] bool isClearlyStopped(const PositionFix &fix, std::optional<double> driftMeters,
                                    std::optional<PinTrustLevel> pinTrust);

} // namespace MotionTests
