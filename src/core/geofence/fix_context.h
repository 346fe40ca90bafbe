#pragma once

#include "core/places/geo_point.h"
#include "core/positioning/position_fix.h"
#include "fix_motion.h"

#include <QDateTime>

// One position fix as the engine's detection steps see it: where, how the truck moved since
// the previous fix, and when it is processed.
struct FixContext
{
    PositionFix fix{};
    GeoPoint at{};
    FixMotion motion{};
    QDateTime now{};
};
