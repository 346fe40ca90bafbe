#include "location_hub_dispatcher.h"

#include "manual_gate_actions.h"

using namespace Qt::StringLiterals;

LocationHubDispatcher::LocationHubDispatcher(GateActionsController &gates,
                                             ManualGateActions &manualGates, QObject *parent)
    : QObject(parent)
    , m_gates(gates)
    , m_manualGates(manualGates)
{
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

QCoro::Task<> LocationHubDispatcher::onGateAction(LocationHubAction action)
{
    switch (action) {
    case LocationHubAction::gateIn:
    case LocationHubAction::gateOut: {
        const QString direction = action == LocationHubAction::gateIn ? u"IN"_s : u"OUT"_s;
        auto recording = m_manualGates.record(direction);
        co_await recording;
        co_return;
    }
    case LocationHubAction::manageRoute:
    case LocationHubAction::routeSlot:
    case LocationHubAction::addRouteStop:
    case LocationHubAction::navigate:
        Q_EMIT routeActionChosen(action);
        co_return;
    default:
        break;
    }
    Q_EMIT notBuiltYet(action);
}
