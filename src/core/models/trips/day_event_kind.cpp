/*
 * Translates a driver's trip action into the kind stored with its journal row. Most pairs match by
 * meaning, but the names do not always line up, so a cast between the two enumerations would be
 * wrong.
 */
#include "day_event_kind.h"

namespace DayEventKinds {

DayEventKind ofTripAction(TripAction action)
{
    switch (action) {
    case TripAction::shiftStart:
        // The action that starts a shift is recorded as a trip start; DayEventKind::shiftStart is
        // not produced here, so analyses can tell the two rows apart.
        return DayEventKind::tripStart;
    case TripAction::shiftEnd:
        return DayEventKind::shiftEnd;
    case TripAction::gateIn:
        // Gate actions map to the plain gate kinds, not to the automatic or manual ones.
        return DayEventKind::gateEntry;
    case TripAction::gateOut:
        return DayEventKind::gateExit;
    case TripAction::couple:
        return DayEventKind::chassisCouple;
    case TripAction::uncouple:
        return DayEventKind::chassisUncouple;
    case TripAction::pickupContainer:
        return DayEventKind::containerTake;
    case TripAction::dropContainer:
        return DayEventKind::containerDrop;
    case TripAction::swapTruck:
        return DayEventKind::truckSwap;
    case TripAction::swapChassis:
        return DayEventKind::chassisSwap;
    case TripAction::queue:
        return DayEventKind::queueArrival;
    case TripAction::finishTrip:
        return DayEventKind::tripFinish;
    case TripAction::breakStart:
        return DayEventKind::breakStart;
    case TripAction::breakEnd:
        return DayEventKind::breakEnd;
    case TripAction::trafficJam:
        return DayEventKind::trafficJam;
    }
    // Reached only by a value outside the cases above.
    return DayEventKind::tripStart;
}

} // namespace DayEventKinds
