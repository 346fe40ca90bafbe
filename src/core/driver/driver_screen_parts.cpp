/*
 * Builds and wires the working parts behind one driver screen: gates, trip, shift, route, breaks,
 * rig, crossings and reports. The parts share m_scene, the active company and the engine's
 * services, and they read changing values through lambdas that ask the screen at the moment of
 * use. Changes in the parts are gathered into one changed() signal. The constructor builds the
 * parts in dependency order, then starts the shift bootstrap, the replay of pending posts and the
 * ticker; after that, control arrives from the ticker, from signals and from the thin start, undo
 * and redo methods.
 */
#include "driver_screen_parts.h"

#include "auto_crossing_handler.h"
#include "break_controller.h"
#include "core/cmr/cmr_capture_request.h"
#include "core/company/driver_logistics_switch.h"
#include "core/company/logistics_companies.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/models/gates/gate_direction.h"
#include "core/place_services/location_alias_cloud_sync.h"
#include "core/platform/clock.h"
#include "core/reports/rig_number_text.h"
#include "core/trips/trip_controller.h"
#include "crossing_corrections.h"
#include "crossing_follow_ups.h"
#include "crossing_step_runner.h"
#include "crossing_undo_steps.h"
#include "day_counters_refresher.h"
#include "driver_busy_state.h"
#include "driver_reports.h"
#include "driver_scene_state.h"
#include "driver_ticker.h"
#include "driver_undo_redo.h"
#include "fleet_report_sender.h"
#include "gate_extras_menus.h"
#include "gate_pin_moderation.h"
#include "location_hub_dispatcher.h"
#include "manual_gate_actions.h"
#include "owner_switch_poll.h"
#include "pending_posts.h"
#include "planned_route_controller.h"
#include "queue_arrival.h"
#include "rig_controls.h"
#include "services/backend/data_sender.h"
#include "shift_closer.h"
#include "terminal_dwell_check.h"
#include "terminal_stage_marker.h"
#include "traffic_jam_reporter.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The entry the undo stack takes back, as the correction restores its on-road segment.
std::optional<AutoCrossingRecord> undoneEntryOf(const std::optional<DriverActionRecord> &record)
{
    // No record gives no entry, so the correction is still called but without an on-road segment.
    // With a record, entry is fixed to true, because this is used just for taking back a gate
    // entry.
    if (!record)
        return std::nullopt;
    return AutoCrossingRecord{.entry = true,
                              .gateId = record->gateId,
                              .gateRole = record->gateRole,
                              .lat = record->lat,
                              .lng = record->lng,
                              .onRoadStartedAt = record->onRoadStartedAt,
                              .onRoadFrom = record->onRoadFromLocation};
}

} // namespace

// Members are initialised in the order the header declares them, not in the order of this list.
// m_geofence, m_gates, m_trip, m_liveStatus and m_eventLog must therefore stay declared before the
// parts that dereference them, and m_session before the company fields, since the session argument
// has been moved from by then. The lambdas are exempt: they capture this and look the members up
// when called. liveStatusInputs(), for one, needs m_rig, which is built much later, so no live
// status may be pushed until the build steps below are through.
DriverScreenParts::DriverScreenParts(AuthSession session, Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_services(services)
    , m_activeCompanyId(m_session.companyId())
    , m_shiftCompanyIds{m_session.companyId().trimmed().toLower()}
    , m_geofence(std::make_unique<CorvaneGeofenceService>(services.engine))
    , m_gates(std::make_unique<GateActionsController>(GateActionsController::Services{
          *m_geofence, services.engine.clock, services.engine.places}))
    , m_trip(std::make_unique<TripController>(
          TripController::Services{services.engine.sender, services.engine.positions,
                                   services.engine.preferences, services.engine.clock}))
    , m_liveStatus(std::make_unique<LiveStatusPusher>(
          LiveStatusPusher::Services{*m_trip, services.engine.sender, services.engine.geocoding,
                                     services.engine.positions, services.engine.clock,
                                     services.engine.places},
          [this] { return liveStatusInputs(); }))
    , m_eventLog(
          std::make_unique<DriverEventLog>(services.engine.sender, [this] { return logStamp(); }))
    , m_logistics(std::make_unique<DriverLogisticsSwitch>(
          services.engine.sender, services.engine.clock, LogisticsCompanies(services.endpoint)))
    , m_breaks(std::make_unique<BreakController>(
          BreakController::Services{*m_liveStatus, *m_trip, *m_eventLog, services.engine.positions,
                                    services.engine.clock},
          [this] {
              // Read afresh at each call, so the breaks see the current shift flag and gate
              // without being told of changes.
              return BreakController::Situation{m_scene.shiftActive, m_gates->lastGateLocation()};
          }))
    , m_busy(
          std::make_unique<DriverBusyState>(services.engine.clock, [this] { return logStamp(); }))
    , m_pendingPosts(std::make_unique<PendingPosts>(services.queue))
    , m_reports(std::make_unique<DriverReports>(
          DriverReports::Services{services.engine.sender, services.engine.preferences,
                                  services.engine.clock, services.engine.places, services.messenger,
                                  services.locale, services.reportDispatch},
          driverId(), [this] {
              // The daily report gets the active company as its sender but also the list of
              // companies driven for in this shift, so a switch of company midway does not lose
              // the earlier one. Both are read when the report is made, not when this part is
              // built.
              return DailyReportService::Request{
                  {m_activeCompanyId, m_session.name().trimmed(), driverId()}, m_shiftCompanyIds};
          }))
{
    // These parts have no listeners of their own outside; their changes are passed on as the
    // screen's single changed() signal, and a listener reads the new values back from the parts.
    connect(m_busy.get(), &DriverBusyState::changed, this, &DriverScreenParts::changed);
    connect(m_pendingPosts.get(), &PendingPosts::changed, this, &DriverScreenParts::changed);
    connect(m_breaks.get(), &BreakController::changed, this, &DriverScreenParts::changed);
    // A gate change may leave the driver inside with no terminal clock running. The check is
    // queued rather than made here, so the gate controller finishes telling its change before it
    // is altered again.
    connect(m_gates.get(), &GateActionsController::changed, this, [this] {
        startTerminalClockSoon();
        Q_EMIT changed();
    });
    connect(m_trip.get(), &TripController::statusChanged, this, &DriverScreenParts::changed);
    connect(m_trip.get(), &TripController::tripChanged, this, &DriverScreenParts::changed);
    // Each part is built after the parts it holds; the crossing actions come last, over the
    // screen's state, the steps after a crossing and the undo stack.
    buildRoute();
    // The shift comes after the route because the scene state built next takes references to both.
    // The hooks given to the shift also reach parts that are built further down, which holds as
    // long as nothing calls a hook before bootstrap() runs.
    buildShift();
    m_sceneState = std::make_unique<DriverSceneState>(
        DriverSceneState::Parts{m_scene, *m_route, *m_shift, m_services.sounds});
    connect(m_sceneState.get(), &DriverSceneState::changed, this, &DriverScreenParts::changed);
    // Order matters from here: the rig controls and the crossing steps take *m_fleetReports, the
    // crossing steps also take *m_dayCounters, *m_followUps and *m_pinModeration, and the undo
    // steps take *m_undoRedo from the rig services. Moving a build call up would dereference an
    // empty pointer.
    buildFleetServices();
    buildCrossingWork();
    buildRigServices();
    buildCrossings();
    buildGateExtras();
    m_hubActions = std::make_unique<LocationHubDispatcher>(*m_gates, *m_manualGates, *m_corrections,
                                                           *m_pinModeration, *m_gateExtras);
    // The names merged on the other devices and the place names offered are read at every
    // start, with or without an open shift.
    launch(pullAliases());
    // Started and left, as every coroutine of the screen's parts started here: it runs on by
    // itself and stops with its owner.
    std::ignore = m_shift->bootstrap();
    startRefreshLocationSuggestions();
    m_pendingPosts->refresh();
    m_pendingPosts->startReplay();
    // Started last, since its steps dereference parts from nearly every build method above.
    m_ticker->start();
}

DriverScreenParts::~DriverScreenParts()
{
    // The gate controller's listeners go first, so that nothing it tells on its way out reaches
    // a half-destroyed screen state.
    m_gates->disconnect(this);
    // These calls cut the connections whose receiver is this object. Without them the links would
    // last until the QObject base is destroyed, which happens after the members are gone, so a
    // part emitting during its own destruction would still reach the screen. Connections between
    // two parts, such as trip to day counters, are not touched here; Qt drops them when either end
    // is destroyed. A new part that may emit while being destroyed belongs in this list.
    m_trip->disconnect(this);
    m_route->disconnect(this);
    m_shift->disconnect(this);
    m_closer->disconnect(this);
    m_breaks->disconnect(this);
}

// The host lambdas reach m_shift, which does not exist yet when the route is built. That is
// allowed because they run later, when the route has something to save or report; the constructor
// of the route must not call them.
void DriverScreenParts::buildRoute()
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    m_route = std::make_unique<PlannedRouteController>(
        PlannedRouteController::Services{engine.sender, *m_geofence, *m_trip, m_services.sounds,
                                         engine.places, engine.clock, engine.preferences},
        m_scene,
        PlannedRouteController::Host{
            .situation =
                [this] {
                    return PlannedRouteController::Situation{
                        .shiftOpen = m_scene.shiftActive,
                        .companyId = m_activeCompanyId,
                        .driverId = driverId(),
                        .lastGateLocation = m_gates->lastGateLocation(),
                        .pausedMinutes = m_breaks->pauses().billableExcludedMinutes(),
                        // The route finishes a trip right after the exit it stopped the clock at.
                        .terminalStartedAt = m_gates->lastVisitStartedAt(),
                    };
                },
            .persistGateState = [this] { m_shift->saveGateState(); },
            .sendTripReport
            = [this](TripReport report) { return m_reports->sendTripReport(std::move(report)); },
            .askAliasMerge = [this](QString name) { launch(askAliasMerge(std::move(name))); },
        });
    connect(m_route.get(), &PlannedRouteController::changed, this, &DriverScreenParts::changed);
}

void DriverScreenParts::buildShift()
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    // One bundle goes to both ShiftFlow and ShiftCloser, so they work on the same gates, trip,
    // live status and event log. The values are matched by position, so a field added to
    // ShiftServices must be added at the same place here.
    const ShiftServices shift{*m_geofence,   *m_gates,           *m_trip,
                              *m_liveStatus, *m_eventLog,        m_services.sounds,
                              engine.sender, engine.positions,   engine.geocoding,
                              engine.clock,  engine.preferences, engine.places};
    m_shift = std::make_unique<ShiftFlow>(
        shift, m_scene, [this] { return shiftDriver(); }, shiftHooks());
    // The closer takes a reference to the shift flow, so it is built second. Each of the two gets
    // its own set of hooks from shiftHooks(), and both sets lead back to this screen.
    m_closer = std::make_unique<ShiftCloser>(
        shift, *m_shift, m_scene, *m_logistics, [this] { return shiftDriver(); }, shiftHooks());
    connect(m_shift.get(), &ShiftFlow::changed, this, &DriverScreenParts::changed);
    connect(m_shift.get(), &ShiftFlow::trackingStarted, this,
            [this] { Q_EMIT trackingAnnounced(true); });
    connect(m_closer.get(), &ShiftCloser::changed, this, &DriverScreenParts::changed);
    connect(m_closer.get(), &ShiftCloser::trackingStopped, this, [this] {
        // m_followUps is built after this connection is made, so the closer must not emit
        // trackingStopped during construction. The prompted places are forgotten before the
        // announcement, so a directly connected listener already finds them cleared.
        m_followUps->forgetPromptedPlaces();
        Q_EMIT trackingAnnounced(false);
    });
    // Engine and closer are linked directly, with the closer as receiver, so a shift the engine
    // ends by its cap goes through the closer without passing this screen.
    connect(m_geofence.get(), &CorvaneGeofenceService::shiftClosedBySafetyCap, m_closer.get(),
            &ShiftCloser::closeAfterSafetyCap);
}

CrossingServices DriverScreenParts::crossingServices() const
{
    const CorvaneGeofenceService::Services &engine = m_services.engine;
    // Matched by position with the fields of CrossingServices, so the order here must follow the
    // struct.
    return {*m_geofence,      *m_gates,         *m_trip,
            *m_liveStatus,    *m_eventLog,      engine.sender,
            engine.positions, engine.geocoding, m_services.suggestions,
            engine.places,    engine.clock};
}

// Dereferences the step runner and the undo steps, so it may be called once buildCrossings() has
// made both. buildGateExtras() relies on this too.
CrossingHosts DriverScreenParts::crossingHosts() const
{
    return {*m_sceneState, *m_busy, *m_crossingSteps, *m_crossingUndo};
}

void DriverScreenParts::buildCrossings()
{
    m_crossingSteps = std::make_unique<CrossingStepRunner>(CrossingStepRunner::Parts{
        *m_route, *m_breaks, *m_followUps, *m_fleetReports, *m_dayCounters, *m_pinModeration});
    m_crossingUndo = std::make_unique<CrossingUndoSteps>(
        CrossingUndoSteps::Parts{*m_undoRedo, *m_route, *m_pinModeration});
    // Taken after the two lines above have filled m_crossingSteps and m_crossingUndo. The three
    // parts below share these hosts, so they see the same scene state and busy flag.
    const CrossingHosts hosts = crossingHosts();
    const CrossingServices services = crossingServices();
    m_autoCrossings = std::make_unique<AutoCrossingHandler>(services, hosts, driverId());
    m_manualGates = std::make_unique<ManualGateActions>(services, hosts, placeNameLists());
    // The corrections work through the automatic and the manual crossings, so both must exist
    // first.
    m_corrections = std::make_unique<CrossingCorrections>(
        CrossingCorrections::Services{services, *m_autoCrossings, *m_manualGates, *m_pinModeration,
                                      m_services.cmrTimes},
        hosts);
    // Closes a circle: the corrections need the undo steps through the hosts, and the undo steps
    // need the corrections. One side has to be set afterwards, so the undo steps must not be used
    // before this line.
    m_crossingUndo->setCorrections(m_corrections.get());
}

void DriverScreenParts::buildCrossingWork()
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    m_aliasSync
        = std::make_unique<LocationAliasCloudSync>(engine.sender, m_services.aliases, engine.clock);
    m_followUps = std::make_unique<CrossingFollowUps>(
        CrossingFollowUps::Services{*m_eventLog, engine.sender, *m_geofence, m_services.suggestions,
                                    m_services.aliases, m_services.cmrTimes, m_services.cmrDrafts,
                                    engine.places, engine.clock},
        [this] {
            // The status is optional. Without a trip the container number goes out as an empty
            // string, while the other fields still come from the screen, the route and the gates.
            const std::optional<LiveDriverStatus> trip = m_trip->status();
            return CrossingFollowUps::Situation{
                .shiftOpen = m_scene.shiftActive,
                .companyId = m_activeCompanyId,
                .driverPhone = driverId(),
                .plannedStops = m_route->stops(),
                .lastGateLocation = m_gates->lastGateLocation(),
                .destinationName = m_scene.destinationName,
                .terminalStartedAt = m_gates->terminalStartedAt(),
                .tripContainer = trip ? trip->rig.container.number : QString(),
            };
        });
    // Takes the scene state and the busy flag, but not the step runner or the undo steps, because
    // those two are built over this part. The roles come through a lambda, as m_session is
    // replaced when the company changes and a copy made here would go stale.
    m_pinModeration = std::make_unique<GatePinModeration>(
        GatePinModeration::Services{
            *m_geofence, *m_gates, engine.sender, engine.positions, engine.rejectedPins,
            engine.places,
            LocationRefinementFlow::Services{
                .backend = &engine.sender,
                .counters = LocationRefinementService(engine.preferences, engine.clock),
                .places = &m_services.places,
                .rejectedPins = &engine.rejectedPins,
            }},
        GatePinModeration::Hosts{*m_sceneState, *m_busy},
        [this] { return m_session.effectiveRoles(); });
    m_terminalStage = std::make_unique<TerminalStageMarker>(
        TerminalStageMarker::Services{*m_gates, *m_eventLog, engine.positions, *m_liveStatus,
                                      engine.places},
        [this] { return m_scene.rig.container.number; });
    // Forwarded as with the other parts; the container number above is read from the scene at the
    // time it is needed.
    connect(m_terminalStage.get(), &TerminalStageMarker::changed, this,
            &DriverScreenParts::changed);
}

void DriverScreenParts::buildFleetServices()
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    // The context is made anew for each request of the sender, so a report after a change of
    // company or rig carries the new values. The dwell check and the rig controls take this sender
    // by reference, hence its place at the top.
    m_fleetReports = std::make_unique<FleetReportSender>(m_reports->fleetSink(), engine.clock,
                                                         [this] { return fleetReportContext(); });
    // Break time comes in as a function because it grows while the terminal visit lasts; a value
    // taken here would stay at its starting amount.
    m_dwellCheck = std::make_unique<TerminalDwellCheck>(
        TerminalDwellCheck::Services{*m_gates, engine.preferences, engine.clock, *m_fleetReports},
        driverId(), [this] { return terminalBreakTime(); });
    m_dayCounters = std::make_unique<DayCountersRefresher>(
        DayCountersRefresher::Services{engine.sender, engine.sender, engine.clock, engine.places},
        [this] {
            return DayCountersRefresher::Inputs{m_scene.shiftActive, m_activeCompanyId, driverId()};
        },
        [this] { return m_trip->actionRowsWritten(); });
    connect(m_dayCounters.get(), &DayCountersRefresher::changed, this, &DriverScreenParts::changed);
    // A trip finished shows in the day's count at once, as the reports count it.
    connect(m_trip.get(), &TripController::tripChanged, m_dayCounters.get(), [this] {
        // tripChanged also comes while a trip is under way, so the count is read again just when
        // the shift is open and no trip is. With a trip still open, or after the shift has ended,
        // the signal is ignored here.
        if (m_scene.shiftActive && !m_trip->isTripOpen())
            m_dayCounters->startRefresh(true);
    });
    m_trafficJams = std::make_unique<TrafficJamReporter>(
        TrafficJamReporter::Services{engine.sender, engine.sender, engine.positions, engine.clock,
                                     engine.places, *m_trip, *m_liveStatus},
        [this] {
            return TrafficJamReporter::Inputs{.shiftOpen = m_scene.shiftActive,
                                              .companyId = m_activeCompanyId,
                                              .driverId = driverId(),
                                              .lastGateLocation = m_gates->lastGateLocation(),
                                              .destinationName = m_scene.destinationName};
        });
    connect(m_trafficJams.get(), &TrafficJamReporter::changed, this, &DriverScreenParts::changed);
    m_ownerSwitch = std::make_unique<OwnerSwitchPoll>(
        engine.sender, LogisticsCompanies(m_services.endpoint), [this] {
            return OwnerSwitchPoll::Inputs{m_scene.shiftActive, m_activeCompanyId,
                                           m_session.linkedGroups(), driverId()};
        });
    // A switch found by the poll changes the company in place; the shift and the trip go on, see
    // continueInCompany().
    connect(m_ownerSwitch.get(), &OwnerSwitchPoll::switched, this,
            &DriverScreenParts::continueInCompany);
    m_ticker = std::make_unique<DriverTicker>(
        engine.clock,
        DriverTicker::Steps{
            .checkTerminalDwell = [this] { m_dwellCheck->check(); },
            .replayPendingPosts = [this] { m_pendingPosts->replay(); },
            .keepPositionPipelineAlive = [this] { m_geofence->ensureGpsTickerAlive(); },
            .reloadPlannedStops = [this] { m_route->startLoad(true); },
            .shiftOpen = [this] { return m_scene.shiftActive; },
            .engineTracking = [this] { return m_geofence->isTracking(); },
            .ensureGeofenceRunning = [this] { std::ignore = m_shift->ensureGeofenceRunning(); },
            .pushLiveStatus = [this] { m_liveStatus->startPush(m_geofence->lastFix(), true); },
            .pollOwnerSwitch = [this] { m_ownerSwitch->startPoll(); },
            .inside = [this] { return inside(); },
            .persistGateState = [this] { m_shift->saveGateState(); },
            .reloadGates = [this] { launch(reloadGatePins()); },
            .askAboutExpiredJams = [this] { m_trafficJams->startAskAboutExpired(); },
            .refreshDayCounters = [this] { m_dayCounters->startRefresh(); },
        });
}

void DriverScreenParts::buildGateExtras()
{
    // Needs *m_manualGates and the crossing hosts, so this runs after buildCrossings(). The menus
    // then take the queue arrival by reference.
    m_queueArrival = std::make_unique<QueueArrival>(
        QueueArrival::Services{crossingServices(), *m_fleetReports, *m_manualGates},
        crossingHosts(), placeNameLists());
    m_gateExtras = std::make_unique<GateExtrasMenus>(GateExtrasMenus::Hosts{*m_sceneState, *m_busy},
                                                     *m_queueArrival, *m_pinModeration);
}

void DriverScreenParts::buildRigServices()
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    m_rig = std::make_unique<RigControls>(
        RigContext::Services{*m_trip, engine.sender, engine.positions, engine.preferences,
                             engine.clock, engine.places, m_services.sounds, *m_fleetReports,
                             *m_eventLog},
        m_scene,
        RigContext::Host{
            .situation =
                [this] {
                    // The gate controller's last direction and the engine's own inside anchor are
                    // passed side by side, because they come from different sources and can
                    // differ. The rig controls get both rather than one merged answer.
                    return RigContext::Situation{
                        .shiftOpen = m_scene.shiftActive,
                        .companyId = m_activeCompanyId,
                        .driverId = driverId(),
                        .lastGateAction = m_gates->lastDirection(),
                        .lastGateLocation = m_gates->lastGateLocation(),
                        .engineInside = m_geofence->hasInsideAnchor(),
                        .engineInsideName = m_geofence->insideDisplayName(),
                        .terminalStartedAt = m_gates->terminalStartedAt(),
                        .pausedMinutes = m_breaks->pauses().billableExcludedMinutes(),
                    };
                },
            .setSendingLog = [this](bool sending) { m_busy->setSendingLog(sending); },
            .persistLocalState = [this] { m_shift->saveLocalState(); },
            .pushLiveStatus = [this] { m_liveStatus->startPush(); },
            .startTerminalClock
            = [this] { m_gates->ensureTerminalClock(m_services.engine.clock.now()); },
            .refreshDayCounters = [this](bool force) { m_dayCounters->startRefresh(force); },
            .recordAction =
                [this](DriverActionRecord record, std::optional<QString> placeName) {
                    // m_undoRedo is created just below and itself needs the chassis and container
                    // parts of m_rig, so the link back from the rig has to be a lambda resolved at
                    // call time.
                    m_undoRedo->record(std::move(record), std::move(placeName));
                },
            .sendTripReport
            = [this](TripReport report) { return m_reports->sendTripReport(std::move(report)); },
            .refresh = [this] { Q_EMIT changed(); },
        });
    m_undoRedo = std::make_unique<DriverUndoRedo>(
        m_rig->chassis(), m_rig->containers(), engine.clock,
        DriverUndoRedo::GateSteps{
            .undoEntry =
                [this](const std::optional<DriverActionRecord> &record) {
                    return m_corrections->undoFalseAutoIn(true, undoneEntryOf(record));
                },
            .undoExit = [this] { return m_corrections->restoreStillInsideCorrection(true); },
            .fadePin =
                [this](PinRelevanceFade fade) {
                    return m_pinModeration->fadePinRelevance(std::move(fade));
                },
            .manualGate
            = [this](GateDirection direction,
                     bool correction) { return m_manualGates->record(direction, correction); },
        },
        [this] {
            // Asked when an undo or redo is considered, so a log being sent or a shift that has
            // just closed counts at that moment.
            return DriverUndoRedo::Situation{
                .shiftOpen = m_scene.shiftActive,
                .busy = busy(),
                .lastGateAction = m_gates->lastDirection(),
                .lastGateLocation = m_gates->lastGateLocation(),
            };
        });
    connect(m_undoRedo.get(), &DriverUndoRedo::changed, this, &DriverScreenParts::changed);
}

void DriverScreenParts::setRigPrompts(RigDialogPrompts *dialogs, RigPrompts *questions)
{
    m_rig->setPrompts(dialogs, questions);
}

// The returned task is dropped and the call comes back before the action is done. The outcome
// shows through changed(), so a caller must not read the trip right after this and expect the new
// state.
void DriverScreenParts::startTripAction(TripAction action)
{
    std::ignore = m_rig->handleTripAction(action);
}

void DriverScreenParts::startVehicleTileAction(VehicleTileAction action)
{
    std::ignore = m_rig->handleVehicleTileAction(action);
}

void DriverScreenParts::undoLastAction()
{
    std::ignore = m_undoRedo->undo();
}

void DriverScreenParts::redoLastAction()
{
    std::ignore = m_undoRedo->redo();
}

// Hands the same pointer to the eight parts that ask the driver something. Nothing is kept here,
// so a part added later that asks questions needs its own line, and the pointer has to be set
// again for it.
void DriverScreenParts::setPrompts(DriverPrompts *prompts)
{
    m_queueArrival->setPrompts(prompts);
    m_gateExtras->setPrompts(prompts);
    m_followUps->setPrompts(prompts);
    m_pinModeration->setPrompts(prompts);
    m_corrections->setPrompts(prompts);
    m_trafficJams->setPrompts(prompts);
    m_ownerSwitch->setPrompts(prompts);
    m_manualGates->setPrompts(prompts);
}

// Plate and internal number joined for reports: plate "AB123" and internal "T7" give "AB123 / T7".
// The separator stays when a side is empty, so an empty truck gives " / " and not an empty text.
QString DriverScreenParts::truckReportLine() const
{
    return m_scene.rig.truck.plate + u" / "_s + m_scene.rig.truck.internal;
}

QString DriverScreenParts::chassisReportLine() const
{
    return m_scene.rig.chassis.plate + u" / "_s + m_scene.rig.chassis.internal;
}

CmrCaptureRequest DriverScreenParts::cmrCaptureRequest() const
{
    // The plate details are held by the rig's context, while the rig itself comes from the scene
    // and the trip number from the trip controller. The request is a snapshot; changes made after
    // the call do not reach it.
    const ContainerPlateDetails &plate = m_rig->context().containerDetails();
    return {
        .liveStatus = m_trip->status(),
        .tripId = m_trip->tripIdText(),
        .rig = m_scene.rig,
        .container = {.containerType = plate.containerType,
                      .tareKg = plate.tareKg,
                      .maxGrossKg = plate.maxGrossKg,
                      .payloadKg = plate.payloadKg,
                      .cubatureM3 = plate.volumeM3},
        .tookContainerAt = plate.pickedUpAt,
    };
}

// Inside means that the last recorded gate direction is in; any other state counts as outside.
// This is the gate controller's view, and the engine's inside anchor is not consulted.
bool DriverScreenParts::inside() const
{
    return m_gates->lastDirection() == GateDirection::in;
}

bool DriverScreenParts::busy() const
{
    return m_busy->isSendingLog();
}

FleetReportContext DriverScreenParts::fleetReportContext() const
{
    // With no trip status an empty one stands in, so its container and seal numbers are empty and
    // the scene's values are what is left to report. This keeps a report possible between trips.
    const LiveDriverStatus shell = m_trip->status().value_or(LiveDriverStatus{});
    return {
        .companyId = m_activeCompanyId,
        .driverId = driverId(),
        .driverName = m_session.name().trimmed(),
        .lastGateLocation = m_gates->lastGateLocation(),
        .trucks = truckReportLine(),
        .chassis = chassisReportLine(),
        .containers
        = RigNumberText::preferCargo(m_scene.rig.container.allValues(), shell.rig.container.number),
        .seals = RigNumberText::preferCargo(m_scene.rig.seal.allValues(), shell.rig.seal.number),
    };
}

std::chrono::milliseconds DriverScreenParts::terminalBreakTime() const
{
    return m_breaks->pauses().billableExcluded();
}

// Moves an open shift to another company without closing it. The active company is set first,
// because the lambdas given to the parts read it as soon as one of the calls below makes them
// look.
void DriverScreenParts::continueInCompany(const QString &companyId)
{
    m_activeCompanyId = companyId;
    // Keeps each id once: with the list at "a", a switch to "b" gives "a", "b", and a switch back
    // to "a" leaves the list as it is. The daily report reads this list.
    if (!m_shiftCompanyIds.contains(companyId))
        m_shiftCompanyIds.append(companyId);
    m_session = m_session.withContext({.companyId = companyId});
    // The live row, the trip's entries and the crossings are written for the new company.
    if (std::optional<LiveDriverStatus> shell = m_trip->status()) {
        // status() gives a copy, so the changed company takes effect only when the copy is set
        // back. Without a trip status there is nothing to rewrite.
        shell->companyId = companyId;
        m_trip->setStatus(shell);
    }
    m_geofence->continueShiftFor(companyId);
    Q_EMIT changed();
    // The engine must already have been moved to the new company when its pins are read again. The
    // read runs on by itself, so the live status below does not wait for it.
    launch(reloadGatePins());
    m_liveStatus->startPush();
}

LiveStatusInputs DriverScreenParts::liveStatusInputs() const
{
    return {
        .shiftOpen = m_scene.shiftActive,
        .companyId = m_activeCompanyId,
        .driverId = driverId(),
        .driverName = m_session.name().trimmed(),
        .rig = m_scene.rig,
        .containerDropLock = m_rig->containers().containerResurrectBlocked(),
        .breakRunning = m_breaks->running(),
        .inside = inside(),
        .lastGateLocation = m_gates->lastGateLocation(),
    };
}

ShiftDriver DriverScreenParts::shiftDriver() const
{
    // Put together at each call and not stored, so it follows a change of company. A session
    // without a cargo card gives an empty card number.
    return {
        .driverId = driverId(),
        .driverName = m_session.name().trimmed(),
        .companyId = m_activeCompanyId,
        .cardNumber = m_session.cargoCard() ? m_session.cargoCard()->cardNumber : QString(),
        .linkedGroups = m_session.linkedGroups(),
    };
}

DriverLogStamp DriverScreenParts::logStamp() const
{
    // Uses shiftDriver() for the identity, so log entries and shift records carry the same
    // company, driver and card.
    const ShiftDriver driver = shiftDriver();
    return {
        .companyId = driver.companyId,
        .driverId = driver.driverId,
        .truckNo = truckReportLine(),
        .chassisNo = chassisReportLine(),
        .cardNumber = driver.cardNumber,
    };
}

ShiftHooks DriverScreenParts::shiftHooks()
{
    // The hooks let the shift parts reach the fleet sender, the crossing steps and the day
    // counters, which are built after them. Each hook looks its part up when called, so this may
    // be evaluated early but the hooks may not be called until the parts exist.
    return {
        .sendFleetReport
        = [this](FleetReportRequest report) { return m_fleetReports->send(std::move(report)); },
        .logTransitEffect =
            [this](const TransitGateEffect &effect, const QString &coordinates) {
                m_crossingSteps->logTransitEffect(effect, coordinates);
            },
        .refreshLocationSuggestions = [this] { startRefreshLocationSuggestions(); },
        .refreshDayCounters = [this](bool force) { m_dayCounters->startRefresh(force); },
        .loadPlannedStops = [this] { return m_route->load(); },
        .syncDestinationFromRouteHead = [this] { m_route->syncDestinationFromRouteHead(); },
        .syncRouteAllowlist = [this] { m_route->syncRouteAllowlist(); },
        .sendShiftReports =
            [this](ShiftCloseResult closed) {
                return m_reports->sendShiftAndDailyReports(std::move(closed));
            },
    };
}

void DriverScreenParts::startTerminalClockSoon()
{
    // Queued, so it runs from the event loop after the current gate signal has been handled.
    // Setting the clock inside that signal could make the controller emit again from within its
    // own emission. Qt discards the queued call if the screen is destroyed first.
    QMetaObject::invokeMethod(this, &DriverScreenParts::startTerminalClockIfMissing,
                              Qt::QueuedConnection);
}

void DriverScreenParts::startTerminalClockIfMissing()
{
    // The state is checked here and not when the call was queued, as it may have changed in
    // between. Several gate changes in a row queue several calls; once the clock has a start time
    // the later ones do nothing, so a running clock is not restarted.
    if (inside() && !m_gates->terminalStartedAt() && !m_gates->chipShowsOnRoad())
        m_gates->ensureTerminalClock(m_services.engine.clock.now());
}

PlaceNameLists DriverScreenParts::placeNameLists()
{
    return {
        .firms = [this] { return m_followUps->locationFirms(); },
        .refresh = [this] { startRefreshLocationSuggestions(); },
    };
}

void DriverScreenParts::startRefreshLocationSuggestions()
{
    launch(refreshLocationSuggestions());
}

LaunchedTask DriverScreenParts::refreshLocationSuggestions()
{
    // The task is held in a local, which keeps it in this coroutine's frame for as long as it is
    // awaited. The coroutines below do the same.
    auto refreshing = m_followUps->refreshLocationSuggestions();
    const QStringList merged = co_await refreshing;
    Q_UNUSED(merged) // the dialogs read the suggestions service
}

void DriverScreenParts::softReload()
{
    launch(reload());
}

LaunchedTask DriverScreenParts::pullAliases()
{
    auto pulling = m_aliasSync->pullIntoRegistry();
    co_await pulling;
}

// The name is taken by value on purpose: a coroutine's by-value parameter lives in its frame,
// whereas a reference could outlive the caller's string once the coroutine is suspended.
LaunchedTask DriverScreenParts::askAliasMerge(QString name)
{
    auto asking = m_followUps->promptLocationAliasMerge(std::move(name));
    co_await asking;
}

LaunchedTask DriverScreenParts::reloadGatePins()
{
    auto gates = m_geofence->reloadGates();
    co_await gates;
}

// Reloads the screen's data one step after another: pins, planned stops, then day counters. A
// failed pin read does not stop the later steps; it is remembered and decides which of the two
// closing signals is sent.
LaunchedTask DriverScreenParts::reload()
{
    Q_EMIT changed();
    auto gates = m_geofence->reloadGates();
    co_await gates;
    // Read right after the pins' reload, since the awaits below let other work run and another pin
    // reload could replace the result.
    const bool gatesFailed = m_geofence->lastGatesReadFailed();
    auto stops = m_route->load();
    co_await stops;
    auto counting = m_dayCounters->refresh(true);
    co_await counting;
    // Started without waiting, so reloaded() can be sent before the names have arrived.
    launch(pullAliases());
    m_rig->context().syncFieldsFromStatus();
    // With the shift closed nothing is pushed. When it is open, the push follows the sync of the
    // rig's fields, so it is started with the refreshed values in place.
    if (m_scene.shiftActive)
        m_liveStatus->startPush();
    // The pins place the destination on the context map.
    Q_EMIT changed();
    m_pendingPosts->refresh();
    // The steps done stay done. The route tells its own failure; the pins' is the screen's.
    if (gatesFailed)
        Q_EMIT reloadFailed();
    else
        Q_EMIT reloaded();
}
