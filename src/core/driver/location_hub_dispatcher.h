#pragma once

#include "core/geofence/gate_actions_controller.h"
#include "core/platform/launched_task.h"

#include <QObject>

class CrossingCorrections;
class GatePinModeration;
class ManualGateActions;

// Takes the location hub's actions to the gate actions controller, which runs the ones that
// change the gate state one at a time and hands each back here to be carried out: the manual
// entry and exit go to ManualGateActions, the corrections to CrossingCorrections, the pin
// actions to GatePinModeration. The handlers of the others come later; until then each of them
// is told as not built yet, so that no tap goes unanswered.
class LocationHubDispatcher final : public QObject, public GateActionHost
{
    Q_OBJECT
public:
    LocationHubDispatcher(GateActionsController &gates, ManualGateActions &manualGates,
                          CrossingCorrections &corrections, GatePinModeration &pins,
                          QObject *parent = nullptr);

    // Starts the action; it goes on after the call returns, and stops when this goes.
    void handle(LocationHubAction action);

    QCoro::Task<> onGateAction(LocationHubAction action) override;

Q_SIGNALS:
    void notBuiltYet(LocationHubAction action);
    // The route's sheet, a stop ahead, navigation: carried out by the screen with its dialogs.
    void routeActionChosen(LocationHubAction action);

private:
    LaunchedTask dispatch(LocationHubAction action);

    GateActionsController &m_gates;
    ManualGateActions &m_manualGates;
    CrossingCorrections &m_corrections;
    GatePinModeration &m_pins;
};
