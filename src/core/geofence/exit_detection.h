#pragma once

#include "fix_context.h"

#include <QString>

// The engine's inside branch: while the truck is inside a place, each fix that is not paused
// looks for a stop at another place's entry pin (a switch: out of the old place and into the
// new one at once), an exit through a usable exit pin, or the truck having moved far enough
// from every anchor of the place. Exits are confirmed over several fixes and never while the
// truck is still close to the place; at a place without a usable exit pin the confirmed exit
// becomes the question to the driver whether it is an entry or an exit.
class ExitDetection
{
public:
    using Services = DetectionServices;

    explicit ExitDetection(Services services);

    void process(const FixContext &context);

private:
    // A stop at another place's entry pin; false when there is none or the truck passes it.
    bool trySwitchToForeignTerminal(const FixContext &context, const QString &key);
    void switchInsideToForeignTerminal(const FixContext &context, int pin);
    void hold(const FixContext &context, const QString &key);
    void attempt(const FixContext &context, const QString &key);
    // Whether the truck is far enough from the place to try an exit at all.
    [[nodiscard]] bool shouldAttemptAutoOut(const FixContext &context, const QString &key) const;
    // Near an inner point or the anchors of the place: the truck is still there, and the exit
    // counts start again.
    bool stayInsideIfStillAtTerminal(const FixContext &context, const QString &key);
    // The exit by distance from the place's anchors; false when the truck is not far enough.
    bool tryAnchorExit(const FixContext &context);
    // The exit through a usable exit pin; false when there is none or the truck passes it.
    bool tryExitGeofence(const FixContext &context, const QString &key);
    // The last resorts once enough fixes were away from the place.
    void tryExits(const FixContext &context, const QString &key);
    void showCheck(int needed) const;
    [[nodiscard]] int trustedExitPin(const FixContext &context, const QString &key) const;
    [[nodiscard]] double anchorLimit(const QString &key) const;

    const GeofenceMap &m_map;
    const ArrivalFilters &m_filters;
    GeofenceState &m_state;
    CrossingRecorder &m_recorder;
};
