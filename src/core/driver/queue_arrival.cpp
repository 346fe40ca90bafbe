/*
 * Carries out the driver's signal of standing in a queue at a place's gate. A report either
 * repeats the signal for the place the truck already counts as inside, or runs a full arrival:
 * take a position, settle the place's name and key, change the local state in apply(), then write
 * the journal, the trip and the fleet report one after another. Local state comes before those
 * writes, so the screen shows the arrival without waiting for them. The busy flag keeps a second
 * report out, and each way out of arrive() lets go of the gate controller's exclusive hold.
 */
#include "queue_arrival.h"

#include "busy_flag.h"
#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/s.h"
#include "core/places/gate_loader.h"
#include "core/places/location_name_filter.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/trips/trip_controller.h"
#include "crossing_steps_host.h"
#include "crossing_undo_host.h"
#include "driver_action_host.h"
#include "driver_event_log.h"
#include "driver_prompts.h"
#include "driver_scene_host.h"
#include "fleet_report_sender.h"
#include "manual_gate_actions.h"
#include "services/backend/places_backend.h"
#include "services/backend/write_result.h"

using namespace Qt::StringLiterals;

namespace {

// The journal gets the first title through S::u, while the fleet report takes both titles as they
// stand.
const QString queueTitle = u"📍 СТАВ У ЧЕРГУ"_s;
const QString queueTitleEn = u"📍 Queue at gate"_s;

} // namespace

QueueArrival::QueueArrival(Services services, CrossingHosts hosts, PlaceNameLists names,
                           QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_hosts(hosts)
    , m_names(std::move(names))
{
}

// The branch depends on the last recorded crossing. Direction in at "Terminal A" repeats the
// signal for it; direction out, or a location holding only blanks, leads to arrive().
Guarded<> QueueArrival::report()
{
    if (!m_hosts.scene.isShiftOpen() || m_hosts.actions.isSendingLog())
        co_return;
    const QString current = m_services.gates.lastGateLocation().trimmed();
    if (m_services.gates.lastDirection() == GateDirection::in && !current.isEmpty()) {
        auto repeating = repeatSignal(current);
        co_await repeating;
    } else {
        auto arriving = arrive();
        co_await arriving;
    }
}

// Changes neither the place nor the gate state. The name is taken by value because the coroutine
// needs it after several waits. Without a position fix nothing is written or sent.
Guarded<> QueueArrival::repeatSignal(QString placeName)
{
    BusyFlag busy = m_hosts.actions.holdSendingLog(this);
    auto positioning = m_services.manualGates.gpsSnapshotForGate();
    const std::optional<PositionFix> fix = co_await positioning;
    if (!fix)
        co_return;
    const GeoPoint at{fix->latitude, fix->longitude};
    // The journal and the fleet report go out even when no trip is open; just the trip action
    // depends on one.
    if (m_services.trip.isTripOpen()) {
        auto acting = m_services.trip.performAction(TripAction::queue);
        const bool acted = co_await acting;
        Q_UNUSED(acted) // the trip keeps its state when the action is refused
    }
    // Without an address the journal names the position a crowdsourced point.
    const DriverEventLog::Entry event{
        .kind = DayEventKind::queueArrival,
        .eventType = S::u(queueTitle),
        .terminalName = placeName,
        .coordinates = at.toText(),
        .containerNo = m_hosts.scene.containerText(),
        .locationId = GateLoader::slug(placeName),
    };
    auto logging = m_services.eventLog.write(event);
    const WriteResult logged = co_await logging;
    // The flag is handed back before the fleet report, so another driver action can start while
    // that is still being sent.
    Q_UNUSED(logged) // the queued sender keeps an entry it could not send
    busy.release();
    auto reporting = m_services.fleetReports.send({
        .event = ReportEventId::queue,
        .title = queueTitle,
        .titleEn = queueTitleEn,
        .locationName = placeName,
        .locationNameEn = placeName,
    });
    co_await reporting;
}

// The order matters: the position is needed to find a place, the name to build the key, and the
// key before apply() and the writes use it. Nothing is changed or journalled until a place is
// settled.
Guarded<> QueueArrival::arrive()
{
    BusyFlag busy = m_hosts.actions.holdSendingLog(this);
    m_names.refresh();
    auto positioning = m_services.manualGates.gpsSnapshotForGate();
    const std::optional<PositionFix> fix = co_await positioning;
    // Without a fix there is no arrival, but the flag and the exclusive hold still have to be
    // given back here, because apply(), which does so on the normal path, is not reached.
    if (!fix) {
        busy.release();
        m_services.gates.releaseExclusive();
        co_return;
    }
    const GeoPoint at{fix->latitude, fix->longitude};
    // The filter can reject the display name as a generic depot while gpsPlace itself stays set,
    // so locationKeyOf() can still compare its key.
    const std::optional<ResolvedTerminal> gpsPlace
        = m_services.geofence.resolveTerminalAtPosition(at.lat, at.lng);
    const std::optional<QString> gpsName
        = gpsPlace ? LocationNameFilter::rejectGenericDepot(gpsPlace->displayName) : std::nullopt;

    std::optional<Queue> queue = knownPlace(at, gpsName);
    if (!queue) {
        // The flag is down while the dialog is open and is taken again only once a place was
        // named. apply() expects it held and releases it.
        busy.release();
        auto asking = askPlace(at, gpsName);
        queue = co_await asking;
        if (!queue)
            co_return;
        busy.hold();
    }
    // knownPlace() and askPlace() both leave the key empty, so it has to be filled before apply()
    // and saveProfile() read it.
    queue->locationKey = locationKeyOf(queue->name, gpsPlace);
    apply(*queue, busy);
    // Started without waiting, so a slow profile write does not delay the journal entry.
    launch(saveProfile(*queue));

    m_services.suggestions.remember(queue->name);
    const QString containers = m_hosts.scene.containerText();
    const QString coordinates = queue->at.toText();
    const DriverEventLog::Entry event{
        .kind = DayEventKind::queueArrival,
        .eventType = S::u(queueTitle),
        .terminalName = queue->name,
        .coordinates = coordinates,
        .addressGps = queue->name,
        .containerNo = containers,
        .locationId = queue->locationKey,
    };
    auto logging = m_services.eventLog.write(event);
    const WriteResult logged = co_await logging;
    Q_UNUSED(logged) // the queued sender keeps an entry it could not send
    TripController *const trip = &m_services.trip;
    if (trip->isTripOpen()) {
        auto acting = trip->performAction(TripAction::queue);
        const bool acted = co_await acting;
        Q_UNUSED(acted) // the trip keeps its state when the action is refused
    }
    // Recorded whether or not a trip is open, unlike the queue action above, and after it.
    auto crossing = trip->recordGateCrossing(coordinates, GateDirection::in, queue->name);
    co_await crossing;
    auto reporting = m_services.fleetReports.send({
        .event = ReportEventId::queue,
        .title = queueTitle,
        .titleEn = queueTitleEn,
        .containers = containers,
        .locationName = queue->name,
        .locationNameEn = queue->name,
    });
    co_await reporting;
    // The sound and the counters come after the report has been dealt with, so they follow all the
    // writes above.
    m_hosts.scene.playSound(DriverSound::gateIn);
    m_hosts.steps.refreshDayCounters(true);
}

// The type must follow the name. With destination "Terminal A" both come from the destination;
// with no destination and GPS name "Depot 5", the name is "Depot 5" and the type is that of the
// screen's current place. A rejected generic name counts as missing and lets the next source in.
std::optional<QueueArrival::Queue>
QueueArrival::knownPlace(GeoPoint at, const std::optional<QString> &gpsName) const
{
    const std::optional<QString> destination
        = LocationNameFilter::rejectGenericDepot(m_hosts.scene.destinationName());
    const std::optional<QString> current
        = LocationNameFilter::rejectGenericDepot(m_services.gates.lastGateLocation());
    const std::optional<QString> name = destination ? destination : gpsName ? gpsName : current;
    if (!name)
        return std::nullopt;
    const LocationType type
        = destination ? m_hosts.scene.destinationType() : m_hosts.scene.place().currentType;
    return Queue{.name = *name, .type = type, .typeCode = LocationTypes::code(type), .at = at};
}

// Gives none without dialogs, when the dialog is closed, or when the picked name is a generic
// depot; arrive() then ends with nothing changed. The exclusive hold is dropped first, so it is
// not kept for as long as the driver thinks.
Guarded<std::optional<QueueArrival::Queue>> QueueArrival::askPlace(GeoPoint at,
                                                                   std::optional<QString> gpsName)
{
    m_services.gates.releaseExclusive();
    if (!m_prompts)
        co_return std::nullopt;
    const std::optional<QString> destination
        = LocationNameFilter::rejectGenericDepot(m_hosts.scene.destinationName());
    // A missing name enters the list as an empty string; the list passes through dedupeAndFilter
    // before the dialog gets it.
    QStringList offered{gpsName.value_or(QString()), destination.value_or(QString())};
    offered += m_services.suggestions.memoryNames();
    const ManualGateDialogModel::Arguments arguments{
        .mode = ManualGateDialogModel::Mode::in,
        .recentNames = LocationNameFilter::dedupeAndFilter(offered),
        .knownNames = m_services.suggestions.knownDbNames(),
        .firms = m_names.firms(),
        .gates = m_services.geofence.gates(),
    };
    auto asking = m_prompts->askManualGatePlace(arguments);
    const std::optional<LocationPickResult> picked = co_await asking;
    if (!picked)
        co_return std::nullopt;
    // A generic depot names no place to queue at.
    const std::optional<QString> name
        = LocationNameFilter::rejectGenericDepot(picked->name.trimmed());
    if (!name)
        co_return std::nullopt;
    co_return Queue{.name = *name, .type = picked->type, .typeCode = picked->typeCode(), .at = at};
}

// The slug of the name is the default key. The GPS place's own key replaces it only if it matches
// the name or the current destination; otherwise a queue named "B" while GPS sees "A" would be
// filed under "A".
QString QueueArrival::locationKeyOf(const QString &name,
                                    const std::optional<ResolvedTerminal> &gpsPlace) const
{
    const QString key = GateLoader::slug(name.trimmed());
    if (!gpsPlace || gpsPlace->locationKey.isEmpty())
        return key;
    const GateLoader &places = m_services.places;
    if (places.locationKeysMatch(gpsPlace->locationKey, key, gpsPlace->displayName, name))
        return gpsPlace->locationKey;
    const std::optional<QString> destination
        = LocationNameFilter::rejectGenericDepot(m_hosts.scene.destinationName());
    if (destination
        && places.locationKeysMatch(gpsPlace->locationKey, GateLoader::slug(*destination),
                                    gpsPlace->displayName, *destination))
        return gpsPlace->locationKey;
    return key;
}

void QueueArrival::apply(const Queue &queue, BusyFlag &busy)
{
    // The shift is checked again because it may have been closed during the waits since report().
    // Only the geofence update depends on it.
    if (m_hosts.scene.isShiftOpen())
        m_services.geofence.applyManualGateCrossing(GateDirection::in, queue.locationKey,
                                                    queue.name, queue.at.lat, queue.at.lng);
    // The place is read, changed and written back whole, so the fields not set here keep their
    // values.
    DriverPlace place = m_hosts.scene.place();
    place.inside = queue.at;
    place.insideName = queue.name;
    place.currentType = queue.type;
    m_hosts.scene.setPlace(place);

    GateActionsController &gates = m_services.gates;
    busy.release();
    gates.setLastDirection(GateDirection::in);
    gates.setLastGateLocation(queue.name);
    // The road ends at the queue, but its end is not journalled: the queue is not the gate.
    const std::optional<ClosedTransitSegment> closed = gates.closeOnRoad(queue.name);
    Q_UNUSED(closed)
    gates.startFreshTerminalClock();
    m_hosts.steps.resetBreakTracker();
    gates.setTerminalDwellReported(false);
    m_hosts.steps.clearDestinationForArrival();
    gates.setHighlightStatusCorrection(false);
    gates.setTerminalPhase(TerminalPhase::general);
    gates.setLastAutoOutGateId(QString());
    gates.noteManualGateCommitted();
    gates.releaseExclusive();
    // While an undo or redo is itself being applied, no new crossing is recorded, or replaying one
    // would add another entry to the stack.
    if (!m_hosts.undo.isApplyingStackAction())
        m_hosts.undo.recordUndoableCrossing({
            .entry = true,
            .locationName = queue.name,
            .lat = queue.at.lat,
            .lng = queue.at.lng,
        });
    // Saved last, so that the stored state includes all the changes above.
    m_hosts.scene.persistGateState();
    m_hosts.scene.persistLocalState();
}

// Launched and not awaited, so it takes its own copy of the queue instead of a reference into the
// caller's frame.
LaunchedTask QueueArrival::saveProfile(Queue queue)
{
    auto saving
        = m_services.sender.upsertLocationProfile(queue.name, queue.locationKey, queue.typeCode);
    const bool saved = co_await saving;
    Q_UNUSED(saved) // the queued sender keeps a profile it could not send
}
