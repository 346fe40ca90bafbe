#pragma once

#include <QObject>

// The actions of the driver's location hub, by their index: the gate module and the hub hand
// each chosen action to the driver work screen, which passes it to the gate actions controller.
namespace LocationHubActions {
Q_NAMESPACE

enum class LocationHubAction {
    manageRoute,
    addRouteStop,
    // A slot the hub keeps without an action of its own: handled like manageRoute.
    routeSlot,
    correctStatus,
    undoFalseIn,
    openInstructions,
    navigate,
    gateIn,
    gateOut,
    arrivalMenu,
    departureMenu,
    nothingHere,
    confirmPin,
};
Q_ENUM_NS(LocationHubAction)

} // namespace LocationHubActions

using LocationHubActions::LocationHubAction;
