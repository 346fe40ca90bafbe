#pragma once

#include "trip_action.h"

#include <QObject>

// What a row of the day's journal records, in the program's own terms. A row carries its kind
// beside its text (stored by the value name), so the day's analyses read what happened from the
// kind and a relabelled or translated text changes nothing they count. Rows written before the
// kind existed have none and are read by their text (DayEventText).
namespace DayEventKinds {
Q_NAMESPACE

enum class DayEventKind {
    shiftStart, // the driver screen's shift row
    shiftEnd,
    tripStart, // the trip's start action
    tripFinish,
    autoGateEntry,
    autoGateExit,
    manualGateEntry,
    manualGateExit,
    gateEntry, // the driver's "arrived" action
    gateExit, // the driver's "departed" action
    entryCorrection, // a false exit taken back: the truck is still inside
    exitCorrection, // an exit recorded after the fact
    cancelledEntry, // a false entry taken back: the truck never went in
    queueArrival,
    containerTake,
    containerTakeUndone,
    containerDrop,
    containerDamage,
    chassisCouple,
    chassisUncouple,
    truckSwap,
    chassisSwap,
    breakStart,
    breakEnd,
    trafficJam,
    roadLegStart,
    roadLegEnd,
    terminalStage,
    adminPresence,
    tripReport,
    shiftReport,
    cmrDocument,
};
Q_ENUM_NS(DayEventKind)

// The journal row's kind of a trip action.
[[nodiscard]] DayEventKind ofTripAction(TripAction action);

} // namespace DayEventKinds

using DayEventKinds::DayEventKind;
