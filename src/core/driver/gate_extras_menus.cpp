/*
 * Runs the two long-press sheets: each menu checks canOffer(), waits for the driver's choice and
 * hands it to whoever does the work. Queue reports and pin changes are awaited here, while route
 * choices leave as the routeActionChosen signal. A sheet closed without a choice changes nothing.
 */
#include "gate_extras_menus.h"

#include "driver_action_host.h"
#include "driver_prompts.h"
#include "driver_scene_host.h"
#include "gate_pin_moderation.h"
#include "queue_arrival.h"

using namespace Qt::StringLiterals;

GateExtrasMenus::GateExtrasMenus(Hosts hosts, QueueArrival &queue, GatePinModeration &pins,
                                 QObject *parent)
    : QObject(parent)
    , m_hosts(hosts)
    , m_queue(queue)
    , m_pins(pins)
{
}

// The prompts are checked first: they are held by a QPointer, which turns null once the sheets are
// destroyed.
bool GateExtrasMenus::canOffer() const
{
    return m_prompts && m_hosts.scene.isShiftOpen() && !m_hosts.actions.isSendingLog();
}

Guarded<> GateExtrasMenus::arrivalMenu()
{
    if (!canOffer())
        co_return;
    auto choosing = m_prompts->askArrivalExtra();
    const std::optional<ArrivalMenuAction> chosen = co_await choosing;
    if (!chosen)
        co_return;
    switch (*chosen) {
    case ArrivalMenuAction::queue: {
        auto reporting = m_queue.report();
        co_await reporting;
        break;
    }
    case ArrivalMenuAction::newLocation:
        Q_EMIT routeActionChosen(LocationHubAction::manageRoute);
        break;
    case ArrivalMenuAction::adjustGate: {
        // No role is passed, so the driver is asked about the point before a pin is placed.
        auto adjusting = m_pins.adjustGateCoords();
        co_await adjusting;
        break;
    }
    }
}

Guarded<> GateExtrasMenus::departureMenu()
{
    if (!canOffer())
        co_return;
    auto choosing = m_prompts->askDepartureExtra();
    const std::optional<DepartureMenuAction> chosen = co_await choosing;
    if (!chosen)
        co_return;
    switch (*chosen) {
    case DepartureMenuAction::addPlannedStop:
        Q_EMIT routeActionChosen(LocationHubAction::addRouteStop);
        break;
    case DepartureMenuAction::adjustExit: {
        // The role is fixed to exit here, so no further question follows the sheet.
        auto adjusting = m_pins.adjustGateCoords(u"exit"_s);
        co_await adjusting;
        break;
    }
    }
}
