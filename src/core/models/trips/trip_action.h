#pragma once

#include <QObject>
#include <QString>

// An action the driver takes; the last one is what the office sees on the live status.
namespace TripActions {
Q_NAMESPACE

enum class TripAction {
    shiftStart,
    shiftEnd,
    gateIn,
    gateOut,
    couple,
    uncouple,
    pickupContainer,
    dropContainer,
    swapTruck,
    swapChassis,
    queue,
    finishTrip,
    breakStart,
    breakEnd,
    trafficJam,
};
Q_ENUM_NS(TripAction)

// The action's label in the current language.
[[nodiscard]] QString label(TripAction action);

} // namespace TripActions

using TripActions::TripAction;
