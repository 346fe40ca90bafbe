/*
 * Runs a driver's shift from the opening tap through every later resume, as coroutines over the
 * stored state, the gate controller, the geofence engine and the shared scene. bootstrap() fills
 * gates and scene from storage, restores rig and trip, then passes an open shift to resumeShift();
 * startShift() uses the same routine for a new one. ensureGeofenceRunning() goes there when the
 * engine stands still, or to syncInsideFromPersistence() when it runs. Gates and scene can change
 * during any co_await, so code that resumes after a wait has to ask again before it writes a
 * conclusion drawn earlier.
 */
#include "shift_flow.h"

#include "core/driver/driver_sound_service.h"
#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/geofence/position_request.h"
#include "core/l10n/s.h"
#include "core/models/places/location_keys.h"
#include "core/places/gate_loader.h"
#include "core/platform/clock.h"
#include "core/positioning/geocoding_service.h"
#include "core/trips/trip_controller.h"
#include "driver_event_log.h"
#include "driver_logging.h"
#include "live_status_pusher.h"
#include "services/backend/data_sender.h"
#include "shift_scene.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// A hook may be left unset and is then skipped, so callers need no test of their own. The hooks
// that return something to await are tested and awaited where they are used, because a result
// would be dropped here.
template<typename Hook, typename... Args> void callShiftHook(const Hook &hook, Args &&...args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace

// Whether the truck counts as inside for this start or resume, and under which key.
struct ShiftFlow::InsideDecision
{
    bool inside = false;
    // Empty while no lookup has named the place; resumeShift() then derives the key from the last
    // gate location.
    std::optional<QString> key{};
};

// The records take the driver id through m_driver, since the parameter has been moved from by
// then; this relies on m_driver being declared before m_records. They get the id of this moment,
// while the loads below ask m_driver() again each time.
ShiftFlow::ShiftFlow(ShiftServices services, ShiftScene &scene, DriverSource driver,
                     ShiftHooks hooks, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_scene(scene)
    , m_driver(std::move(driver))
    , m_hooks(std::move(hooks))
    , m_records(services.preferences, m_driver().driverId)
{
}

ShiftRecords::Sources ShiftFlow::recordSources() const
{
    return {m_scene, m_services.gates, m_services.engine};
}

void ShiftFlow::saveLocalState() const
{
    m_records.saveLocal(recordSources());
}

void ShiftFlow::saveGateState() const
{
    m_records.saveGate(recordSources());
}

// Emits changed() even when the value stays the same; resumeShift() counts on this for the repaint
// after its other changes to gates and scene.
void ShiftFlow::setShiftActive(bool active)
{
    m_scene.shiftActive = active;
    Q_EMIT changed();
}

QString ShiftFlow::shownPlace(const QString &stored) const
{
    const QString shown = m_services.places.displayLocationName(stored);
    return shown.isEmpty() ? stored : shown;
}

// While this holds, the resume checks keep their hands off the gate state, so that they do not
// overwrite an action under way or one just made.
bool ShiftFlow::gateWorkBusy() const
{
    return m_services.gates.isBusy() || m_services.gates.inUiCooldown();
}

// An unset direction compares unequal to in, so a driver without any gate history counts as not
// inside.
bool ShiftFlow::remembersInside() const
{
    return m_services.gates.lastDirection() == GateDirection::in;
}

Guarded<> ShiftFlow::startShift()
{
    // A second tap while the shift opens is not a second opening.
    if (m_opening || m_scene.shiftActive || m_services.engine.isTracking())
        co_return;
    // Set before the first wait. The scene's shiftActive turns true only near the end of
    // resumeShift(), after the permission, position and address waits, and a second tap in that
    // gap would pass the other two tests.
    m_opening = true;
    auto opening = resumeShift(true);
    co_await opening;
    // Released whatever the outcome, so that after a refused permission the next tap can try
    // again.
    m_opening = false;
}

// Merges the stored state into the live one: an unset direction, an empty location or an empty
// inside name leaves the present value alone.
void ShiftFlow::applyStoredGateState(const GatePersistedState &stored)
{
    GateActionsController &gates = m_services.gates;
    if (stored.gateAction)
        gates.setLastDirection(stored.gateAction);
    if (!stored.location.isEmpty())
        gates.setLastGateLocation(stored.location);
    // The coordinates are replaced without a test, unlike in bootstrap(), where those already in
    // the scene win.
    m_scene.insideLat = stored.lat;
    m_scene.insideLng = stored.lng;
    if (!stored.insideName.isEmpty())
        m_scene.insideName = stored.insideName;
    // A terminal clock that already runs keeps its start; the stored one only fills a gap.
    if (!gates.terminalStartedAt())
        gates.setTerminalStartedAt(stored.clockStartedAt);
}

Guarded<> ShiftFlow::resumeShift(bool logShiftStart, std::optional<QString> resumeInside)
{
    CorvaneGeofenceService &engine = m_services.engine;
    GateActionsController &gates = m_services.gates;
    // The engine kept running, so starting it again is not needed: the scene is brought in line,
    // the remembered place checked and the live push started.
    if (engine.isTracking()) {
        setShiftActive(true);
        auto syncing = syncInsideFromPersistence();
        co_await syncing;
        m_services.liveStatus.startPush();
        co_return;
    }

    const std::optional<GatePersistedState> stored
        = DriverStateStorage::loadGateState(m_services.preferences, m_driver().driverId);
    const bool fromManualTap = stored && stored->fromManualTap;
    if (stored)
        applyStoredGateState(*stored);

    // Inside needs both the direction and a name, because the name is what the key and the
    // engine's insideName are made from.
    InsideDecision decision{.inside = remembersInside() && !gates.lastGateLocation().isEmpty()};
    // A new shift takes the remembered place as it stands; only a resume checks it against a
    // position.
    if (decision.inside && logShiftStart) {
        gates.setLastDirection(GateDirection::in);
    } else if (decision.inside) {
        auto reconciling = reconcileOnResume(fromManualTap);
        decision = co_await reconciling;
    }
    applyDestinationFilter(decision.inside);

    // A new shift looks where it starts: in a yard the stored state does not know, it starts
    // inside that yard. It is announced only once tracking runs.
    std::optional<GeoPoint> startAt;
    QString placeLabel;
    if (logShiftStart) {
        // Stamped before the waits, so the shift counts from the tap and not from the end of a
        // position request that may take up to startPositionLimit.
        m_scene.shiftStartedAt = m_services.clock.now();
        // The permission first: without it no position is asked, and tracking will not start.
        auto asking = engine.requestBackgroundPermission();
        const bool permitted = co_await asking;
        if (permitted) {
            auto locating
                = PositionRequest::pointOrLastKnown(&m_services.positions, startPositionLimit);
            startAt = co_await locating;
        }
    }
    if (startAt) {
        auto addressing = m_services.geocoding.reverseAddress(startAt->lat, startAt->lng);
        placeLabel = co_await addressing;
        if (placeLabel.isEmpty())
            placeLabel = S::u(u"Старт зміни"_s);
    }
    if (startAt && !decision.inside) {
        // The gates are reloaded before the lookup, so that the yard is sought in the current set.
        auto reloading = engine.reloadGates();
        co_await reloading;
        if (const std::optional<ResolvedTerminal> yard
            = engine.resolveOccupiedYardAtPosition(startAt->lat, startAt->lng)) {
            // The key comes from the yard itself, so the slug fallback further down is not used.
            // The coordinates are those of the truck at the start, not those of the yard.
            decision = {.inside = true, .key = yard->locationKey};
            gates.setLastDirection(GateDirection::in);
            gates.setLastGateLocation(yard->displayName);
            m_scene.insideLat = startAt->lat;
            m_scene.insideLng = startAt->lng;
        } else {
            qCDebug(lcDriver).noquote()
                << u"[Shift] B165 skip invent pin at shift start ("_s + placeLabel + u")"_s;
        }
    }

    if (!decision.inside) {
        // Outside, only a place handed in by the caller gives a key. An empty name yields no key
        // at all instead of the slug of an empty string.
        const QString remembered = resumeInside.value_or(QString());
        decision.key
            = remembered.isEmpty() ? std::nullopt : std::optional(LocationKeys::slug(remembered));
    } else if (!decision.key) {
        // Reached by a new shift that trusts the remembered place and by a resume that got no
        // position.
        decision.key = LocationKeys::slug(gates.lastGateLocation());
    }

    const ShiftDriver driver = m_driver();
    CorvaneGeofenceService::TrackingStart start{
        .cardNumber = driver.cardNumber,
        .companyId = driver.companyId,
        .driverId = driver.driverId,
        .onStatus =
            [self = QPointer(this)](const GeofenceStatus &status) {
                // The engine keeps this callback beyond the call, while this object may be
                // destroyed before it fires. QPointer turns null then and the status is dropped.
                if (self)
                    self->applyGeofenceStatus(status);
            },
        .insideKey = decision.key,
        .shiftStartedAt = m_scene.shiftStartedAt,
    };
    if (decision.inside) {
        start.insideName = gates.lastGateLocation();
        start.fromManualTap = fromManualTap;
        start.insideLat = m_scene.insideLat;
        start.insideLng = m_scene.insideLng;
    }
    auto tracking = engine.startTracking(start);
    co_await tracking;

    // A refused location permission leaves the shift closed and unannounced.
    if (logShiftStart && startAt && engine.isTracking()) {
        auto announcing = announceShiftStart(*startAt, placeLabel, decision.inside);
        co_await announcing;
    }
    // Set before the saves below, so that the stored state holds the direction and the clock.
    if (decision.inside) {
        gates.setLastDirection(GateDirection::in);
        gates.ensureTerminalClock(m_services.clock.now());
    }
    // The engine decides whether the shift is open, not the request. When tracking did not start,
    // the shift is shown closed and the state still saved, but the live push, the day counters and
    // trackingStarted() are left out.
    setShiftActive(engine.isTracking());
    callShiftHook(m_hooks.refreshLocationSuggestions);
    saveLocalState();
    if (decision.inside)
        saveGateState();
    if (!m_scene.shiftActive)
        co_return;
    m_services.liveStatus.startPush(startAt);
    callShiftHook(m_hooks.refreshDayCounters, true);
    if (logShiftStart)
        Q_EMIT trackingStarted();
}

// Expects a remembered inside with a non-empty place name. Besides the returned decision it
// updates the gates' direction and, where the engine names another place, their location and the
// scene's coordinates.
Guarded<ShiftFlow::InsideDecision> ShiftFlow::reconcileOnResume(bool fromManualTap)
{
    GateActionsController &gates = m_services.gates;
    auto reloading = m_services.engine.reloadGates();
    co_await reloading;
    auto locating = PositionRequest::recentPosition(&m_services.positions, m_services.clock,
                                                    resumePositionLimit);
    const std::optional<PositionFix> fix = co_await locating;
    if (!fix || !fix->isFinite()) {
        // No answer: the truck stays where the stored state says it is.
        gates.setLastDirection(GateDirection::in);
        co_return InsideDecision{.inside = true};
    }
    const QString computedKey = LocationKeys::slug(gates.lastGateLocation());
    const InsideResumeResult result = m_services.engine.reconcileInsideOnResume(
        m_scene.insideLat, m_scene.insideLng, *fix, gates.lastGateLocation(), fromManualTap,
        computedKey);
    if (!result.stillInside) {
        // Only the direction changes: the last gate location keeps its name, and no transit effect
        // is logged here, unlike in syncInsideFromPersistence().
        gates.setLastDirection(GateDirection::out);
        co_return InsideDecision{.inside = false};
    }
    gates.setLastDirection(GateDirection::in);
    // The engine's key wins over the one made from the remembered name, which serves when the
    // engine gives none.
    const QString key = result.locationKey.value_or(computedKey);
    // A place the driver set by hand keeps its name; otherwise the engine's non-empty display name
    // replaces it.
    if (!fromManualTap && !result.displayName.value_or(QString()).isEmpty())
        gates.setLastGateLocation(*result.displayName);
    // computedKey still stands for the name remembered before the line above. If that was yard A
    // and the engine now answers with yard B, the stored coordinates belong to A, so the fresh
    // position takes their place. With matching keys they stay.
    if (!m_services.places.locationKeysMatch(key, computedKey, gates.lastGateLocation())) {
        m_scene.insideLat = fix->latitude;
        m_scene.insideLng = fix->longitude;
    }
    co_return InsideDecision{.inside = true, .key = key};
}

void ShiftFlow::applyDestinationFilter(bool inside)
{
    CorvaneGeofenceService &engine = m_services.engine;
    // Cleared first, so that each early return below leaves the engine without a target: no active
    // destination, no name, or a truck already inside.
    engine.clearDestinationTarget();
    if (!m_scene.destinationActive || m_scene.destinationName.isEmpty() || inside)
        return;
    // A key of blanks counts as missing, so "  " trims to empty and the slug of the destination's
    // name is used.
    const QString key = m_scene.destinationKey.trimmed();
    engine.setDestinationTarget(m_scene.destinationName,
                                key.isEmpty() ? LocationKeys::slug(m_scene.destinationName) : key);
}

Guarded<> ShiftFlow::announceShiftStart(GeoPoint at, QString placeLabel, bool inside)
{
    GateActionsController &gates = m_services.gates;
    const QString coordinates = at.toText();
    auto logging = m_services.log.write({
        .kind = DayEventKind::shiftStart,
        .eventType = u"SHIFT_START"_s,
        .terminalName = S::u(u"Старт зміни"_s),
        .coordinates = coordinates,
        .addressGps = placeLabel,
    });
    co_await logging;
    // A shift that starts outside a yard starts on the road. The gate controller notes this first,
    // then an unset direction becomes out, and the save comes last to store both.
    if (!inside) {
        const TransitGateEffect effect = gates.noteShiftStartOnRoad(placeLabel);
        if (gates.lastDirection() != GateDirection::in)
            gates.setLastDirection(GateDirection::out);
        callShiftHook(m_hooks.logTransitEffect, effect, coordinates);
        saveGateState();
    }
    // Tested here and not through callShiftHook(), because the report is awaited; the start sound
    // plays after it.
    if (m_hooks.sendFleetReport) {
        const FleetReportRequest report{
            .event = ReportEventId::shiftStart,
            .title = u"Старт зміни"_s,
            .titleEn = u"▶️ Shift start"_s,
            .extra = u"GPS: "_s + coordinates,
            .extraEn = u"GPS: "_s + coordinates,
            .locationName = placeLabel,
        };
        auto reporting = m_hooks.sendFleetReport(report);
        co_await reporting;
    }
    m_services.sounds.play(DriverSound::shiftStart);
    // A remembered place may have come without coordinates, and a new shift did not check it
    // against a position. One missing value replaces both, so that latitude and longitude come
    // from the same point.
    if (inside && (!m_scene.insideLat || !m_scene.insideLng)) {
        m_scene.insideLat = at.lat;
        m_scene.insideLng = at.lng;
        if (m_scene.insideName.isEmpty())
            m_scene.insideName = gates.lastGateLocation();
        saveGateState();
    }
}

// Loads in order of precedence: the gate state first, then the driver state for what is still
// unset. The network and the engine come after both.
Guarded<> ShiftFlow::bootstrap()
{
    GateActionsController &gates = m_services.gates;
    const ShiftDriver driver = m_driver();
    const std::optional<GatePersistedState> gate
        = DriverStateStorage::loadGateState(m_services.preferences, driver.driverId);
    if (gate) {
        gates.loadPersisted({
            .gateAction = gate->gateAction,
            .lastAutoOutGateId = gate->lastAutoOutGateId,
            .locationName = shownPlace(gate->location),
            .onRoadStartedAt = gate->onRoadStartedAt,
            .onRoadFrom = gate->onRoadFromLocation,
            .preservedTerminalStartedAt = gate->preservedClockStartedAt,
            .terminalStartedAt = gate->clockStartedAt,
        });
        // An open road segment without a remembered entry means the truck is driving, so an unset
        // or other direction is corrected to out.
        if (gates.openTransit() && !remembersInside()
            && gates.lastDirection() != GateDirection::out)
            gates.setLastDirection(GateDirection::out);
        // Coordinates already in the scene are newer than the stored ones and stay; the stored
        // pair is taken only when both are missing.
        if (!m_scene.insideLat && !m_scene.insideLng) {
            m_scene.insideLat = gate->lat;
            m_scene.insideLng = gate->lng;
        }
        if (!gate->insideName.isEmpty())
            m_scene.insideName = gate->insideName;
        const QString destination = gate->destination.trimmed();
        // A truck stored as inside has arrived, so its old destination is not revived. Only the
        // name is set here; with an empty key, applyDestinationFilter() makes one from the name.
        if (!destination.isEmpty() && gate->gateAction != GateDirection::in) {
            m_scene.destinationActive = true;
            m_scene.destinationName = destination;
        }
        if (!gate->visitedPlannedStopId.trimmed().isEmpty())
            m_scene.visitedPlannedStopId = gate->visitedPlannedStopId.trimmed();
    }
    const std::optional<DriverLocalState> saved
        = DriverStateStorage::load(m_services.preferences, driver.driverId);
    if (saved) {
        if (!gates.lastDirection())
            gates.setLastDirection(saved->lastGateAction);
        if (gates.lastGateLocation().isEmpty())
            gates.setLastGateLocation(shownPlace(saved->lastGateLocation));
        if (!gates.terminalStartedAt())
            gates.setTerminalStartedAt(saved->terminalStartedAt);
        if (!m_scene.shiftStartedAt)
            m_scene.shiftStartedAt = saved->shiftStartedAt;
        // Can only open the shift: a stored false does not close one the scene already holds open.
        if (saved->shiftActive)
            m_scene.shiftActive = true;
    }
    // The screen gets the stored state before the waits for the live board and the planned stops.
    Q_EMIT changed();

    // The board comes before the session: restoreRigFromLiveBoard() leaves the trip of a shift the
    // device knows to be brought back by restoreSession().
    auto restoringRig = restoreRigFromLiveBoard(saved);
    co_await restoringRig;
    m_services.trip.restoreSession(driver.driverId);
    if (m_hooks.loadPlannedStops) {
        auto loading = m_hooks.loadPlannedStops();
        co_await loading;
    }

    if (!saved || !saved->shiftActive || m_services.engine.isTracking())
        co_return;
    // Either record is enough for inside, and either may supply the name. The route's head becomes
    // the destination unless the truck is inside a named place: with the direction in but both
    // locations empty, the hook still runs.
    const bool inside = (gate && gate->gateAction == GateDirection::in)
        || saved->lastGateAction == GateDirection::in;
    const bool named = (gate && !gate->location.isEmpty()) || !saved->lastGateLocation.isEmpty();
    if (!(inside && named))
        callShiftHook(m_hooks.syncDestinationFromRouteHead);
    const std::optional<QString> resumeInside = saved->lastGateAction == GateDirection::in
        ? std::optional(saved->lastGateLocation)
        : std::nullopt;
    auto resuming = resumeShift(false, resumeInside);
    co_await resuming;
}

// A failed fetch and a board without this driver end the same way: the rig saved on the device is
// used, if there is one, and the trip stays untouched.
Guarded<> ShiftFlow::restoreRigFromLiveBoard(std::optional<DriverLocalState> saved)
{
    const ShiftDriver driver = m_driver();
    LiveStatusQuery query;
    query.companyId = driver.companyId;
    auto fetching = m_services.sender.fetchLiveStatuses(query);
    const ReadResult<QList<LiveDriverStatus>> statuses = co_await fetching;
    std::optional<LiveDriverStatus> own;
    if (statuses.ok()) {
        for (const LiveDriverStatus &status : *statuses) {
            if (status.driverId == driver.driverId) {
                own = status;
                break;
            }
        }
    }
    if (!own) {
        if (saved) {
            m_scene.rig = saved->rig;
            Q_EMIT changed();
        }
        co_return;
    }
    LiveDriverStatus restored = *own;
    // The board's rig leads, and the saved one completes it.
    if (saved)
        restored.rig = own->rig.completedFrom(saved->rig);
    // A trip runs in an open shift, and a device that kept its open shift kept its open trip
    // too (restored from its session next): the board's state, which reads the same for a shift
    // with and without a trip, makes up a trip only for an open shift the device has no record
    // of.
    const bool deviceKnowsItsTrip = saved && saved->shiftActive;
    m_services.trip.restoreFrom(restored,
                                m_scene.shiftActive && !deviceKnowsItsTrip
                                    && restored.tripState != TripState::idle);
    m_scene.rig = restored.rig;
    Q_EMIT changed();
    // Saves the merged rig, so that a later start that finds no board entry can fall back on it.
    saveLocalState();
}

Guarded<> ShiftFlow::ensureGeofenceRunning()
{
    GateActionsController &gates = m_services.gates;
    CorvaneGeofenceService &engine = m_services.engine;
    const int epoch = gates.stateEpoch();
    // Taken at entry and tested together with a fresh reading below, so that gate work which was
    // under way when the call came still holds off the check.
    const bool busyAtStart = gateWorkBusy();
    // The scene may not know of an open shift that storage does; the stored flag then opens it.
    // Without such a record there is nothing to keep running.
    if (!m_scene.shiftActive) {
        const std::optional<DriverLocalState> saved
            = DriverStateStorage::load(m_services.preferences, m_driver().driverId);
        if (gates.stateEpoch() != epoch || !saved || !saved->shiftActive)
            co_return;
        setShiftActive(true);
    }
    if (!engine.isTracking()) {
        const std::optional<QString> resumeInside
            = remembersInside() ? std::optional(gates.lastGateLocation()) : std::nullopt;
        auto resuming = resumeShift(false, resumeInside);
        co_await resuming;
        co_return;
    }
    engine.ensureGpsTickerAlive();
    // The gates' memory outranks the engine's: an anchor without a remembered entry is left over
    // and is dropped.
    if (!remembersInside() && engine.hasInsideAnchor())
        engine.resetOutsideState();
    if (busyAtStart || gateWorkBusy()) {
        qCDebug(lcDriver).noquote()
            << u"[Gate] R82 keep radar; skip resume reconcile (cooldown/busy)"_s;
        co_return;
    }
    auto syncing = syncInsideFromPersistence();
    co_await syncing;
}

// Does nothing without a remembered, named place or while the gates are busy. Without a position
// the remembered place is kept and the engine's anchor restored if it is missing.
Guarded<> ShiftFlow::syncInsideFromPersistence()
{
    GateActionsController &gates = m_services.gates;
    CorvaneGeofenceService &engine = m_services.engine;
    if (!remembersInside() || gates.lastGateLocation().isEmpty() || gateWorkBusy())
        co_return;
    // The epoch marks the gate state this check starts from. If it differs after a wait, something
    // else has changed that state and the result no longer applies. The lambda may capture by
    // reference because the locals live in the coroutine's frame across the waits.
    const int epoch = gates.stateEpoch();
    const auto moved
        = [&] { return gates.stateEpoch() != epoch || gateWorkBusy() || !remembersInside(); };
    const std::optional<GatePersistedState> stored
        = DriverStateStorage::loadGateState(m_services.preferences, m_driver().driverId);
    if (moved())
        co_return;
    // Without a stored gate state, the engine's own flag tells whether the place was set by hand.
    const bool fromManualTap = stored ? stored->fromManualTap : engine.insideFromManualTap();
    QString name = gates.lastGateLocation();
    QString key = LocationKeys::slug(name);

    auto locating = PositionRequest::recentPosition(&m_services.positions, m_services.clock,
                                                    syncPositionLimit);
    const std::optional<PositionFix> fix = co_await locating;
    if (fix && fix->isFinite()) {
        // The position may take up to syncPositionLimit, time enough for the driver to tap out.
        // Going on would put back the entry just left.
        if (moved()) {
            qCDebug(lcDriver).noquote()
                << u"[Gate] B39 drop stale resume reconcile (epoch/UI moved)"_s;
            co_return;
        }
        const InsideResumeResult result = engine.reconcileInsideOnResume(
            m_scene.insideLat, m_scene.insideLng, *fix, name, fromManualTap, key);
        if (!result.stillInside) {
            // The engine forgets the place first, then the gates record the exit as a real
            // crossing. Both states are saved before the hook logs the effect.
            engine.resetOutsideState();
            const TransitGateEffect effect
                = gates.applyCrossing(GateDirection::out, gates.lastGateLocation(), false);
            Q_EMIT changed();
            saveGateState();
            saveLocalState();
            callShiftHook(m_hooks.logTransitEffect, effect, QString());
            co_return;
        }
        // After a manual tap the name and key stay the driver's; otherwise the engine's answers
        // replace them where it gives any.
        if (!fromManualTap) {
            key = result.locationKey.value_or(key);
            name = result.displayName.value_or(name);
        }
        gates.setLastDirection(GateDirection::in);
        gates.setLastGateLocation(name);
        Q_EMIT changed();
    }
    // Also covers the path without a position, which skipped the test above.
    if (moved() || gates.blockStaleResumeSync())
        co_return;
    // An anchor the engine still holds is left as it is; only a missing one is rebuilt from the
    // remembered place.
    if (!engine.hasInsideAnchor())
        engine.restoreInsideAnchor(name, fromManualTap, m_scene.insideLat, m_scene.insideLng, key);
    // A truck confirmed inside has no destination, so the target leaves both engine and scene.
    // Clearing only one would let applyDestinationFilter() or the next save bring it back.
    engine.clearDestinationTarget();
    m_scene.destinationActive = false;
    m_scene.destinationName.clear();
    m_scene.destinationKey.clear();
    callShiftHook(m_hooks.syncRouteAllowlist);
    // Saved last, so that the stored state has the confirmed place and no destination for the next
    // bootstrap() to revive.
    saveGateState();
}

void ShiftFlow::applyGeofenceStatus(const GeofenceStatus &status)
{
    if (m_statusFilter.accept(status, m_services.clock.now()))
        Q_EMIT changed();
}
