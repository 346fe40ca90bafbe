#pragma once

#include "core/geofence/gate_actions_controller.h"
#include "core/platform/launched_task.h"

#include <QObject>

class CrossingCorrections;
class GateExtrasMenus;
class GatePinModeration;
class ManualGateActions;

// Takes the location hub's actions to the gate actions controller, which runs the ones that
// change the gate state one at a time and hands each back here to be carried out: the manual
// entry and exit go to ManualGateActions, the corrections to CrossingCorrections, the pin
// actions to GatePinModeration, the long presses to GateExtrasMenus; the route's, the
// navigation's and the instructions' go to the screen, whose dialogs they open.
class LocationHubDispatcher final : public QObject, public GateActionHost
{
    Q_OBJECT
public:
    LocationHubDispatcher(GateActionsController &gates, ManualGateActions &manualGates,
                          CrossingCorrections &corrections, GatePinModeration &pins,
                          GateExtrasMenus &extras, QObject *parent = nullptr);

    // Starts the action; it goes on after the call returns, and stops when this goes.
    void handle(LocationHubAction action);

    Guarded<> onGateAction(LocationHubAction action) override;

Q_SIGNALS:
    // The route's sheet, a stop ahead, navigation, the place's instructions: carried out by the
    // screen with its dialogs.
    void routeActionChosen(LocationHubAction action);

private:
    LaunchedTask dispatch(LocationHubAction action);

    GateActionsController &m_gates;
    ManualGateActions &m_manualGates;
    CrossingCorrections &m_corrections;
    GatePinModeration &m_pins;
    GateExtrasMenus &m_extras;
};
