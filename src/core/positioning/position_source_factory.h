#pragma once

#include <QString>

#include <memory>

class Clock;
class PositionSource;

// Picks the program's position source: the replay of a recorded drive when a track file is
// named, so a person can watch a shift drive past places without a vehicle, else the device's
// location service.
namespace PositionSourceFactory {

// A replay of the track file when one is named, else the device's location service. A track
// that cannot be read gives a source that is unavailable, with the reason in the log: a person
// who asked for a replay never silently gets the device's positions instead.
[[nodiscard]] std::unique_ptr<PositionSource> create(Clock &clock, const QString &replayFile);

} // namespace PositionSourceFactory
