/*
 * Gives a journal row its meaning as a set of readings, either from its stored kind through a
 * fixed table or from its text through DayEventText. Both ways fill the same flags, so the tests
 * and gateMove() need not know where an event came from. One event may carry several readings,
 * which is why gateMove() asks them in a fixed order.
 */
#include "day_event.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"
#include "day_event_text.h"

// Each kind lists the readings it answers to. Work on cargo and the bare entry and exit words have
// no kind here, so those readings come from text alone.
DayEvent DayEvent::ofKind(DayEventKind kind)
{
    using R = Reading;
    switch (kind) {
    case DayEventKind::shiftStart:
        return DayEvent({R::shiftStart, R::realShiftStart});
    case DayEventKind::shiftEnd:
        return DayEvent({R::shiftEnd, R::realShiftEnd});
    case DayEventKind::tripStart:
        // A trip's start also reads as a shift start; the tripStart flag lets opensShift() leave
        // it out in journals that have shift rows.
        return DayEvent({R::shiftStart, R::realShiftStart, R::tripStart});
    case DayEventKind::tripFinish:
        return DayEvent(R::tripFinish);
    case DayEventKind::autoGateEntry:
    case DayEventKind::manualGateEntry:
    case DayEventKind::gateEntry:
        return DayEvent({R::gateEntry, R::gateRow, R::placeEntry});
    // An exit is also read as an entry, as its texts are: gateMove() asks for the exit first.
    case DayEventKind::autoGateExit:
    case DayEventKind::manualGateExit:
        return DayEvent({R::gateExit, R::gateEntry, R::gateRow});
    case DayEventKind::gateExit:
    case DayEventKind::exitCorrection:
        return DayEvent({R::gateExit, R::gateRow});
    case DayEventKind::entryCorrection:
        return DayEvent({R::exitUndone, R::gateRow, R::placeEntry});
    case DayEventKind::cancelledEntry:
        return DayEvent({R::cancelledEntry, R::gateRow, R::placeEntry});
    case DayEventKind::queueArrival:
        // Joining a queue is an entry for gateMove(), but without placeEntry it does not count as
        // a visit to the place.
        return DayEvent({R::queueArrival, R::gateEntry});
    case DayEventKind::containerTake:
        return DayEvent({R::containerTake, R::hopTake});
    case DayEventKind::containerDrop:
        return DayEvent({R::containerDrop, R::hopDrop});
    case DayEventKind::chassisCouple:
        return DayEvent(R::chassisCouple);
    case DayEventKind::chassisUncouple:
        return DayEvent(R::chassisUncouple);
    case DayEventKind::breakStart:
        return DayEvent(R::breakStart);
    case DayEventKind::breakEnd:
        return DayEvent(R::breakEnd);
    case DayEventKind::roadLegEnd:
        return DayEvent(R::roadLegEnd);
    case DayEventKind::shiftReport:
        return DayEvent({R::shiftReport, R::documentRow});
    case DayEventKind::tripReport:
    case DayEventKind::cmrDocument:
        return DayEvent(R::documentRow);
    // These kinds answer none of the tests. They are named instead of covered by a default, so a
    // compiler that checks enum switches can point out a new kind.
    case DayEventKind::containerTakeUndone:
    case DayEventKind::containerDamage:
    case DayEventKind::truckSwap:
    case DayEventKind::chassisSwap:
    case DayEventKind::trafficJam:
    case DayEventKind::roadLegStart:
    case DayEventKind::terminalStage:
    case DayEventKind::adminPresence:
        break;
    }
    return {};
}

DayEvent DayEvent::ofText(QStringView eventText)
{
    // The result keeps only the readings; the upper-cased text they were read from goes away with
    // the temporary.
    return DayEventText(eventText);
}

std::optional<DayEventKind> DayEvent::kindOf(const QJsonObject &row)
{
    return enumFromName<DayEventKind>(JsonFields::firstText(row, {u"event_kind"}));
}

QString DayEvent::textOf(const QJsonObject &row)
{
    return JsonFields::firstText(row, {u"Подія (Статус)", u"event_type"});
}

DayEvent::GateMove DayEvent::gateMove() const
{
    // Corrections are asked before plain moves. An automatic exit holds both gateExit and
    // gateEntry, so asking for the entry first would turn it into an arrival.
    if (isExitUndone())
        return GateMove::exitUndone;
    if (isCancelledEntry())
        return GateMove::cancelledEntry;
    if (isGateExit())
        return GateMove::exit;
    if (isGateEntry())
        return GateMove::entry;
    return GateMove::none;
}

DayEvent::GateMove DayEvent::gateMoveOrBareWord() const
{
    // The known move goes first because bare words overlap with it: "CANCELLED ENTRY" also sets
    // bareEntry, and would otherwise count as an entry.
    const GateMove move = gateMove();
    if (move != GateMove::none)
        return move;
    if (is(Reading::bareEntry))
        return GateMove::entry;
    if (is(Reading::bareExit))
        return GateMove::exit;
    return GateMove::none;
}
