/*
 * Stands between the driver's screen and the parts that do its work: an intent is handed to the
 * part in charge, and a panel's getter gathers the present values of several parts into one
 * struct. Apart from the order of the control tiles no screen value is kept here, so a panel has
 * to read again after changed(). Signals of the parts are connected once, at construction, and
 * passed on as this object's own. The route model reads the screen back through a callback into
 * this object.
 */
#include "driver_screen_controller.h"

#include "auto_crossing_handler.h"
#include "break_controller.h"
#include "core/cmr/cmr_capture_request.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/s.h"
#include "core/platform/clock.h"
#include "core/reports/rig_number_text.h"
#include "core/trips/fleet_day_times.h"
#include "core/trips/trip_controller.h"
#include "crossing_corrections.h"
#include "crossing_follow_ups.h"
#include "day_counters_refresher.h"
#include "driver_context_map_sources.h"
#include "driver_gate_model.h"
#include "driver_logging.h"
#include "driver_route_model.h"
#include "driver_scene_state.h"
#include "driver_screen_parts.h"
#include "driver_ticker.h"
#include "driver_undo_redo.h"
#include "driver_zone_label.h"
#include "location_hub_dispatcher.h"
#include "location_hub_view.h"
#include "pending_posts.h"
#include "planned_route_controller.h"
#include "rig_controls.h"
#include "shift_closer.h"
#include "traffic_jam_reporter.h"

#include <tuple>

using namespace Qt::StringLiterals;
using RigNumberText::formatPair;
using RigNumberText::preferCargo;

// The members are built in the order the header declares them, and m_parts must come first: both
// models take references into it and the tile order is loaded under its driver id. Destruction
// runs the other way round, so the models go before the parts they refer to. The session is moved
// away here, so it is read through m_parts from then on.
DriverScreenController::DriverScreenController(AuthSession session, Services services,
                                               QObject *parent)
    : QObject(parent)
    , m_parts(std::make_unique<DriverScreenParts>(std::move(session), services))
    , m_routeModel(std::make_unique<DriverRouteModel>(
          DriverRouteModel::Parts{
              .route = m_parts->route(),
              .gates = m_parts->gates(),
              .stage = m_parts->terminalStage(),
              .engine = m_parts->geofence(),
              .followUps = m_parts->followUps(),
              .suggestions = services.suggestions,
              .hubActions = m_parts->hubActions(),
          },
          [this] { return routeSituation(); }))
    , m_gateModel(std::make_unique<DriverGateModel>(m_parts->gates()))
    , m_chromePrefs(DriverChromePrefs::load(services.engine.preferences, m_parts->driverId()))
{
    connectParts();
}

// Cuts only the connections that lead out of this object. The members are destroyed after this
// body, and their signals may still arrive here in the meantime.
DriverScreenController::~DriverScreenController()
{
    // What the parts tell on their way out reaches no one.
    disconnect(this, nullptr, nullptr, nullptr);
}

void DriverScreenController::connectParts()
{
    DriverScreenParts *const parts = m_parts.get();
    connect(parts, &DriverScreenParts::changed, this, &DriverScreenController::changed);
    connect(parts, &DriverScreenParts::reloaded, this, &DriverScreenController::reloaded);
    connect(parts, &DriverScreenParts::reloadFailed, this, &DriverScreenController::reloadFailed);
    connect(parts, &DriverScreenParts::trackingAnnounced, this,
            &DriverScreenController::trackingAnnounced);
    connect(&parts->ticker(), &DriverTicker::ticked, this, &DriverScreenController::ticked);
    connect(&parts->rig(), &RigControls::tripNeeded, this, &DriverScreenController::tripNeeded);
    connect(&parts->rig().context(), &RigContext::scanFilled, this,
            &DriverScreenController::scanFilled);
    connect(&parts->corrections(), &CrossingCorrections::entryUndone, this,
            &DriverScreenController::entryUndone);
    connect(&parts->autoCrossings(), &AutoCrossingHandler::crossingNoticeShown, this,
            &DriverScreenController::crossingNoticeShown);
    connect(&parts->autoCrossings(), &AutoCrossingHandler::gateRoleAsked, this,
            &DriverScreenController::gateRoleAsked);
}

const AuthSession &DriverScreenController::session() const
{
    return m_parts->session();
}

const QString &DriverScreenController::driverId() const
{
    return m_parts->driverId();
}

const QString &DriverScreenController::activeCompanyId() const
{
    return m_parts->activeCompanyId();
}

const QStringList &DriverScreenController::shiftCompanyIds() const
{
    return m_parts->shiftCompanyIds();
}

bool DriverScreenController::busy() const
{
    return m_parts->busy();
}

QString DriverScreenController::title() const
{
    // A name of spaces only counts as none: with the driver id 123 the title is then "+123". The
    // title property is CONSTANT, so a binding does not read it again after changed().
    const QString name = session().name().trimmed();
    return name.isEmpty() ? u"+"_s + driverId() : name;
}

bool DriverScreenController::shiftActive() const
{
    return m_parts->scene().shiftActive;
}

// This is the live scene and not a copy: a caller that needs a value as it was before an action
// has to copy it first.
const ShiftScene &DriverScreenController::scene() const
{
    return m_parts->scene();
}

bool DriverScreenController::trackingActive() const
{
    return m_parts->geofence().isTracking();
}

std::optional<LiveDriverStatus> DriverScreenController::tripStatus() const
{
    return m_parts->trip().status();
}

int DriverScreenController::pendingCount() const
{
    return m_parts->pendingPosts().count();
}

QList<ShiftMenu::Entry> DriverScreenController::shiftMenu() const
{
    // A closed shift whose close still writes behind the screen is not started again meanwhile.
    if (busy() || m_parts->shiftCloser().finishing())
        return {};
    return ShiftMenu::entries(shiftActive(), m_parts->breaks().shownRunning());
}

// The values must match those of the menu's entries; an unknown one does nothing. Both pause
// values lead to the same toggle, which is not told which of them was chosen.
void DriverScreenController::chooseShiftMenuEntry(const QString &value)
{
    if (value == u"start")
        startShift();
    else if (value == u"finish")
        finishShift();
    else if (value == u"pause_start" || value == u"pause_end")
        togglePause();
}

void DriverScreenController::startShift()
{
    // The result is dropped, as in finishShift() and togglePause(), so the caller learns nothing
    // about the outcome from the call itself.
    std::ignore = m_parts->shiftFlow().startShift();
}

void DriverScreenController::finishShift()
{
    std::ignore = m_parts->shiftCloser().finishShift();
}

void DriverScreenController::togglePause()
{
    std::ignore = m_parts->breaks().toggle();
}

void DriverScreenController::applicationActivated()
{
    // Whether the shift is open is not checked here; that is left to the shift flow.
    std::ignore = m_parts->shiftFlow().ensureGeofenceRunning();
}

void DriverScreenController::softReload()
{
    m_parts->softReload();
}

void DriverScreenController::toggleTrip()
{
    // The trip's state at the moment of the call decides, not what the tile showed when it was
    // drawn.
    m_parts->startTripAction(m_parts->trip().isTripOpen() ? TripAction::finishTrip
                                                          : TripAction::shiftStart);
}

void DriverScreenController::startVehicleTileAction(VehicleTileAction action)
{
    m_parts->startVehicleTileAction(action);
}

void DriverScreenController::applyCargoScan(const CargoOcrMultiResult &scan)
{
    m_parts->rig().context().applyCargoScan(scan);
}

void DriverScreenController::undoLastAction()
{
    m_parts->undoLastAction();
}

void DriverScreenController::redoLastAction()
{
    m_parts->redoLastAction();
}

void DriverScreenController::reportTrafficJam()
{
    m_parts->trafficJams().startReport();
}

void DriverScreenController::chooseHubAction(LocationHubAction action)
{
    m_parts->hubActions().handle(action);
}

void DriverScreenController::reportCrossingMistake(const CrossingNotice &notice)
{
    m_parts->autoCrossings().markFalseAutoTrigger(notice.event);
}

void DriverScreenController::answerGateRole(std::optional<GateDirection> answer)
{
    m_parts->autoCrossings().answerGateRole(answer);
}

bool DriverScreenController::crossingQuestionOpen() const
{
    return m_parts->followUps().questionOpen();
}

QList<LocationFirm> DriverScreenController::placeFirms() const
{
    return m_parts->followUps().locationFirms();
}

void DriverScreenController::setPrompts(DriverPrompts *prompts, RigDialogPrompts *rigDialogs,
                                        RigPrompts *rigQuestions)
{
    // The pointers are passed on as they come, null included, and this object takes no ownership
    // of them.
    m_parts->setPrompts(prompts);
    m_parts->setRigPrompts(rigDialogs, rigQuestions);
}

// A const method can hand out a changeable part because the controller's constness ends at the
// unique_ptr.
LocationAliasCloudSync &DriverScreenController::aliasSync() const
{
    return m_parts->aliasSync();
}

QString DriverScreenController::truckReportLine() const
{
    return m_parts->truckReportLine();
}

QString DriverScreenController::chassisReportLine() const
{
    return m_parts->chassisReportLine();
}

CmrCaptureRequest DriverScreenController::cmrCaptureRequest() const
{
    return m_parts->cmrCaptureRequest();
}

bool DriverScreenController::setChromePrefs(const DriverChromePrefs &prefs)
{
    // The new order is taken and shown before it is stored, so it stays in use for this session
    // even when the store refuses it. An unchanged order raises no changed() but is still saved,
    // which lets a caller try a refused save again with the same value.
    if (prefs != m_chromePrefs) {
        m_chromePrefs = prefs;
        Q_EMIT changed();
    }
    const bool stored = m_chromePrefs.save(m_parts->services().engine.preferences, driverId());
    if (!stored)
        qCWarning(lcDriver).noquote()
            << u"[Driver] the order of the control tiles was not stored"_s;
    return stored;
}

DriverChromeState DriverScreenController::chromeState() const
{
    // The pause flag comes from the same shownRunning() that shiftMenu() uses, so the tile and its
    // menu agree on whether a pause runs.
    const BreakController &breaks = m_parts->breaks();
    const DriverUndoRedo &undoRedo = m_parts->undoRedo();
    return {
        .shiftOpen = shiftActive(),
        .paused = breaks.shownRunning(),
        .pauseMinutes = breaks.pauses().billableExcludedMinutes(),
        .canUndo = undoRedo.canUndo(),
        .canRedo = undoRedo.canRedo(),
        .undoCount = undoRedo.stack().undoDepth(),
        .redoCount = undoRedo.stack().redoDepth(),
        .screenBusy = busy(),
        .tripActive = m_parts->trip().isTripOpen(),
    };
}

DriverStatusBarInput DriverScreenController::statusBarInput() const
{
    const TripController &trip = m_parts->trip();
    const ShiftScene &scene = m_parts->scene();
    // Before the first live status a default one stands in, so the rig texts below need no case of
    // their own and still get the scene's numbers as the second choice.
    const LiveDriverStatus status = trip.status().value_or(LiveDriverStatus{});
    // A closed shift is no drive, however the last crossing left the road segment; the time
    // inside a place stays shown.
    const bool onRoad = m_parts->gates().chipShowsOnRoad();
    // With the chip on the road and the shift closed this is true, and the bar gets neither the
    // road flag nor a time. With the shift open it gets both. With the chip off the road it is
    // false, so the time is passed on even after the shift is closed.
    const bool roadShownClosed = onRoad && !scene.shiftActive;
    DriverStatusBarInput input{
        .shiftOpen = scene.shiftActive,
        .tripActive = trip.isTripOpen(),
        .tripState = trip.tripState(),
        .truckText = formatPair(preferCargo(status.rig.truck.plate, scene.rig.truck.plate),
                                preferCargo(status.rig.truck.internal, scene.rig.truck.internal)),
        .chassisText
        = formatPair(preferCargo(status.rig.chassis.plate, scene.rig.chassis.plate),
                     preferCargo(status.rig.chassis.internal, scene.rig.chassis.internal)),
        .containerText = preferCargo(status.rig.container.number, scene.rig.container.number),
        .elapsedLabel = roadShownClosed ? std::nullopt : terminalElapsedLabel(),
        .onRoad = onRoad && !roadShownClosed,
        .pendingPosts = pendingCount(),
    };
    // With the shift closed the counts and the rig menus keep the defaults of the input struct.
    if (scene.shiftActive) {
        // Today's counts as the ticker last read them; zero before its first count.
        const DayTripCounters counted
            = m_parts->dayCounters().counters().value_or(DayTripCounters{});
        input.tripsCount = counted.trips;
        input.containersCount = counted.containers;
        input.rigMenus = true;
    }
    return input;
}

DriverContextMapInput DriverScreenController::contextMapInput() const
{
    const std::optional<LiveDriverStatus> &status = m_parts->trip().status();
    const ShiftScene &scene = m_parts->scene();
    // Only raw facts are collected here; mapInput() chooses among them with the engine's pins and
    // the place rules. The inside point needs both coordinates, so half a pair counts as no point.
    const DriverContextMapSources sources{
        .statusCoordinates = status ? status->coordinates : QString(),
        .inside = m_parts->inside(),
        .lastGateLocation = m_parts->gates().lastGateLocation(),
        .insidePoint = scene.insideLat && scene.insideLng
            ? GeoPoint::fromDegrees(*scene.insideLat, *scene.insideLng)
            : std::nullopt,
        .destinationName = scene.destinationName,
        .destinationKey = scene.destinationKey,
        .plannedStops = m_parts->route().stops(),
    };
    return sources.mapInput(m_parts->geofence().gates(), m_parts->services().engine.places);
}

LocationHubInput DriverScreenController::locationHubInput() const
{
    const GateActionsController &gates = m_parts->gates();
    const TripController &trip = m_parts->trip();
    // Read once, so that the zone label and the hub's own phase come from the same value.
    const TerminalPhase phase = gates.terminalPhase();
    const DriverZoneFacts zone{
        .lastGateAction = gates.lastDirection(),
        .phase = phase,
        .chipShowsOnRoad = gates.chipShowsOnRoad(),
        .tripState = trip.tripState(),
        .shiftOpen = shiftActive(),
        .tripOpen = trip.isTripOpen(),
    };
    // The company's times of the day as the last count read them; before the first count the
    // estimate takes its defaults.
    const FleetDayTimes dayTimes(m_parts->dayCounters().timers().value_or(FleetDayTimerTotals{}),
                                 m_parts->services().engine.places);
    const QDateTime now = m_parts->services().engine.clock.now();
    // The current type comes from the scene state, since the scene itself does not hold it. The
    // other fields are filled even when the hub is not visible, but the estimate is none with the
    // shift closed.
    return {.visible = shiftActive(),
            .headingName = m_parts->scene().destinationName,
            .headingType = m_parts->route().destinationType(),
            .currentType = m_parts->sceneState().place().currentType,
            .plannedStops = m_parts->route().stops(),
            .phase = phase,
            .zoneLabel = driverZoneLabel(zone),
            .etaMinutes = routeDisplay().etaMinutes(dayTimes, now, entryPositions())};
}

// The hub's estimate and the navigation action both start from this snapshot, so they follow the
// same stops and destination. The inside point goes through place(), which gives none unless both
// coordinates are known.
DriverRouteDisplay DriverScreenController::routeDisplay() const
{
    const GateActionsController &gates = m_parts->gates();
    const ShiftScene &scene = m_parts->scene();
    return {
        .shiftOpen = scene.shiftActive,
        .inside = m_parts->inside(),
        .lastGateLocation = gates.lastGateLocation(),
        .insidePoint = m_parts->sceneState().place().inside,
        .destinationName = scene.destinationName,
        .destinationKey = scene.destinationKey,
        .stops = m_parts->route().stops(),
        .terminalStartedAt = gates.terminalStartedAt(),
        .onRoadStartedAt = gates.onRoadStartedAt(),
        .driverPoint = m_parts->geofence().lastFix(),
    };
}

DriverRouteDisplay::EntryPosition DriverScreenController::entryPositions() const
{
    // The function captures the engine and not this object, and must not be called once the parts
    // are gone. The key is looked up at each call, so pins reloaded after the function was made
    // are taken into account.
    const CorvaneGeofenceService *const engine = &m_parts->geofence();
    return [engine](const QString &key) { return engine->entryCoordsForLocationKey(key); };
}

std::optional<NavigationTarget> DriverScreenController::navigationTarget() const
{
    // DriverRouteModel::navigationTarget() ends here too, by way of routeSituation().
    return routeDisplay().navigationTarget(entryPositions(), m_parts->services().engine.places);
}

// Runs each time the route model reads its situation, whichever field it needs, so the work here
// is repeated often. It must not call a route model method that reads the situation, such as
// shiftActive(), because that would call back into this one without end.
DriverRouteModel::Situation DriverScreenController::routeSituation() const
{
    return {
        .shiftActive = shiftActive(),
        .companyId = activeCompanyId(),
        .driverId = driverId(),
        .destinationName = m_parts->scene().destinationName,
        .navigationTarget = navigationTarget(),
    };
}

std::optional<QString> DriverScreenController::engineInsidePlace() const
{
    // Asks the engine for its own anchor and not the scene or the last gate action, which keep the
    // place separately.
    const CorvaneGeofenceService &engine = m_parts->geofence();
    if (!engine.hasInsideAnchor())
        return std::nullopt;
    return engine.insideDisplayName();
}

std::optional<QString> DriverScreenController::terminalElapsedLabel() const
{
    const GateActionsController &gates = m_parts->gates();
    const bool onRoad = gates.chipShowsOnRoad();
    // Inside a place with no known start there is nothing to count from, so no label is shown. On
    // the road this check is passed over, and chipElapsed() decides whether there is a time.
    if (!onRoad && m_parts->inside() && !gates.terminalStartedAt())
        return std::nullopt;
    const std::optional<std::chrono::milliseconds> elapsed
        = gates.chipElapsed(m_parts->terminalBreakTime());
    if (!elapsed)
        return std::nullopt;
    return formatElapsedDuration(*elapsed);
}

QString DriverScreenController::formatElapsedDuration(std::chrono::milliseconds elapsed)
{
    using namespace std::chrono;
    // A negative time, as after the clock was set back, counts as zero. The cast cuts off the
    // seconds: 59,999 ms gives 0 minutes and 60,000 ms gives 1.
    const auto whole = duration_cast<minutes>(std::max(elapsed, milliseconds::zero()));
    // The type is written in full because the variable's own name already hides the hours type
    // within its initializer.
    const auto hours = duration_cast<std::chrono::hours>(whole);
    // The minutes left after the whole hours: 7,500,000 ms is 125 minutes, so 2 hours and 5
    // minutes. Hours are not turned into days, so 1,500 minutes gives 25 hours and 0 minutes.
    const qint64 m = (whole - hours).count();
    // Under an hour only the minutes are shown, and zero still gives a text and not an empty
    // label.
    if (hours.count() == 0)
        return S::fmt(u"elapsed_m"_s, {{u"m"_s, m}}, u"{m} хв"_s);
    return S::fmt(u"elapsed_hm"_s, {{u"h"_s, qint64(hours.count())}, {u"m"_s, m}}, u"{h}г {m}хв"_s);
}
