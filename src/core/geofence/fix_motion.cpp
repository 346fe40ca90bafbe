/*
 * Judges movement against one stop speed. A reported speed decides alone and makes the two tests
 * opposites; without it they use different evidence, and both can be false.
 */
#include "fix_motion.h"

#include "core/places/place_distances.h"
#include "geofence_limits.h"

bool MotionTests::isPassing(const PositionFix &fix, const FixMotion &motion)
{
    if (fix.hasSpeed())
        return fix.speedMps > GeofenceLimits::stopSpeedMps;
    // Zero seconds would divide by zero, so such a fix does not count as passing.
    return motion.driftMeters && motion.seconds && *motion.seconds > 0
        && *motion.driftMeters / *motion.seconds > GeofenceLimits::stopSpeedMps;
}

bool MotionTests::isClearlyStopped(const PositionFix &fix, std::optional<double> driftMeters,
                                   std::optional<PinTrustLevel> pinTrust)
{
    const bool smallDrift = driftMeters && *driftMeters <= PlaceDistances::stopDriftMeters;
    // Matters only while the drift is unknown, as a known drift decides by its size below.
    const bool trusted = !pinTrust || *pinTrust >= PinTrustLevel::medium || smallDrift;
    if (fix.hasSpeed())
        return fix.speedMps <= GeofenceLimits::stopSpeedMps;
    return trusted && fix.accuracyMeters > 0
        && fix.accuracyMeters <= GeofenceLimits::stoppedAccurateMeters
        && (!driftMeters || smallDrift);
}
