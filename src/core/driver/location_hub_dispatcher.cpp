#include "location_hub_dispatcher.h"

LocationHubDispatcher::LocationHubDispatcher(GateActionsController &gates, QObject *parent)
    : QObject(parent)
    , m_gates(gates)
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
    case LocationHubAction::manageRoute:
    case LocationHubAction::routeSlot:
    case LocationHubAction::addRouteStop:
        Q_EMIT routeActionChosen(action);
        co_return;
    default:
        break;
    }
    Q_EMIT notBuiltYet(action);
    co_return;
}
