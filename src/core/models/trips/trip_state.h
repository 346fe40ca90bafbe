#pragma once

#include <QObject>
#include <QString>

// The state of a driver's work, as the driver screen keeps it and the live status shows it.
namespace TripStates {
Q_NAMESPACE

enum class TripState {
    idle,
    shiftActive,
    coupled,
    withContainer,
    inQueue,
    tripFinished,
    unavailable,
    awaitingTask,
};
Q_ENUM_NS(TripState)

// The state's label in the current language.
[[nodiscard]] QString label(TripState state);

} // namespace TripStates

using TripStates::TripState;
