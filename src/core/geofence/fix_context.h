#pragma once

#include "core/places/geo_point.h"
#include "core/positioning/position_fix.h"
#include "fix_motion.h"

#include <QDateTime>

class ArrivalFilters;
class CrossingRecorder;
class GeofenceMap;
struct GeofenceState;

// One position fix as the engine's detection steps see it: where, how the truck moved since
// the previous fix, and when it is processed.
struct FixContext
{
    PositionFix fix{};
    GeoPoint at{};
    FixMotion motion{};
    QDateTime now{};
};

// What the engine's detection steps (arrival outside a place, exit inside one) work with: the
// pins and places, the arrival filters, the engine's state and the recorder of crossings.
struct DetectionServices
{
    const GeofenceMap &map;
    const ArrivalFilters &filters;
    GeofenceState &state;
    CrossingRecorder &recorder;
};
