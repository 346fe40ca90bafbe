/*
 * Takes back a wrong crossing by rewriting the gate state, the driver's place and the CMR visit
 * times, and logs the correction as an event of its own. The menu asks what was wrong and hands
 * over to the false-trigger path, the still-inside path or a manual gate record. The undo of an
 * entry and the return inside share one pattern: check the guards, hold the sending flag, wait for
 * a position, write the log entry, change the state, release the flag, then persist and refresh.
 * The still-inside path also launches a fleet report it does not wait for.
 */
#include "crossing_corrections.h"

#include "auto_crossing_handler.h"
#include "core/cmr/cmr_terminal_times_store.h"
#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"
#include "core/places/gate_loader.h"
#include "core/positioning/geocoding_service.h"
#include "core/positioning/position_source.h"
#include "crossing_steps_host.h"
#include "crossing_undo_host.h"
#include "driver_action_host.h"
#include "driver_event_log.h"
#include "driver_prompts.h"
#include "driver_scene_host.h"
#include "gate_pin_moderation.h"
#include "manual_gate_actions.h"
#include "services/backend/data_sender.h"

#include <tuple>

using namespace Qt::StringLiterals;
using PinCorrectionQuestions::FalseExitCleanup;
using PinCorrectionQuestions::StatusCorrection;

CrossingCorrections::CrossingCorrections(Services services, CrossingHosts hosts, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_hosts(hosts)
{
}

// Follows the gate state, so the answer changes once a correction sets another last gate location.
// Callers read it first and keep the text.
QString CrossingCorrections::lastPlaceName() const
{
    return m_services.places.displayLocationName(m_services.gates.lastGateLocation());
}

// Every false return comes before the gate state is touched; past the guards the undo always runs
// on, with or without a position. It leaves the last direction at out, so a repeated call finds no
// entry to cancel and returns false.
Guarded<bool> CrossingCorrections::undoFalseAutoIn(bool fromStack,
                                                   std::optional<AutoCrossingRecord> restoreFrom)
{
    // Stands before the guards, so a pending confirmation is dropped even when the undo itself is
    // refused.
    m_services.autoCrossings.cancelStickyConfirm();
    // The undo stack may pass while a log is being sent, but the open shift is required of it too.
    if (!m_hosts.scene.isShiftOpen() || (m_hosts.actions.isSendingLog() && !fromStack))
        co_return false;
    GateActionsController *const gates = &m_services.gates;
    if (gates->lastDirection() != GateDirection::in)
        co_return false;
    // Read before the wait and the state changes, so that the log entry, the CMR visit and the
    // road origin all name the same place.
    const QString name = lastPlaceName();
    const CrossingHosts hosts = m_hosts;
    BusyFlag busy = hosts.actions.holdSendingLog(this);

    // The geofence is reset and its automatic crossings suppressed before the position wait, which
    // may take up to undoPositionLimit. The suppression thus already covers the time this
    // coroutine is suspended.
    m_services.geofence.resetOutsideState();
    m_services.geofence.forgetUndoneEntry();
    m_services.geofence.suppressAutoCrossingsFor();
    // Without a fix the cancellation is logged without coordinates.
    auto locating = m_services.positions.lastKnownOrCurrentPosition(undoPositionLimit);
    const std::optional<PositionFix> fix = co_await locating;
    const QString coordinates = fix ? GeoPoint{fix->latitude, fix->longitude}.toText() : QString();
    // Written in the order of the driver's actions, the screen not held for the answer.
    const DriverEventLog::Entry cancelled{
        .kind = DayEventKind::cancelledEntry,
        .eventType = S::u(u"🛠 СКАСОВАНО В'ЇЗД"_s),
        .terminalName = name.isEmpty() ? S::u(u"невідомо"_s) : name,
        .coordinates = coordinates,
        .addressGps = name,
        .containerNo = hosts.scene.containerText(),
        .locationId = name.isEmpty() ? QString() : GateLoader::slug(name),
    };
    std::ignore = m_services.eventLog.write(cancelled);
    m_services.cmrTimes.forgetOpenVisit(name, hosts.actions.logStamp().driverId);

    // The place is copied, changed and set back whole, so its other fields keep their values.
    DriverPlace place = hosts.scene.place();
    place.inside.reset();
    place.insideName.clear();
    hosts.scene.setPlace(place);
    // Without a known name the gate state still gets a readable text for the road, while the log
    // entry above keeps its location id empty instead of a slug made from nothing.
    const QString road = name.isEmpty() ? S::u(u"дорога"_s) : name;
    gates->setLastDirection(GateDirection::out);
    gates->setLastGateLocation(road);
    gates->bumpStateEpoch();
    // Called while the terminal start is still set; the next line clears it.
    gates->preserveTerminalClockOnOut();
    gates->setTerminalStartedAt(std::nullopt);
    gates->setLastAutoInGateId(QString());
    // The earlier road segment returns only when the record holds its start. A segment begun at
    // 08:00 then counts from 08:00 again, and a blank origin is replaced by the name of the
    // cancelled place. Without a record or a start, a new segment begins from the road text.
    if (restoreFrom && restoreFrom->onRoadStartedAt) {
        const QString origin = restoreFrom->onRoadFrom.trimmed();
        gates->restoreOnRoad(origin.isEmpty() ? name : origin, restoreFrom->onRoadStartedAt);
    } else {
        gates->restartOnRoad(road);
    }
    gates->setHighlightStatusCorrection(false);
    // Released once the gate state is complete, so other driver actions need not wait for the
    // saving and the route undo below.
    busy.release();
    gates->noteManualGateCommitted();
    hosts.scene.persistLocalState();
    hosts.scene.persistGateState();
    hosts.scene.refreshScreen();
    // The stop the entry marked visited is pending again; once only, whoever asks first.
    auto undoingRoute = hosts.undo.undoRouteOfFalseCrossing();
    co_await undoingRoute;
    Q_EMIT entryUndone();
    hosts.scene.playSound(DriverSound::gateOut);
    co_return true;
}

// Without a place name there is nothing to restore, so the correction becomes a manual entry.
// Otherwise a position is required: if none comes, the method returns false with the gate state,
// the place and the log as they were.
Guarded<bool> CrossingCorrections::restoreStillInsideCorrection(bool skipPinCleanupDialog)
{
    const QString name = lastPlaceName();
    GateActionsController *const gates = &m_services.gates;
    if (name.isEmpty()) {
        auto correcting = m_services.manualGates.record(GateDirection::in, true);
        co_await correcting;
        // The result is read from the gate state, because the manual record can end without an
        // entry.
        co_return gates->lastDirection() == GateDirection::in;
    }
    if (m_hosts.actions.isSendingLog())
        co_return false;
    const CrossingHosts hosts = m_hosts;
    CorvaneGeofenceService *const geofence = &m_services.geofence;
    BusyFlag busy = hosts.actions.holdSendingLog(this);

    // The last fix at once: after the drive the device may not answer at all.
    auto locating = m_services.positions.lastKnownOrCurrentPosition(stillInsidePositionLimit);
    const std::optional<PositionFix> fix = co_await locating;
    if (!fix)
        co_return false;
    const GeoPoint at{fix->latitude, fix->longitude};
    const QString coordinates = at.toText();
    // This slug links the log entry, the geofence crossing and the cleanup question, so all three
    // refer to one location.
    const QString key = GateLoader::slug(name);
    // Written in the order of the driver's actions: the street address only names the place in
    // the fleet report, which follows behind.
    std::ignore = m_services.eventLog.write({
        .kind = DayEventKind::entryCorrection,
        .eventType = S::u(u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s),
        .terminalName = name,
        .coordinates = coordinates,
        .addressGps = name,
        .containerNo = hosts.scene.containerText(),
        .locationId = key,
    });
    geofence->applyManualGateCrossing(GateDirection::in, key, name, at.lat, at.lng);

    // Must be set before the report is launched: the report replaces the name with the street
    // address only while it still finds this name here.
    DriverPlace place = hosts.scene.place();
    place.inside = at;
    place.insideName = name;
    hosts.scene.setPlace(place);
    busy.release();
    gates->setLastDirection(GateDirection::in);
    gates->setLastGateLocation(name);
    gates->setHighlightStatusCorrection(false);
    hosts.steps.clearDestinationForArrival();
    gates->cancelOnRoad();
    gates->restoreOrStartTerminalClock();
    gates->noteManualGateCommitted();
    hosts.scene.persistLocalState();
    hosts.scene.persistGateState();
    hosts.scene.refreshScreen();
    // Launched and not awaited, so the gate reload and the address lookup do not delay the sound
    // or the cleanup question.
    launch(reportStillInside(name, at));
    m_services.cmrTimes.reopenLastVisit(name, hosts.actions.logStamp().driverId);
    hosts.scene.playSound(DriverSound::gateIn);
    if (!skipPinCleanupDialog) {
        auto offering = offerFalseOutPinCleanup(coordinates, key, name);
        co_await offering;
    }
    co_return true;
}

// Name and position are taken by value, since the caller goes on and may end while this task is
// suspended. The report is sent whether or not an address was found; an empty one only changes the
// extra text.
LaunchedTask CrossingCorrections::reportStillInside(QString name, GeoPoint at)
{
    auto reloading = m_services.geofence.reloadGates();
    co_await reloading;
    auto addressing = m_services.geocoding.reverseAddress(at.lat, at.lng);
    const QString address = co_await addressing;
    // The driver may have moved on during the two waits. If the scene now names another place, or
    // none, the late address must not overwrite it.
    if (!address.isEmpty() && m_hosts.scene.place().insideName == name) {
        DriverPlace place = m_hosts.scene.place();
        place.insideName = address;
        m_hosts.scene.setPlace(place);
    }
    m_hosts.steps.sendFleetReport({
        .entry = true,
        .titleUk = u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s,
        .titleEn = u"🛠 ENTRY CORRECTION"_s,
        .locationName = name,
        .extraUk = address.isEmpty() ? u"Хибний AUTO OUT скасовано"_s : u"Адреса: "_s + address,
        .extraEn = address.isEmpty() ? u"False AUTO OUT cancelled"_s : u"Address: "_s + address,
    });
}

// Offers to fade the pin behind the false exit or to add a parking point. A dismissed question or
// another answer changes nothing and skips the gate reload.
Guarded<> CrossingCorrections::offerFalseOutPinCleanup(QString coordinates, QString locationKey,
                                                       QString name)
{
    if (!m_prompts)
        co_return;
    GateActionsController *const gates = &m_services.gates;
    CorvaneGeofenceService *const geofence = &m_services.geofence;
    // Looked up before the question, because the question depends on whether a pin is known. The
    // id and role used afterwards come from this copy, even if the gate list changes meanwhile.
    const std::optional<GateDefinition> pin = geofence->gateById(gates->lastAutoOutGateId());
    auto asking = m_prompts->askFalseExitCleanup(
        PinCorrectionQuestions::falseExitCleanup(name, pin.has_value()));
    const std::optional<FalseExitCleanup> choice = co_await asking;
    if (!choice)
        co_return;
    // Rejecting needs a known pin. Without one this answer matches neither branch and ends in the
    // last one.
    if (*choice == FalseExitCleanup::rejectPin && pin) {
        const std::optional<GeoPoint> inside = m_hosts.scene.place().inside;
        auto fading = m_services.pins.fadePinRelevance({
            .gateId = pin->gateId,
            .gateRole = enumName(pin->role),
            .locationId = locationKey,
            .trigger = u"false_out_correction"_s,
            .lat = inside ? inside->lat : 0,
            .lng = inside ? inside->lng : 0,
            .defaultAction = u"false_trigger"_s,
        });
        co_await fading;
        // The rejected pin is forgotten as the cause of the exit, so a later correction does not
        // find it through this id.
        gates->setLastAutoOutGateId(QString());
    } else if (*choice == FalseExitCleanup::addParking) {
        const DriverLogStamp stamp = m_hosts.actions.logStamp();
        PlacesBackend::NewTerminalPoint parking;
        parking.companyId = stamp.companyId;
        parking.coordinates = coordinates;
        parking.creatorPhone = stamp.driverId;
        parking.gateRole = u"parking"_s;
        parking.locationId = locationKey;
        parking.terminalName = name;
        parking.pointLabel = S::u(u"Корекція — всередині"_s);
        auto creating = m_services.sender.createNewTerminal(parking);
        const WriteResult created = co_await creating;
        Q_UNUSED(created) // the queued sender keeps a pin it could not send
    } else {
        co_return;
    }
    auto reloading = geofence->reloadGates();
    co_await reloading;
    m_hosts.scene.refreshScreen();
}

// Rebuilds the crossing from the gate state, since the event itself is not kept here. Any last
// direction other than out is treated as an entry.
GateCrossingUiEvent CrossingCorrections::lastCrossing() const
{
    const GateActionsController &gates = m_services.gates;
    const bool exit = gates.lastDirection() == GateDirection::out;
    const QString gateId = exit ? gates.lastAutoOutGateId() : gates.lastAutoInGateId();
    std::optional<GateDefinition> pin;
    // The remembered pin is preferred. Only when its id is empty or no longer found is the nearest
    // pin within falseTriggerPinRadiusMeters tried, and that needs a position inside: a pin 90 m
    // away is taken, one 150 m away is not.
    if (!gateId.isEmpty())
        pin = m_services.geofence.gateById(gateId);
    const std::optional<GeoPoint> inside = m_hosts.scene.place().inside;
    if (!pin && inside)
        pin = m_services.geofence.nearestGateAt(inside->lat, inside->lng,
                                                falseTriggerPinRadiusMeters);
    const QString known = lastPlaceName();
    // The pin's own location id goes first; the slug of the known place name stands in when there
    // is no pin or its id is empty.
    QString locationId = pin ? pin->locationId : QString();
    if (locationId.isEmpty() && !known.isEmpty())
        locationId = GateLoader::slug(known);
    // Each field falls back on its own. If the remembered exit id "g7" has no pin, the event still
    // carries "g7" as gate id and "exit" as role, and without a position inside both coordinates
    // are 0.
    return {
        .direction = exit ? GateDirection::out : GateDirection::in,
        .label = !known.isEmpty() ? known : (pin ? pin->name : QString()),
        .lat = inside ? inside->lat : 0,
        .lng = inside ? inside->lng : 0,
        .locationId = locationId,
        .gateId = pin ? pin->gateId : gateId,
        .gateRole = pin ? enumName(pin->role) : (exit ? u"exit"_s : u"entry"_s),
        .speedMps = 0,
        .askRole = false,
    };
}

// Needs an open shift, no log being sent and prompts that still exist; otherwise the menu does not
// open. Closing it without a choice changes nothing.
Guarded<> CrossingCorrections::openLocationStatusCorrectionMenu()
{
    if (!m_hosts.scene.isShiftOpen() || m_hosts.actions.isSendingLog() || !m_prompts)
        co_return;
    auto asking = m_prompts->askStatusCorrection(PinCorrectionQuestions::statusCorrection(
        lastPlaceName(), m_services.gates.lastDirection()));
    const std::optional<StatusCorrection> chosen = co_await asking;
    if (!chosen)
        co_return;
    switch (*chosen) {
    case StatusCorrection::falseTrigger:
        // The crossing is gathered after the answer, so it describes the state at that moment and
        // not the one when the menu opened.
        m_services.autoCrossings.markFalseAutoTrigger(lastCrossing());
        co_return;
    case StatusCorrection::stillInside: {
        // Called with its default, so the question about the exit pin follows the correction.
        auto restoring = restoreStillInsideCorrection();
        co_await restoring;
        co_return;
    }
    case StatusCorrection::entry:
    case StatusCorrection::exit: {
        const GateDirection direction
            = *chosen == StatusCorrection::entry ? GateDirection::in : GateDirection::out;
        auto correcting = m_services.manualGates.record(direction, true);
        co_await correcting;
        co_return;
    }
    }
}
