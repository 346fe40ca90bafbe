/*
 * Records an entry or exit the driver taps by hand, or the correction of one. record() puts the
 * tap on hold in the journal and shows it at once, then finds the position and the place, asking
 * the driver only when these leave doubt. The result is a return to the place just left, an entry
 * into the place already noted, or a full crossing. In each case the gate state on the device
 * changes first, and the journal, trip, profile and report follow in launched tasks. Scope guards
 * take the held row and the shown tap back when record() ends early.
 */
#include "manual_gate_actions.h"

#include "busy_flag.h"
#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/s.h"
#include "core/places/gate_loader.h"
#include "core/places/location_name_filter.h"
#include "core/places/location_name_resolver.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/platform/time_limit.h"
#include "core/positioning/geocoding_service.h"
#include "core/positioning/position_source.h"
#include "core/trips/trip_controller.h"
#include "crossing_steps_host.h"
#include "crossing_undo_host.h"
#include "driver_action_host.h"
#include "driver_event_log.h"
#include "driver_logging.h"
#include "driver_scene_host.h"
#include "live_status_pusher.h"
#include "services/backend/data_sender.h"
#include "services/backend/places_backend.h"
#include "services/backend/write_result.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Keeps the lookup's answer for whoever waits for it, now or later. A lookup that ends without
// one (its owner gone) answers the empty hit.
QCoro::Task<> keepAnswer(Guarded<GeocodeHit> lookup, std::shared_ptr<GeocodeHit> hit,
                         std::shared_ptr<TimeLimit::Race> answered)
{
    // The guard runs as the scope is left, after the answer is stored on the normal path, so a
    // waiter woken by settle() finds it in place. It also runs when the lookup is cut short, so no
    // waiter hangs.
    const auto answerOnExit = qScopeGuard([answered] { answered->settle(); });
    const GeocodeHit found = co_await lookup;
    *hit = found;
}

// The kept answer, once it is there.
QCoro::Task<GeocodeHit> answerOf(std::shared_ptr<GeocodeHit> hit,
                                 std::shared_ptr<TimeLimit::Race> answered)
{
    // The signal is waited for only while it is still to come: one already emitted would not come
    // again. The shared pointers in this coroutine's frame keep the race and the hit alive during
    // the wait.
    if (!answered->isSettled()) {
        TimeLimit::Race *const answering = answered.get();
        co_await qCoro(answering, &TimeLimit::Race::settled);
    }
    // A copy: GCC 12 would move the kept answer out for the first waiter.
    const GeocodeHit kept = *hit;
    co_return kept;
}

// A correction enters a place the truck never left, or leaves one after the fact.
DayEventKind manualCrossingKind(bool entry, bool correction)
{
    if (correction)
        return entry ? DayEventKind::entryCorrection : DayEventKind::exitCorrection;
    return entry ? DayEventKind::manualGateEntry : DayEventKind::manualGateExit;
}

} // namespace

ManualGateActions::ManualGateActions(CrossingServices services, CrossingHosts hosts,
                                     PlaceNameLists names, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_hosts(hosts)
    , m_names(std::move(names))
{
}

// Worked out from the name at each call, so the key follows when chooseName() sets another name.
QString ManualGateActions::Crossing::locationKey() const
{
    return GateLoader::slug(name);
}

// The filter that names from the gate state, the GPS, the destination and the dialog pass before
// they may name a crossing.
std::optional<QString> ManualGateActions::usableName(const QString &name) const
{
    return LocationNameFilter::rejectGenericDepot(name);
}

// Runs from the tap to the changed gate state and leaves the sending to launched tasks. It does
// nothing without an open shift or while another log is being sent. The busy flag and the
// controller's hold are given up at the first dialog, or else when the crossing is put on the
// screen.
Guarded<> ManualGateActions::record(GateDirection direction, bool correction)
{
    if (!m_hosts.scene.isShiftOpen() || m_hosts.actions.isSendingLog())
        co_return;
    const bool inside = m_services.gates.lastDirection() == GateDirection::in;
    // A plain tap must change the side: an entry while inside (true == true) and an exit while
    // outside (false == false) are both ignored. Before the first crossing the truck counts as
    // outside, so only an entry passes. A correction skips the test, as it may repeat the side
    // already noted.
    if (!correction && (direction == GateDirection::in) == inside)
        co_return;

    BusyFlag busy = m_hosts.actions.holdSendingLog(this);
    // The time is that of the tap, not of the position or the answer: with 8 s spent on the
    // position, a tap at 14:00:00 is still journalled, buffered and counted as 14:00:00.
    Crossing crossing{
        .direction = direction,
        .correction = correction,
        .happenedAt = m_services.clock.now(),
    };
    // The tap is in the journal from now on, whatever the position and the name take; an exit
    // is from the place the truck is in.
    if (!crossing.entry())
        crossing.name = usableName(m_services.gates.lastGateLocation()).value_or(QString());
    DriverEventLog::Entry tap = logEntry(crossing);
    // The position is not known yet, and crossing.at is still its default point, which must not go
    // into the row.
    tap.coordinates.clear();
    // The id travels with the crossing into logEntry(), so the final write refers to this held
    // row.
    crossing.heldId = m_services.eventLog.hold(tap);
    // The guards below capture the services and the id, not this object, so they touch none of its
    // members when the coroutine ends.
    DriverEventLog *const eventLog = &m_services.eventLog;
    const QString heldId = crossing.heldId;
    // Every way that records no crossing takes the tap's row back.
    auto dropHeld = qScopeGuard([eventLog, heldId] { eventLog->dropHeld(heldId); });
    // The screen shows the tap at once, while its position and its place are found.
    GateActionsController *const gates = &m_services.gates;
    gates->setPendingTap(PendingGateTap{
        .direction = crossing.direction,
        .at = crossing.happenedAt,
    });
    // A tap that records no crossing stops showing too; one that does is replaced by it.
    const auto givenUp = qScopeGuard([gates] { gates->setPendingTap(std::nullopt); });
    // Not awaited: the firms are read from the lists only if the dialog opens.
    m_names.refresh();
    auto positioning = gpsSnapshotForGate();
    const std::optional<PositionFix> fix = co_await positioning;
    // Without a position nothing is recorded; returning lets both guards take the tap back.
    if (!fix) {
        if (m_prompts)
            m_prompts->tellCrossingWithoutPosition(crossing.entry());
        co_return;
    }
    crossing.at = GeoPoint{fix->latitude, fix->longitude};
    crossing.speedMps = fix->speedMps;
    // The address is looked up beside the decisions below.
    const AddressLookup address = lookUpAddress(*fix);
    const std::optional<ResolvedTerminal> gpsPlace
        = m_services.geofence.resolveTerminalAtPosition(crossing.at.lat, crossing.at.lng);

    if (isSilentReEntry(crossing, gpsPlace)) {
        // The value is there: isSilentReEntry() returned true only because this name is usable,
        // and nothing was awaited since.
        crossing.name = *usableName(m_services.gates.lastGateLocation());
        restoreInside(crossing, busy);
        // The row now belongs to logReEntry(); left armed, the guard would drop it on return.
        dropHeld.dismiss();
        launch(logReEntry(crossing));
        auto answering = answerOf(address.hit, address.answered);
        const GeocodeHit hit = co_await answering;
        // restoreInside() ran without an address and showed the place's name, so the address
        // replaces it once it comes. The place is read again after the wait, so that only its name
        // is overwritten.
        if (!hit.displayText.isEmpty()) {
            DriverPlace place = m_hosts.scene.place();
            place.insideName = hit.displayText;
            m_hosts.scene.setPlace(place);
        }
        co_return;
    }

    // The crossing goes in by value and comes back completed. The pointer to the flag stays valid
    // because this frame holds the flag and waits for the answer.
    auto naming = chooseName(crossing, gpsPlace, address, &busy);
    const std::optional<Crossing> named = co_await naming;
    if (!named)
        co_return;
    crossing = *named;

    // A name is settled, and each branch from here writes the row, so the guard must not take it
    // away.
    dropHeld.dismiss();
    // The place is the one already noted, so the truck is put back into it instead of starting a
    // new stay. A correction still goes through finalize(), with its profile and fleet report but
    // without a pin; a plain entry is only journalled.
    if (isSamePlaceEntry(crossing)) {
        restoreInside(crossing, busy);
        DriverPlace place = m_hosts.scene.place();
        // restoreInside() leaves the kind of place alone, so the chosen one is set here.
        place.currentType = crossing.type;
        m_hosts.scene.setPlace(place);
        if (crossing.correction)
            launch(finalize(crossing, {.role = u"entry"_s, .create = false}));
        else
            launch(logReEntry(crossing));
        co_return;
    }

    // This plan stands for an exit; an entry replaces it, perhaps after a question to the driver.
    // The question comes before apply(), so the gate state does not change until it is answered.
    PinPlan pin = unaskedPin(crossing, u"exit"_s);
    if (crossing.entry()) {
        auto planning = planEntryPin(crossing, &busy);
        const std::optional<PinPlan> planned = co_await planning;
        pin = planned.value_or(PinPlan{});
    }
    // The device's state is changed in one go, without waiting, before any sending starts: the
    // driver sees the crossing whatever the network does.
    apply(crossing, busy);
    launch(finalize(crossing, pin));
}

// Prefers a fresh position, then the last known one, then a second try. The last known position is
// read before the request, and the second try is made only when there was none.
Guarded<std::optional<PositionFix>> ManualGateActions::gpsSnapshotForGate()
{
    PositionSource *const positions = &m_services.positions;
    const std::optional<PositionFix> lastKnown = positions->lastKnownPosition();
    auto current = positions->currentPosition(positionLimit);
    const std::optional<PositionFix> fix = co_await current;
    if (fix)
        co_return fix;
    if (lastKnown)
        co_return lastKnown;
    auto retry = positions->currentPosition(positionRetryLimit);
    const std::optional<PositionFix> retried = co_await retry;
    co_return retried;
}

// Starts the lookup and returns at once with two shared pointers: the place for the answer and the
// signal that it is there. The same lookup can be waited for more than once, as chooseName() does.
ManualGateActions::AddressLookup ManualGateActions::lookUpAddress(const PositionFix &fix)
{
    const AddressLookup lookup{
        .hit = std::make_shared<GeocodeHit>(),
        .answered = std::make_shared<TimeLimit::Race>(),
    };
    // Runs on by itself until the lookup answers, within its own limit.
    const QCoro::Task<> keeping = keepAnswer(gateGeocodeHit(fix), lookup.hit, lookup.answered);
    return lookup;
}

// The fix is taken by value, since the lookup runs on after the caller's copy is gone. At
// geocodeMaxSpeedMps or faster no request is made and the empty hit is the answer at once.
Guarded<GeocodeHit> ManualGateActions::gateGeocodeHit(PositionFix fix)
{
    if (fix.speedMps >= geocodeMaxSpeedMps)
        co_return GeocodeHit{};
    GeocodingService *const geocoding = &m_services.geocoding;
    auto lookup = geocoding->reverseLookup(fix.latitude, fix.longitude, geocodeLimit);
    const GeocodeHit hit = co_await lookup;
    co_return hit;
}

// Tells whether a plain entry is simply a return to the place last left, which needs no question.
// record() has already turned away a plain entry while inside. The last place must be usable, the
// truck must stand within its yard, and neither the destination nor the GPS may point to another
// place.
bool ManualGateActions::isSilentReEntry(const Crossing &crossing,
                                        const std::optional<ResolvedTerminal> &gpsPlace) const
{
    if (!crossing.entry() || crossing.correction)
        return false;
    const std::optional<QString> current = usableName(m_services.gates.lastGateLocation());
    if (!current)
        return false;
    const std::optional<QString> destination = usableName(m_hosts.scene.destinationName());
    const GateLoader &places = m_services.places;
    const QString currentKey = GateLoader::slug(*current);
    // A destination elsewhere speaks against a return, and the entry then goes through
    // chooseName(). No destination at all is no objection.
    if (destination
        && !places.locationKeysMatch(GateLoader::slug(*destination), currentKey, *destination,
                                     *current))
        return false;
    if (!m_services.geofence.isWithinLocationYard(currentKey, crossing.at.lat, crossing.at.lng))
        return false;
    // A GPS that finds no terminal is no objection either; one that finds another terminal is.
    return !gpsPlace
        || places.locationKeysMatch(gpsPlace->locationKey, currentKey, gpsPlace->displayName,
                                    *current);
}

// The limit ends only this wait, not the lookup: an answer that comes later is kept and can be had
// by another call.
Guarded<GeocodeHit> ManualGateActions::geocodeWithin(AddressLookup address,
                                                     std::chrono::milliseconds limit)
{
    auto answering = answerOf(address.hit, address.answered);
    auto waiting = TimeLimit::awaitWithin(m_services.clock, std::move(answering), limit);
    const std::optional<GeocodeHit> hit = co_await waiting;
    co_return hit.value_or(GeocodeHit{});
}

// Settles name, kind and address in one of three ways: an exit takes the place the truck is in, a
// clear entry takes the resolver's name, and everything else asks the driver. It gives nothing
// when nobody can be asked or no usable name is given, and record() then drops the tap.
Guarded<std::optional<ManualGateActions::Crossing>>
ManualGateActions::chooseName(Crossing crossing, std::optional<ResolvedTerminal> gpsPlace,
                              AddressLookup address, BusyFlag *busy)
{
    const GateLoader &places = m_services.places;
    const std::optional<QString> gpsName
        = gpsPlace ? usableName(gpsPlace->displayName) : std::nullopt;
    const std::optional<QString> destination = usableName(m_hosts.scene.destinationName());
    const std::optional<QString> current = usableName(m_services.gates.lastGateLocation());
    bool atDestination = false;
    if (destination) {
        const QString destinationKey = GateLoader::slug(*destination);
        // A terminal found by GPS decides by its key; without one, the destination's yard is
        // tested against the position.
        atDestination = gpsPlace ? places.locationKeysMatch(gpsPlace->locationKey, destinationKey,
                                                            gpsPlace->displayName, *destination)
                                 : m_services.geofence.isWithinLocationYard(
                                     destinationKey, crossing.at.lat, crossing.at.lng);
    }
    // A terminal without a gate, or farther than terminalHitMeters, still offers its name to the
    // resolver but does not count as a hit.
    const bool terminalHit
        = gpsPlace && gpsPlace->gate && gpsPlace->distanceMeters <= terminalHitMeters;
    const LocationNamePickHint hint = LocationNameResolver::resolveForManualIn(
        atDestination, destination, crossing.correction, gpsName, terminalHit);
    const LocationType currentType = m_hosts.scene.place().currentType;

    if (!crossing.correction && !crossing.entry() && current) {
        // The exit is from the place the truck was in, whatever place the GPS finds.
        crossing.name = *current;
        crossing.type = currentType;
    } else if (!crossing.correction && crossing.entry() && !hint.ask && hint.prefillName) {
        crossing.name = *hint.prefillName;
        // The destination's kind is used only when the truck is at the destination; otherwise the
        // screen's present kind stands in. A stored kind further down overrides either.
        crossing.type = atDestination ? m_hosts.scene.destinationType() : currentType;
    } else {
        if (!m_prompts)
            co_return std::nullopt;
        // A limited wait, so that the dialog can open with the address in it; after the limit it
        // opens without.
        auto waiting = geocodeWithin(address, geocodeWaitBeforeDialog);
        const GeocodeHit geocode = co_await waiting;
        // Tested again, because the prompts can go away during the wait.
        if (!m_prompts)
            co_return std::nullopt;
        // The dialog stays open for as long as the driver takes, so neither the log flag nor the
        // gate actions are held meanwhile.
        releaseForDialog(*busy);
        const QStringList suggestions = m_services.suggestions.memoryNames();
        QStringList offered{gpsName.value_or(QString()), destination.value_or(QString())};
        offered += suggestions;
        // Reading the destination is sound here: atDestination is true only when there is one.
        const QString prefill
            = hint.preferredName().value_or(atDestination ? *destination : QString());
        const ManualGateDialogModel::Arguments arguments{
            .mode
            = crossing.entry() ? ManualGateDialogModel::Mode::in : ManualGateDialogModel::Mode::out,
            .recentNames = LocationNameFilter::dedupeAndFilter(offered),
            .knownNames = m_services.suggestions.knownDbNames(),
            .firms = m_names.firms(),
            .gates = m_services.geofence.gates(),
            .gpsAddress = geocode.displayText,
            .mapHint = geocode.placeName,
            .routeHint = prefill,
        };
        auto asking = m_prompts->askManualGatePlace(arguments);
        const std::optional<LocationPickResult> picked = co_await asking;
        // A dismissed dialog and a name the filter rejects end alike, with no crossing.
        const std::optional<QString> name
            = picked ? usableName(picked->name.trimmed()) : std::nullopt;
        if (!name)
            co_return std::nullopt;
        crossing.name = *name;
        crossing.type = picked->type;
        crossing.typeCode = picked->typeCode();
        crossing.address = geocode.displayText;
    }
    // A known place keeps its stored kind, its own wording included, whatever kind the
    // destination or the screen's place carried.
    if (const std::optional<QString> stored
        = m_services.places.locationProfileType(crossing.locationKey())) {
        crossing.type = LocationTypes::fromCode(*stored);
        crossing.typeCode = *stored;
    }
    // Neither the dialog nor a stored profile gave a code, so it is derived from the kind.
    if (crossing.typeCode.isEmpty())
        crossing.typeCode = LocationTypes::code(crossing.type);
    // An address that came while the driver named the place is taken, as one that comes now.
    if (crossing.address.isEmpty()) {
        // If the address still does not come, it stays empty; logEntry() and the screen's place
        // then use the name in its stead.
        auto waiting = geocodeWithin(address, geocodeWait);
        const GeocodeHit geocode = co_await waiting;
        crossing.address = geocode.displayText;
    }
    co_return crossing;
}

// Compares with the last gate location whether the truck is noted inside or outside, so a
// correction that enters the present place again matches too. An empty last location never
// matches.
bool ManualGateActions::isSamePlaceEntry(const Crossing &crossing) const
{
    const QString &last = m_services.gates.lastGateLocation();
    return crossing.entry() && !last.isEmpty()
        && m_services.places.locationKeysMatch(crossing.locationKey(), GateLoader::slug(last),
                                               crossing.name, last);
}

// Decides whether an entry should also add a pin to the map. Inside the confirmed boundary, or far
// from the entry gates but still within the yard, the default plan is returned without a question.
// Near a gate, or with nobody to ask, unaskedPin() decides; only an entry that is far out and
// outside the yard is put to the driver.
Guarded<std::optional<ManualGateActions::PinPlan>>
ManualGateActions::planEntryPin(Crossing crossing, BusyFlag *busy)
{
    const CorvaneGeofenceService &engine = m_services.geofence;
    const QString key = crossing.locationKey();
    const GeoPoint at = crossing.at;
    if (engine.isInsideConfirmedYardBoundary(key, at.lat, at.lng))
        co_return PinPlan{};
    const std::optional<double> metres = engine.distanceToNearestEntryGate(key, at);
    // Without a known distance the entry does not count as far, so no question is asked. This test
    // is also what makes it valid to read the distance further down.
    const bool far = metres && *metres > farFromEntryMeters;
    if (far && engine.isWithinLocationYard(key, at.lat, at.lng))
        co_return PinPlan{};
    if (!far || !m_prompts)
        co_return unaskedPin(crossing, u"entry"_s);

    releaseForDialog(*busy);
    // A correction is presented as probably inside at any distance, a plain entry only beyond
    // probablyInsideMeters.
    const FarFromEntryPinQuestion question{
        .locationName = crossing.name,
        .probablyInside = crossing.correction || *metres > probablyInsideMeters,
        .metres = *metres,
    };
    auto asking = m_prompts->askFarFromEntryPin(question);
    const std::optional<FarFromEntryPinChoice> choice = co_await asking;
    // A dismissed question holds no choice, equals neither answer and ends in the default plan.
    if (choice == FarFromEntryPinChoice::correctEntry)
        co_return PinPlan{.role = u"entry"_s, .create = true};
    if (choice == FarFromEntryPinChoice::markParking)
        co_return PinPlan{.role = u"parking"_s, .create = true};
    co_return PinPlan{};
}

// Without a question a pin is created only when the crossing lies near the pins of its place.
ManualGateActions::PinPlan ManualGateActions::unaskedPin(const Crossing &crossing,
                                                         const QString &role) const
{
    return {.role = role,
            .create = m_services.geofence.isNearPlacePins(crossing.locationKey(), crossing.at)};
}

// Gives up both holds, and record() does not take them again after the dialog. restoreInside() and
// noteOnTheScreen() therefore release a second time on that path, so both releases must bear being
// repeated.
void ManualGateActions::releaseForDialog(BusyFlag &busy)
{
    busy.release();
    m_services.gates.releaseExclusive();
}

// Puts the truck back into a place without treating it as a new visit on the screen: the phase and
// the break tracker stay as they are, no undo step is recorded and the head of the route is not
// marked visited.
void ManualGateActions::restoreInside(const Crossing &crossing, BusyFlag &busy)
{
    m_services.gates.setPendingTap(std::nullopt);
    // record() checked the shift at the tap, but it may have closed during the waits since. The
    // engine and the buffer are told only while it is open; the screen's state is set either way.
    if (m_hosts.scene.isShiftOpen()) {
        m_services.geofence.applyManualGateCrossing(GateDirection::in, crossing.locationKey(),
                                                    crossing.name, crossing.at.lat,
                                                    crossing.at.lng);
        m_services.geofence.bufferManualCrossing(GateDirection::in, crossing.locationKey(),
                                                 crossing.name, crossing.at.lat, crossing.at.lng,
                                                 crossing.happenedAt);
    }
    DriverPlace place = m_hosts.scene.place();
    place.inside = crossing.at;
    place.insideName = crossing.address.isEmpty() ? crossing.name : crossing.address;
    m_hosts.scene.setPlace(place);

    GateActionsController &gates = m_services.gates;
    busy.release();
    gates.setLastDirection(GateDirection::in);
    gates.setLastGateLocation(crossing.name);
    gates.setHighlightStatusCorrection(false);
    m_hosts.steps.clearDestinationForArrival();
    gates.ensureTerminalClock();
    // The shift report counts the entry back in as a visit (it is buffered above), and so does
    // the CMR: an open visit of the place only keeps its arrival.
    m_hosts.steps.stampCmrTerminalTime(GateDirection::in, crossing.locationKey(), crossing.name);
    gates.noteManualGateCommitted();
    gates.releaseExclusive();
    // Saved last, so that what is stored includes all the changes above.
    m_hosts.scene.persistGateState();
    m_hosts.scene.persistLocalState();
}

// Carries out a full crossing on the device: the geofence engine and the buffer, then the screen's
// place, then the gate state through noteOnTheScreen(). Nothing in it waits, so no other step
// comes in between.
void ManualGateActions::apply(const Crossing &crossing, BusyFlag &busy)
{
    m_services.gates.setPendingTap(std::nullopt);
    if (m_hosts.scene.isShiftOpen()) {
        m_services.geofence.applyManualGateCrossing(crossing.direction, crossing.locationKey(),
                                                    crossing.name, crossing.at.lat,
                                                    crossing.at.lng);
        m_services.geofence.bufferManualCrossing(crossing.direction, crossing.locationKey(),
                                                 crossing.name, crossing.at.lat, crossing.at.lng,
                                                 crossing.happenedAt);
    }
    DriverPlace place = m_hosts.scene.place();
    if (crossing.entry()) {
        place.inside = crossing.at;
        place.insideName = crossing.address.isEmpty() ? crossing.name : crossing.address;
        place.currentType = crossing.type;
    } else {
        // An exit clears the point and the name but leaves the kind of place as it was.
        place.inside.reset();
        place.insideName.clear();
    }
    m_hosts.scene.setPlace(place);
    noteOnTheScreen(crossing, busy);
}

// Moves the gate state to the new side, then records the undo step, saves, and starts what follows
// from the crossing. The undo step needs the road segment closed here, so it comes after the
// clocks and segments are settled.
void ManualGateActions::noteOnTheScreen(const Crossing &crossing, BusyFlag &busy)
{
    GateActionsController &gates = m_services.gates;
    // Read before anything changes: the highlight is cleared further down, yet it decides how the
    // road segment and the terminal clock are treated.
    const bool afterAutoExit = gates.highlightStatusCorrection();
    busy.release();
    gates.setLastDirection(crossing.direction);
    gates.setLastGateLocation(crossing.name);
    TransitGateEffect effect;
    if (crossing.entry()) {
        // A correction of an automatic exit takes the exit back: the road segment never was.
        if (crossing.correction && afterAutoExit)
            gates.cancelOnRoad();
        else
            effect.closed = gates.closeOnRoad(crossing.name, crossing.happenedAt);
        // A correction, or an entry after an automatic exit, continues the stay. With a stay begun
        // at 09:00, an automatic exit at 10:00 and an entry at 10:05, the clock is asked to go on
        // rather than begin at 10:05. Any other entry starts a fresh clock and a fresh break
        // count.
        if (crossing.correction || afterAutoExit) {
            gates.restoreOrStartTerminalClock();
        } else {
            gates.startFreshTerminalClock();
            m_hosts.steps.resetBreakTracker();
        }
        gates.setTerminalDwellReported(false);
        m_hosts.steps.clearDestinationForArrival();
        gates.setLastAutoOutGateId(QString());
    } else {
        // A corrected exit drops the clock and its preserved copy, so a later entry has no old
        // stay to take up. A plain exit preserves it for such a return.
        if (crossing.correction) {
            gates.clearPreservedTerminalClock();
            gates.setTerminalStartedAt(std::nullopt);
        } else {
            gates.preserveTerminalClockOnOut();
        }
        effect.opened = gates.openOnRoad(crossing.name, crossing.happenedAt);
        gates.setTerminalDwellReported(false);
    }
    gates.setHighlightStatusCorrection(false);
    gates.setTerminalPhase(TerminalPhase::general);
    gates.noteManualGateCommitted();
    gates.releaseExclusive();

    // A crossing applied by the undo stack itself is not recorded again, or each undo would add a
    // step of its own.
    if (!m_hosts.undo.isApplyingStackAction()) {
        const std::optional<ClosedTransitSegment> &closed = effect.closed;
        // The start and origin of the closed road segment go with the step, since the gate state
        // no longer has that segment open. They stay empty when no segment was closed.
        m_hosts.undo.recordUndoableCrossing({
            .entry = crossing.entry(),
            .locationName = crossing.name,
            .lat = crossing.at.lat,
            .lng = crossing.at.lng,
            .onRoadStartedAt = closed ? std::optional(closed->startedAt) : std::nullopt,
            .onRoadFrom = closed ? closed->from : QString(),
        });
    }
    m_hosts.scene.persistGateState();
    m_hosts.scene.persistLocalState();
    m_hosts.steps.logTransitEffect(effect, crossing.coordinates());
    // The trip's record runs on its own, so the sound and the route do not wait for it.
    launch(recordOnTrip(crossing));
    m_hosts.scene.playSound(crossing.entry() ? DriverSound::gateIn : DriverSound::gateOut);

    const QString role = crossing.entry() ? u"entry"_s : u"exit"_s;
    // The gate id is the place's key with the role added: the key "abc" gives "abc_entry" on the
    // way in and "abc_exit" on the way out.
    m_hosts.steps.refinePlaceAfterCrossing({
        .direction = crossing.direction,
        .label = crossing.name,
        .lat = crossing.at.lat,
        .lng = crossing.at.lng,
        .locationId = crossing.locationKey(),
        .gateId = crossing.locationKey() + u'_' + role,
        .gateRole = role,
        .speedMps = crossing.speedMps,
    });
    // The stop at the head of the route is marked on arrival, and the route moves on only at
    // departure.
    if (crossing.entry())
        m_hosts.steps.markRouteHeadVisited(crossing.name);
    else
        m_hosts.steps.advanceRouteAfterDeparture();
    m_hosts.steps.stampCmrTerminalTime(crossing.direction, crossing.locationKey(), crossing.name);
}

// Takes its own copy of the crossing, as it outlives the caller. The live board is pushed after
// the trip has the crossing, and with the crossing's own point, so the push need not ask the
// device for a position.
LaunchedTask ManualGateActions::recordOnTrip(Crossing crossing)
{
    auto recording = m_services.trip.recordGateCrossing(crossing.coordinates(), crossing.direction,
                                                        crossing.name);
    co_await recording;
    m_services.liveStatus.startPush(crossing.at);
}

// Builds both the row held at the tap and the one written at the end. At the tap an entry has no
// name yet, so the place's id is left empty instead of being made from an empty name; where there
// is no address, the name fills its field.
DriverEventLog::Entry ManualGateActions::logEntry(const Crossing &crossing) const
{
    const bool entry = crossing.entry();
    return {
        .kind = manualCrossingKind(entry, crossing.correction),
        .eventType = crossing.correction
            ? (entry ? S::u(u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s)
                     : S::u(u"🛠 КОРЕКЦІЯ ВИЇЗДУ"_s))
            : (entry ? S::u(u"📥 РУЧНИЙ В'ЇЗД"_s) : S::u(u"📤 РУЧНИЙ ВИЇЗД"_s)),
        .terminalName = crossing.name,
        .coordinates = crossing.coordinates(),
        .addressGps = crossing.address.isEmpty() ? crossing.name : crossing.address,
        .containerNo = m_hosts.scene.containerText(),
        .locationId = crossing.name.isEmpty() ? QString() : crossing.locationKey(),
        .happenedAt = crossing.happenedAt,
        .heldId = crossing.heldId,
    };
}

// Writes the row and hands the result back, so that each caller decides what a failure stops.
Guarded<WriteResult> ManualGateActions::logCrossing(Crossing crossing)
{
    const DriverEventLog::Entry event = logEntry(crossing);
    const QString eventType = event.eventType;
    auto logging = m_services.eventLog.write(event);
    const WriteResult logged = co_await logging;
    // The day is counted once the row is in the journal; offline the count keeps what it had.
    m_hosts.steps.refreshDayCounters(true);
    // Neither the backend nor the offline queue has it. The crossing stands on the screen and
    // in the undo stack: the driver, told, can take it back and record it again.
    if (!logged.accepted() && m_prompts)
        m_prompts->tellCrossingNotLogged(eventType, crossing.name);
    co_return logged;
}

// The short ending for a return to the same place: the journal row alone, without profile, pin or
// fleet report.
LaunchedTask ManualGateActions::logReEntry(Crossing crossing)
{
    auto logging = logCrossing(std::move(crossing));
    const WriteResult logged = co_await logging;
    if (!logged.accepted())
        qCDebug(lcDriver).noquote()
            << u"[Gate] the entry back into the place just left was not logged: HTTP %1"_s.arg(
                   logged.status);
}

// Sends what the crossing leaves behind, one step after another: the journal row, the place's
// profile, the pin if planned, and the fleet report. It works on its own copies, as record() has
// ended or moved on by then.
LaunchedTask ManualGateActions::finalize(Crossing crossing, PinPlan pin)
{
    const QString key = crossing.locationKey();
    const QString typeCode = crossing.typeCode.trimmed().isEmpty()
        ? LocationTypes::code(crossing.type)
        : crossing.typeCode;
    // The row first: the tap is a fact whatever the place's profile takes.
    auto logging = logCrossing(crossing);
    const WriteResult logged = co_await logging;
    auto profiling = m_services.sender.upsertLocationProfile(crossing.name, key, typeCode);
    const bool profiled = co_await profiling;
    Q_UNUSED(profiled) // the queued sender keeps a profile it could not send
    m_services.suggestions.remember(crossing.name);
    // A row that was not accepted ends the work here: no pin and no fleet report go out for a
    // crossing the journal lacks. The profile has been handed over and the name remembered by
    // then, as both concern the place and not the crossing.
    if (!logged.accepted()) {
        qCDebug(lcDriver).noquote()
            << u"[Gate] B34 background finalize failed: the entry was not logged: HTTP %1"_s.arg(
                   logged.status);
        co_return;
    }

    if (pin.create) {
        const DriverLogStamp stamp = m_hosts.actions.logStamp();
        PlacesBackend::NewTerminalPoint point;
        point.companyId = stamp.companyId;
        point.coordinates = crossing.coordinates();
        point.creatorPhone = stamp.driverId;
        // The role comes from the plan, not from the direction: an entry can leave a parking pin.
        point.gateRole = pin.role;
        point.locationId = key;
        point.terminalName = crossing.name;
        point.locationType = typeCode;
        auto creating = m_services.sender.createNewTerminal(point);
        const WriteResult created = co_await creating;
        Q_UNUSED(created) // the queued sender keeps a pin it could not send
        auto reloading = m_services.geofence.reloadGates();
        // The gates are loaded again after the pin is handed over, and the report waits until that
        // is done.
        co_await reloading;
    }

    const bool entry = crossing.entry();
    const QString address = crossing.address;
    // Sent last, in both languages, with the containers as the screen has them now and not as they
    // were at the tap. The address line is left empty when no address was found.
    m_hosts.steps.sendFleetReport({
        .entry = entry,
        .titleUk = crossing.correction ? (entry ? u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s
                                                : u"🛠 КОРЕКЦІЯ ВИЇЗДУ"_s)
                                       : (entry ? u"🚧 РУЧНИЙ В'ЇЗД"_s : u"🚧 РУЧНИЙ ВИЇЗД"_s),
        .titleEn = crossing.correction
            ? (entry ? u"🛠 ENTRY CORRECTION"_s : u"🛠 EXIT CORRECTION"_s)
            : (entry ? u"🚧 MANUAL GATE IN"_s : u"🚧 MANUAL GATE OUT"_s),
        .locationName = crossing.name,
        .containers = m_hosts.scene.containerText(),
        .extraUk = address.isEmpty() ? QString() : u"Адреса: "_s + address,
        .extraEn = address.isEmpty() ? QString() : u"Address: "_s + address,
    });
}
