#pragma once

#include <chrono>

// The times, speeds and accuracies of the geofence engine (its distances are PlaceDistances).
namespace GeofenceLimits {

using namespace std::chrono_literals;

// A fix is trusted up to this accuracy radius, and a stopped truck's up to the wider one.
inline constexpr double accurateMeters = 50;
inline constexpr double stoppedAccurateMeters = 85;
// At or below this ground speed a truck has stopped; above it, it is passing.
inline constexpr double stopSpeedMps = 2.2;

// The position stream and the tick that stands in for it when the stream is silent.
inline constexpr std::chrono::milliseconds tickInterval = 1700ms;
inline constexpr std::chrono::milliseconds streamSilence = 4s;
inline constexpr std::chrono::milliseconds tickPositionLimit = 4s;

// Stopped fixes, and the time they span, that confirm an arrival or an exit through a pin; the
// shorter time when two entry pins of the place are near the truck.
inline constexpr int confirmFixes = 3;
inline constexpr std::chrono::milliseconds confirmTime = 5s;
inline constexpr std::chrono::milliseconds twinEntryConfirmTime = 4s;
// Fixes away from a place's anchors before the truck counts as gone; more while it is still in
// the place's yard.
inline constexpr int exitChecks = 3;
inline constexpr int exitChecksInYard = 5;

// How long automatic crossings pause after a manual gate action, and how long the driver may
// take to answer whether a stop is an entry or an exit.
inline constexpr std::chrono::milliseconds suppressionWindow = 12s;
inline constexpr std::chrono::milliseconds roleQuestionWindow = 45s;

// After a truck has left a place, a stop within that place's yard reach is no yard arrival
// there until the truck has been out of that reach, or for this long. After an exit a truck is
// held at the barrier, at the lights or in the port's traffic for seconds to minutes, and the
// yard-arrival rule would take each such stop for an arrival at the place it just left. Ten
// minutes outlasts those holds; a truck that really turns back sooner arrives through the
// place's entry pin, which still counts, or by the driver's own tap.
inline constexpr std::chrono::milliseconds yardArrivalPauseAfterExit = 10min;

// The engine closes a shift by itself this long after its start.
inline constexpr std::chrono::seconds safetyCap = 30h;

// Two logs of one crossing within this time are one; the address of a crossing is looked up
// below the speed, within the limit.
inline constexpr std::chrono::milliseconds duplicateLogWindow = 8s;
inline constexpr double geocodeBelowSpeedMps = 4;
inline constexpr std::chrono::milliseconds geocodeLimit = 2s;

} // namespace GeofenceLimits
