/*
 * Routes a choice from the trip control or a rig tile to the object that carries it out. Tile
 * choices are first translated to a TripAction, so both entrances pass through handleTripAction
 * and its check for an open trip. The action objects share one RigContext, and the chassis and
 * container actions also share the CMR drafts.
 */
#include "rig_controls.h"

#include "core/l10n/s.h"
#include "core/trips/trip_controller.h"

using namespace Qt::StringLiterals;

// Later members are built from earlier ones, so the declaration order in the class matters: the
// context first, then the drafts, and the chassis actions before the container actions.
RigControls::RigControls(RigContext::Services services, ShiftScene &scene, RigContext::Host host,
                         QObject *parent)
    : QObject(parent)
    , m_context(services, scene, std::move(host))
    , m_drafts(m_context)
    , m_trip(m_context)
    , m_chassis(m_context, m_drafts)
    , m_containers(m_context, m_drafts, m_chassis)
{
}

void RigControls::setPrompts(RigDialogPrompts *dialogs, RigPrompts *questions)
{
    m_context.setPrompts(dialogs, questions);
}

// The switch has no default, which lets the compiler warn when a new tile action is left out. The
// return after it only serves a value outside the enumerators.
TripAction RigControls::tripActionFor(VehicleTileAction action)
{
    switch (action) {
    case VehicleTileAction::swapTruck:
        return TripAction::swapTruck;
    case VehicleTileAction::coupleChassis:
        return TripAction::couple;
    case VehicleTileAction::uncoupleChassis:
        return TripAction::uncouple;
    case VehicleTileAction::swapChassis:
        return TripAction::swapChassis;
    case VehicleTileAction::pickupContainer:
        return TripAction::pickupContainer;
    case VehicleTileAction::dropContainer:
        return TripAction::dropContainer;
    }
    return TripAction::swapTruck;
}

QString RigControls::tripNeededText()
{
    return S::u(u"Рейс ще не почато — спершу натисніть «🚛 Старт рейсу», тоді можна міняти трак, "
                "шасі й контейнер"_s);
}

Guarded<> RigControls::handleVehicleTileAction(VehicleTileAction action)
{
    auto handling = handleTripAction(tripActionFor(action));
    co_await handling;
}

Guarded<> RigControls::handleTripAction(TripAction action)
{
    // Starting and finishing are handled before the check for an open trip; behind it, a trip
    // could never be started.
    if (action == TripAction::shiftStart) {
        auto starting = m_trip.startTrip();
        co_await starting;
        co_return;
    }
    if (action == TripAction::finishTrip) {
        auto finishing = m_trip.finishTrip();
        co_await finishing;
        co_return;
    }
    // The rig menus change nothing until a trip is started; the driver is told so.
    if (!m_context.services().trip.isTripOpen()) {
        // Repaints before the signal, although no rig number has changed.
        m_context.host().refresh();
        Q_EMIT tripNeeded();
        co_return;
    }
    switch (action) {
    case TripAction::swapTruck: {
        auto swapping = m_trip.swapTruck();
        co_await swapping;
        break;
    }
    case TripAction::swapChassis: {
        auto swapping = m_chassis.swapChassis();
        co_await swapping;
        break;
    }
    case TripAction::uncouple: {
        auto uncoupling = m_chassis.uncouple();
        co_await uncoupling;
        break;
    }
    case TripAction::couple: {
        auto coupling = m_chassis.couple();
        co_await coupling;
        break;
    }
    case TripAction::pickupContainer: {
        auto picking = m_containers.pickup();
        co_await picking;
        break;
    }
    case TripAction::dropContainer: {
        auto dropping = m_containers.drop();
        co_await dropping;
        break;
    }
    // Reached by actions with no rig step here. For example, shiftEnd does nothing during an open
    // trip, while without one it has already ended in tripNeeded above.
    default:
        break;
    }
}
