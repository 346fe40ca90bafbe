/*
 * Passes the gate controller's change signal on as its own and reads the hub's state afresh from
 * the controller on each request, keeping no copy.
 */
#include "driver_gate_model.h"

#include "core/geofence/gate_actions_controller.h"

DriverGateModel::DriverGateModel(GateActionsController &gates, QObject *parent)
    : QObject(parent)
    , m_gates(gates)
{
    connect(&gates, &GateActionsController::changed, this, &DriverGateModel::changed);
}

LocationHubGateState DriverGateModel::state(bool visible) const
{
    return LocationHubGateState::of(m_gates, visible);
}
