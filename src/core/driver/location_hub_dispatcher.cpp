/*
 * Sends each action of the hub on a round trip through the gate actions controller. handle()
 * launches dispatch(), which passes this object along as the host and waits; when the controller
 * lets the action run, it calls onGateAction(), which awaits the one collaborator that carries it
 * out. That task ends only when the collaborator's does, so the controller can tell when the next
 * gate change may start. Route actions leave as a signal instead.
 */
#include "location_hub_dispatcher.h"

#include "crossing_corrections.h"
#include "gate_extras_menus.h"
#include "gate_pin_moderation.h"
#include "manual_gate_actions.h"

using namespace Qt::StringLiterals;

// The collaborators are kept by reference and not owned, so they must outlive this object.
LocationHubDispatcher::LocationHubDispatcher(GateActionsController &gates,
                                             ManualGateActions &manualGates,
                                             CrossingCorrections &corrections,
                                             GatePinModeration &pins, GateExtrasMenus &extras,
                                             QObject *parent)
    : QObject(parent)
    , m_gates(gates)
    , m_manualGates(manualGates)
    , m_corrections(corrections)
    , m_pins(pins)
    , m_extras(extras)
{
    // A choice made in a long press menu can be a route action too; passing it on through the same
    // signal gives the screen a single place to listen.
    connect(&extras, &GateExtrasMenus::routeActionChosen, this,
            &LocationHubDispatcher::routeActionChosen);
}

void LocationHubDispatcher::handle(LocationHubAction action)
{
    launch(dispatch(action));
}

LaunchedTask LocationHubDispatcher::dispatch(LocationHubAction action)
{
    auto dispatched = m_gates.dispatch(action, this);
    co_await dispatched;
}

Guarded<> LocationHubDispatcher::onGateAction(LocationHubAction action)
{
    // There is no default case, so a compiler that warns of unhandled enumerators points here when
    // an action is added.
    switch (action) {
    case LocationHubAction::gateIn:
    case LocationHubAction::gateOut: {
        const GateDirection direction
            = action == LocationHubAction::gateIn ? GateDirection::in : GateDirection::out;
        auto recording = m_manualGates.record(direction);
        co_await recording;
        co_return;
    }
    case LocationHubAction::correctStatus: {
        auto correcting = m_corrections.openLocationStatusCorrectionMenu();
        co_await correcting;
        co_return;
    }
    case LocationHubAction::undoFalseIn: {
        auto undoing = m_corrections.undoFalseAutoIn();
        co_await undoing;
        co_return;
    }
    case LocationHubAction::nothingHere: {
        auto reporting = m_pins.reportNothingHereNearby();
        co_await reporting;
        co_return;
    }
    case LocationHubAction::confirmPin: {
        auto moderating = m_pins.moderateNearestPin();
        co_await moderating;
        co_return;
    }
    case LocationHubAction::arrivalMenu: {
        auto offering = m_extras.arrivalMenu();
        co_await offering;
        co_return;
    }
    case LocationHubAction::departureMenu: {
        auto offering = m_extras.departureMenu();
        co_await offering;
        co_return;
    }
    case LocationHubAction::manageRoute:
    case LocationHubAction::routeSlot:
    case LocationHubAction::addRouteStop:
    case LocationHubAction::navigate:
    case LocationHubAction::openInstructions:
        // The task ends right after the signal; nothing here awaits what the screen does with it.
        Q_EMIT routeActionChosen(action);
        co_return;
    }
}
