#include "driver_screen_controller.h"

#include "auto_crossing_handler.h"
#include "break_controller.h"
#include "core/cmr/cmr_draft_store.h"
#include "core/cmr/cmr_terminal_times_store.h"
#include "core/company/driver_logistics_switch.h"
#include "core/company/logistics_companies.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/s.h"
#include "core/place_services/location_alias_cloud_sync.h"
#include "core/place_services/location_refinement_flow.h"
#include "core/platform/app_paths.h"
#include "core/platform/clock.h"
#include "core/reports/daily_report_service.h"
#include "core/reports/report_dispatch_service.h"
#include "core/trips/day_times.h"
#include "core/trips/trip_controller.h"
#include "crossing_corrections.h"
#include "crossing_follow_ups.h"
#include "day_counters_refresher.h"
#include "driver_context_map_sources.h"
#include "driver_logging.h"
#include "driver_sound_service.h"
#include "driver_ticker.h"
#include "driver_undo_redo.h"
#include "driver_zone_label.h"
#include "fleet_report_sender.h"
#include "gate_extras_menus.h"
#include "gate_pin_moderation.h"
#include "location_hub_dispatcher.h"
#include "location_hub_view.h"
#include "manual_gate_actions.h"
#include "owner_switch_poll.h"
#include "planned_route_controller.h"
#include "queue_arrival.h"
#include "rig_actions.h"
#include "services/queued/queued_data_sender.h"
#include "shift_closer.h"
#include "terminal_dwell_check.h"
#include "terminal_stage_marker.h"
#include "traffic_jam_reporter.h"

#include <QDir>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The daily report files, in the program's own data folder.
QString dailyReportFolder()
{
    const QString folder = QDir(AppPaths::dataDir()).filePath(u"reports"_s);
    QDir().mkpath(folder);
    return folder;
}

// The entry the undo stack takes back, as the correction restores its on-road segment.
std::optional<AutoCrossingRecord> undoneEntryOf(const std::optional<DriverActionRecord> &record)
{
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

DriverScreenController::DriverScreenController(AuthSession session, Services services,
                                               QObject *parent)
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
    , m_autoCrossings(std::make_unique<AutoCrossingHandler>(
          AutoCrossingHandler::Services{*m_geofence, *m_gates, *m_trip, *m_liveStatus,
                                        services.engine.sender, services.engine.places,
                                        services.engine.clock},
          static_cast<AutoCrossingHost &>(*this), driverId()))
    , m_eventLog(
          std::make_unique<DriverEventLog>(services.engine.sender, [this] { return logStamp(); }))
    , m_logistics(std::make_unique<DriverLogisticsSwitch>(
          services.engine.sender, services.engine.clock, LogisticsCompanies(services.endpoint)))
    , m_breaks(std::make_unique<BreakController>(
          BreakController::Services{*m_liveStatus, *m_trip, *m_eventLog, services.engine.positions,
                                    services.engine.clock},
          [this] {
              return BreakController::Situation{m_scene.shiftActive, m_gates->lastGateLocation()};
          }))
    , m_sendingLogWatchdog(services.engine.clock.createTimer())
    , m_chromePrefs(DriverChromePrefs::load(services.engine.preferences, driverId()))
{
    buildRoute();
    const ShiftServices shift{*m_geofence,
                              *m_gates,
                              *m_trip,
                              *m_liveStatus,
                              *m_eventLog,
                              services.sounds,
                              services.engine.sender,
                              services.engine.positions,
                              services.engine.geocoding,
                              services.engine.clock,
                              services.engine.preferences,
                              services.engine.places};
    m_shift = std::make_unique<ShiftFlow>(
        shift, m_scene, [this] { return shiftDriver(); }, shiftHooks());
    m_closer = std::make_unique<ShiftCloser>(
        shift, *m_shift, m_scene, *m_logistics, [this] { return shiftDriver(); }, shiftHooks());
    connect(m_shift.get(), &ShiftFlow::changed, this, &DriverScreenController::changed);
    connect(m_shift.get(), &ShiftFlow::trackingStarted, this,
            [this] { Q_EMIT trackingAnnounced(true); });
    connect(m_closer.get(), &ShiftCloser::changed, this, &DriverScreenController::changed);
    connect(m_closer.get(), &ShiftCloser::trackingStopped, this, [this] {
        m_followUps->forgetPromptedPlaces();
        Q_EMIT trackingAnnounced(false);
    });
    connect(m_geofence.get(), &CorvaneGeofenceService::shiftClosedBySafetyCap, m_closer.get(),
            &ShiftCloser::closeAfterSafetyCap);
    connect(m_breaks.get(), &BreakController::changed, this, &DriverScreenController::changed);
    m_manualGates = std::make_unique<ManualGateActions>(
        ManualGateActions::Services{*m_geofence, *m_gates, *m_trip, *m_liveStatus, *m_eventLog,
                                    services.engine.sender, services.engine.positions,
                                    services.engine.geocoding, services.suggestions,
                                    services.engine.places, services.engine.clock},
        static_cast<ManualGateHost &>(*this));
    buildCrossingWork();
    m_sendingLogWatchdog->setSingleShot(true);
    connect(m_sendingLogWatchdog.get(), &ClockTimer::timeout, this, [this] {
        if (!m_sendingLog)
            return;
        qCDebug(lcDriver).noquote() << u"[Driver] R203 _isSendingLog watchdog force-clear"_s;
        setSendingLog(false);
    });
    connect(m_gates.get(), &GateActionsController::changed, this, [this] {
        startTerminalClockSoon();
        Q_EMIT changed();
    });
    connect(m_trip.get(), &TripController::statusChanged, this, &DriverScreenController::changed);
    connect(m_trip.get(), &TripController::tripChanged, this, &DriverScreenController::changed);

    buildFleetServices();
    // The queue report sends a fleet report.
    buildGateExtras();
    m_hubActions = std::make_unique<LocationHubDispatcher>(*m_gates, *m_manualGates, *m_corrections,
                                                           *m_pinModeration, *m_gateExtras);
    buildRigServices();
    // Started and left, as every coroutine of the screen's parts started here: it runs on by
    // itself and stops with its owner.
    std::ignore = m_shift->bootstrap();
    refreshPendingCount();
    launch(replayQueue());
    m_ticker->start();
}

DriverScreenController::~DriverScreenController()
{
    // The gate controller's listeners go first, so that nothing it tells on its way out reaches
    // a half-destroyed screen state.
    m_gates->disconnect(this);
    m_trip->disconnect(this);
    m_route->disconnect(this);
    m_shift->disconnect(this);
    m_closer->disconnect(this);
    m_breaks->disconnect(this);
    m_sendingLogWatchdog->stop();
}

void DriverScreenController::buildFleetServices()
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    m_reportDispatch = std::make_unique<ReportDispatchService>(
        ReportDispatchService::Services{engine.sender, engine.sender, engine.preferences,
                                        engine.clock, m_services.messenger, m_services.locale},
        ReportBodyLocalizer::fromFile(ReportBodyLocalizer::glossaryAsset.toString()), driverId());
    FleetReportSink &dispatch
        = m_services.reportDispatch ? *m_services.reportDispatch : *m_reportDispatch;
    m_fleetReports = std::make_unique<FleetReportSender>(dispatch, engine.clock,
                                                         [this] { return fleetReportContext(); });
    m_dwellCheck = std::make_unique<TerminalDwellCheck>(
        TerminalDwellCheck::Services{*m_gates, engine.preferences, engine.clock, *m_fleetReports},
        driverId(), [this] { return terminalBreakTime(); });
    m_dayCounters = std::make_unique<DayCountersRefresher>(
        DayCountersRefresher::Services{engine.sender, engine.sender, engine.clock, engine.places},
        [this] {
            return DayCountersRefresher::Inputs{m_scene.shiftActive, m_activeCompanyId, driverId()};
        });
    connect(m_dayCounters.get(), &DayCountersRefresher::changed, this,
            &DriverScreenController::changed);
    m_trafficJams = std::make_unique<TrafficJamReporter>(
        TrafficJamReporter::Services{engine.sender, engine.sender, engine.positions, engine.clock,
                                     engine.places, *m_trip, *m_liveStatus},
        [this] {
            // The planned destination comes with the route on the screen; until then the jam
            // is placed by the last gate or by its position.
            return TrafficJamReporter::Inputs{.shiftOpen = m_scene.shiftActive,
                                              .companyId = m_activeCompanyId,
                                              .driverId = driverId(),
                                              .lastGateLocation = m_gates->lastGateLocation()};
        });
    connect(m_trafficJams.get(), &TrafficJamReporter::changed, this,
            &DriverScreenController::changed);
    m_ownerSwitch = std::make_unique<OwnerSwitchPoll>(
        engine.sender, LogisticsCompanies(m_services.endpoint), [this] {
            return OwnerSwitchPoll::Inputs{m_scene.shiftActive, m_activeCompanyId,
                                           m_session.linkedGroups(), driverId()};
        });
    connect(m_ownerSwitch.get(), &OwnerSwitchPoll::switched, this,
            &DriverScreenController::continueInCompany);
    m_ticker = std::make_unique<DriverTicker>(
        engine.clock,
        DriverTicker::Steps{
            .checkTerminalDwell = [this] { m_dwellCheck->check(); },
            .replayPendingPosts = [this] { replayPendingPosts(); },
            .keepPositionPipelineAlive = [this] { m_geofence->ensureGpsTickerAlive(); },
            .reloadPlannedStops = [this] { m_route->startLoad(true); },
            .shiftOpen = [this] { return m_scene.shiftActive; },
            .engineTracking = [this] { return m_geofence->isTracking(); },
            .ensureGeofenceRunning = [this] { std::ignore = m_shift->ensureGeofenceRunning(); },
            .pushLiveStatus = [this] { m_liveStatus->startPush(m_geofence->lastFix(), true); },
            .pollOwnerSwitch = [this] { m_ownerSwitch->startPoll(); },
            .inside = [this] { return m_gates->lastGateAction() == u"IN"; },
            .persistGateState = [this] { m_shift->saveGateState(); },
            .reloadGates = [this] { launch(reloadGatePins()); },
            .askAboutExpiredJams = [this] { m_trafficJams->startAskAboutExpired(); },
            .refreshDayCounters = [this] { m_dayCounters->startRefresh(); },
        });
}

void DriverScreenController::buildRigServices()
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    m_rig = std::make_unique<RigActions>(
        RigActions::Services{*m_trip, engine.sender, engine.positions, engine.preferences,
                             engine.clock, engine.places, m_services.sounds, *m_fleetReports,
                             *m_eventLog},
        m_scene,
        RigActions::Host{
            .situation =
                [this] {
                    return RigActions::Situation{
                        .shiftOpen = m_scene.shiftActive,
                        .companyId = m_activeCompanyId,
                        .driverId = driverId(),
                        .lastGateAction = m_gates->lastGateAction(),
                        .lastGateLocation = m_gates->lastGateLocation(),
                        .engineInside = m_geofence->hasInsideAnchor(),
                        .engineInsideName = m_geofence->insideDisplayName(),
                        .terminalStartedAt = m_gates->terminalStartedAt(),
                        .pausedMinutes = m_breaks->pauses().billableExcludedMinutes(),
                    };
                },
            .setSendingLog = [this](bool sending) { setSendingLog(sending); },
            .persistLocalState = [this] { persistLocalState(); },
            .pushLiveStatus = [this] { m_liveStatus->startPush(); },
            .startTerminalClock
            = [this] { m_gates->ensureTerminalClock(m_services.engine.clock.now()); },
            .refreshDayCounters = [this](bool force) { m_dayCounters->startRefresh(force); },
            .recordAction =
                [this](DriverActionRecord record, std::optional<QString> placeName) {
                    m_undoRedo->record(std::move(record), std::move(placeName));
                },
            .sendTripReport
            = [this](TripReport report) { return sendTripReport(std::move(report)); },
            .refresh = [this] { Q_EMIT changed(); },
        });
    m_undoRedo = std::make_unique<DriverUndoRedo>(
        *m_rig, engine.clock,
        DriverUndoRedo::GateSteps{
            .undoEntry =
                [this](std::optional<DriverActionRecord> record) {
                    return m_corrections->undoFalseAutoIn(true, undoneEntryOf(record));
                },
            .undoExit = [this] { return restoreStillInsideCorrection(true); },
            .fadePin = [this](PinRelevanceFade fade) { return fadePinRelevance(std::move(fade)); },
            .manualGate =
                [this](QString direction, bool correction) {
                    return m_manualGates->record(std::move(direction), correction);
                },
        },
        [this] {
            return DriverUndoRedo::Situation{
                .shiftOpen = m_scene.shiftActive,
                .busy = busy(),
                .lastGateAction = m_gates->lastGateAction(),
                .lastGateLocation = m_gates->lastGateLocation(),
            };
        });
    connect(m_undoRedo.get(), &DriverUndoRedo::changed, this, &DriverScreenController::changed);
}

void DriverScreenController::setRigPrompts(RigDialogPrompts *dialogs, RigPrompts *questions)
{
    m_rig->setPrompts(dialogs, questions);
}

void DriverScreenController::startTripAction(TripAction action)
{
    std::ignore = m_rig->handleTripAction(action);
}

void DriverScreenController::startVehicleTileAction(VehicleTileAction action)
{
    std::ignore = m_rig->handleVehicleTileAction(action);
}

void DriverScreenController::undoLastAction()
{
    std::ignore = m_undoRedo->undo();
}

void DriverScreenController::redoLastAction()
{
    std::ignore = m_undoRedo->redo();
}

bool DriverScreenController::isApplyingStackAction() const
{
    return m_undoRedo->applying();
}

void DriverScreenController::recordUndoableCrossing(const AutoCrossingRecord &record)
{
    m_undoRedo->record(
        {
            .kind = record.entry ? DriverActionKind::gateIn : DriverActionKind::gateOut,
            .onRoadStartedAt = record.onRoadStartedAt,
            .onRoadFromLocation = record.onRoadFrom,
            .gateId = record.gateId,
            .gateRole = record.gateRole,
            .lat = record.lat,
            .lng = record.lng,
        },
        record.locationName);
}

void DriverScreenController::buildCrossingWork()
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    m_cmrTimes = std::make_unique<CmrTerminalTimesStore>(engine.preferences, engine.clock);
    m_cmrDrafts = std::make_unique<CmrDraftStore>(engine.preferences, engine.clock);
    m_aliasSync = std::make_unique<LocationAliasCloudSync>(engine.sender, m_services.aliases,
                                                           engine.clock);
    m_followUps = std::make_unique<CrossingFollowUps>(
        CrossingFollowUps::Services{*m_eventLog, engine.sender, *m_geofence,
                                    m_services.suggestions, m_services.aliases, *m_cmrTimes,
                                    *m_cmrDrafts, engine.places, engine.clock},
        [this] {
            const std::optional<LiveDriverStatus> trip = m_trip->status();
            return CrossingFollowUps::Situation{
                .shiftOpen = m_scene.shiftActive,
                .companyId = m_activeCompanyId,
                .driverPhone = driverId(),
                .plannedStops = m_route->stops(),
                .lastGateLocation = m_gates->lastGateLocation(),
                .destinationName = m_scene.destinationName,
                .terminalStartedAt = m_gates->terminalStartedAt(),
                .tripContainer = trip ? trip->containerNo : QString(),
            };
        });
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
        static_cast<ManualGateHost &>(*this), [this] { return m_session.effectiveRoles(); });
    m_corrections = std::make_unique<CrossingCorrections>(
        CrossingCorrections::Services{*m_geofence, *m_gates, *m_autoCrossings, *m_manualGates,
                                      *m_pinModeration, *m_eventLog, engine.sender,
                                      engine.positions, engine.geocoding, *m_cmrTimes,
                                      engine.places},
        static_cast<ManualGateHost &>(*this));
    m_terminalStage = std::make_unique<TerminalStageMarker>(
        TerminalStageMarker::Services{*m_gates, *m_eventLog, engine.positions, *m_liveStatus,
                                      engine.places},
        [this] { return m_scene.containerNo; });
    connect(m_terminalStage.get(), &TerminalStageMarker::changed, this,
            &DriverScreenController::changed);
}

void DriverScreenController::buildGateExtras()
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    m_queueArrival = std::make_unique<QueueArrival>(
        QueueArrival::Services{*m_geofence, *m_gates, *m_trip, *m_eventLog, engine.sender,
                               *m_fleetReports, m_services.suggestions, engine.places,
                               *m_manualGates},
        static_cast<ManualGateHost &>(*this), [this] { launch(refreshLocationSuggestions()); });
    m_gateExtras = std::make_unique<GateExtrasMenus>(static_cast<ManualGateHost &>(*this),
                                                     *m_queueArrival, *m_pinModeration);
}

void DriverScreenController::setPrompts(DriverPrompts *prompts)
{
    m_queueArrival->setPrompts(prompts);
    m_gateExtras->setPrompts(prompts);
    m_followUps->setPrompts(prompts);
    m_pinModeration->setPrompts(prompts);
    m_corrections->setPrompts(prompts);
    m_trafficJams->setPrompts(prompts);
    m_ownerSwitch->setPrompts(prompts);
    m_manualGates->setPrompts(prompts);
    m_prompts = prompts;
}

QString DriverScreenController::truckReportLine() const
{
    return m_scene.truckPlate + u" / "_s + m_scene.truckInternal;
}

QString DriverScreenController::chassisReportLine() const
{
    return m_scene.chassisPlate + u" / "_s + m_scene.chassisInternal;
}

FleetReportContext DriverScreenController::fleetReportContext() const
{
    const LiveDriverStatus shell = m_trip->status().value_or(LiveDriverStatus{});
    return {
        .companyId = m_activeCompanyId,
        .driverId = driverId(),
        .driverName = m_session.name().trimmed(),
        .lastGateLocation = m_gates->lastGateLocation(),
        .trucks = truckReportLine(),
        .chassis = chassisReportLine(),
        .containers = preferCargo(m_scene.containerNo, shell.containerNo),
        .seals = preferCargo(m_scene.sealNo, shell.sealNo),
    };
}

std::chrono::milliseconds DriverScreenController::terminalBreakTime() const
{
    return m_breaks->pauses().billableExcluded();
}

void DriverScreenController::continueInCompany(const QString &companyId)
{
    m_activeCompanyId = companyId;
    if (!m_shiftCompanyIds.contains(companyId))
        m_shiftCompanyIds.append(companyId);
    m_session = m_session.withContext({.companyId = companyId});
    // The live row, the trip's entries and the crossings are written for the new company.
    if (std::optional<LiveDriverStatus> shell = m_trip->status()) {
        shell->companyId = companyId;
        m_trip->setStatus(shell);
    }
    m_geofence->continueShiftFor(companyId);
    Q_EMIT changed();
    launch(reloadGatePins());
    m_liveStatus->startPush();
}

QString DriverScreenController::title() const
{
    const QString name = m_session.name().trimmed();
    return name.isEmpty() ? u"+"_s + driverId() : name;
}

LiveStatusInputs DriverScreenController::liveStatusInputs() const
{
    return {
        .shiftOpen = m_scene.shiftActive,
        .companyId = m_activeCompanyId,
        .driverId = driverId(),
        .driverName = m_session.name().trimmed(),
        .rig = {.truckPlate = m_scene.truckPlate,
                .truckInternal = m_scene.truckInternal,
                .chassisPlate = m_scene.chassisPlate,
                .chassisInternal = m_scene.chassisInternal,
                .containerNo = m_scene.containerNo,
                .sealNo = m_scene.sealNo},
        .containerDropLock = m_rig->containerResurrectBlocked(),
        .breakRunning = m_breaks->running(),
        .inside = m_gates->lastGateAction() == u"IN",
        .lastGateLocation = m_gates->lastGateLocation(),
    };
}

ShiftDriver DriverScreenController::shiftDriver() const
{
    return {
        .driverId = driverId(),
        .driverName = m_session.name().trimmed(),
        .companyId = m_activeCompanyId,
        .cardNumber = m_session.cargoCard() ? m_session.cargoCard()->cardNumber : QString(),
        .linkedGroups = m_session.linkedGroups(),
    };
}

DriverLogStamp DriverScreenController::logStamp() const
{
    const ShiftDriver driver = shiftDriver();
    return {
        .companyId = driver.companyId,
        .driverId = driver.driverId,
        .truckNo = truckReportLine(),
        .chassisNo = chassisReportLine(),
        .cardNumber = driver.cardNumber,
    };
}

ReportAuthor DriverScreenController::reportAuthor() const
{
    return {m_activeCompanyId, m_session.name().trimmed(), driverId()};
}

ShiftHooks DriverScreenController::shiftHooks()
{
    return {
        .sendFleetReport
        = [this](FleetReportRequest report) { return m_fleetReports->send(std::move(report)); },
        .logTransitEffect = [this](const TransitGateEffect &effect,
                                   const QString &coordinates) {
            logTransitEffect(effect, coordinates);
        },
        .refreshLocationSuggestions = [this] { launch(refreshLocationSuggestions()); },
        .refreshDayCounters = [this](bool force) { m_dayCounters->startRefresh(force); },
        .loadPlannedStops = [this] { return m_route->load(); },
        .syncDestinationFromRouteHead = [this] { m_route->syncDestinationFromRouteHead(); },
        .syncRouteAllowlist = [this] { m_route->syncRouteAllowlist(); },
        .sendShiftReports
        = [this](ShiftCloseResult closed) { return sendShiftAndDailyReports(std::move(closed)); },
    };
}

void DriverScreenController::buildRoute()
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    m_route = std::make_unique<PlannedRouteController>(
        PlannedRouteController::Services{engine.sender, *m_geofence, *m_trip, m_services.sounds,
                                         engine.places, engine.clock},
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
                        .terminalStartedAt = m_gates->terminalStartedAt(),
                    };
                },
            .persistGateState = [this] { persistGateState(); },
            .sendTripReport
            = [this](TripReport report) { return sendTripReport(std::move(report)); },
        });
    connect(m_route.get(), &PlannedRouteController::changed, this,
            &DriverScreenController::changed);
}

LocationType DriverScreenController::destinationType() const
{
    return m_route->destinationType();
}

void DriverScreenController::clearDestinationForArrival()
{
    m_route->clearDestinationForArrival();
}

void DriverScreenController::markRouteHeadVisited(const QString &placeName)
{
    m_route->startMarkHeadVisited(placeName);
}

void DriverScreenController::advanceRouteAfterDeparture()
{
    m_route->startAdvanceAfterDeparture();
}

Guarded<> DriverScreenController::undoRouteOfFalseCrossing()
{
    auto undoing = m_route->undoLastCrossing();
    co_await undoing;
}

Guarded<> DriverScreenController::undoFalseAutoIn()
{
    auto undoing = m_corrections->undoFalseAutoIn();
    co_await undoing;
}

Guarded<> DriverScreenController::restoreStillInsideCorrection(bool skipPinCleanupDialog)
{
    auto restoring = m_corrections->restoreStillInsideCorrection(skipPinCleanupDialog);
    co_await restoring;
}

Guarded<> DriverScreenController::fadePinRelevance(PinRelevanceFade fade)
{
    auto fading = m_pinModeration->fadePinRelevance(std::move(fade));
    co_await fading;
}

void DriverScreenController::promptAliasMerge(const QString &placeName)
{
    std::ignore = m_followUps->promptLocationAliasMerge(placeName);
}

void DriverScreenController::logTransitEffect(const TransitGateEffect &effect,
                                              const QString &coordinates)
{
    if (!effect.changedNothing())
        std::ignore = m_followUps->logTransitEffect(effect, coordinates);
}

LaunchedTask DriverScreenController::refreshLocationSuggestions()
{
    auto refreshing = m_followUps->refreshLocationSuggestions();
    const QStringList merged = co_await refreshing;
    Q_UNUSED(merged) // the dialogs read the suggestions service
}

void DriverScreenController::stampCmrTerminalTime(const QString &direction,
                                                  const QString &locationId,
                                                  const QString &placeName)
{
    std::ignore = m_followUps->recordCmrTerminalTime(direction, locationId, placeName);
}

Guarded<> DriverScreenController::sendTripReport(TripReport report)
{
    auto sending = m_reportDispatch->sendTripReport(reportAuthor(), std::move(report));
    co_await sending;
}

Guarded<> DriverScreenController::sendShiftAndDailyReports(ShiftCloseResult closed) const
{
    const ReportAuthor author = reportAuthor();
    auto sendingShift
        = m_reportDispatch->sendShiftReport(author, closed.report.value_or(ShiftReport{}));
    co_await sendingShift;
    const CorvaneGeofenceService::Services &engine = m_services.engine;
    const ReportFileWriter files(dailyReportFolder(), engine.clock);
    DailyReportService daily(
        {engine.sender, engine.sender, engine.clock, engine.places, files},
        ReportBodyLocalizer::fromFile(ReportBodyLocalizer::glossaryAsset.toString()));
    const DailyReportService::Request request{author, m_shiftCompanyIds};
    auto sendingDaily = daily.sendDailyIfEnabled(request, *m_reportDispatch);
    co_await sendingDaily;
}

void DriverScreenController::sendFleetReport(const AutoCrossingReport &report)
{
    m_fleetReports->startSend({
        .event = report.entry ? ReportEventId::gateIn : ReportEventId::gateOut,
        .title = report.titleUk,
        .titleEn = report.titleEn,
        .containers = report.containers,
        .extra = report.extraUk,
        .extraEn = report.extraEn,
        .locationName = report.locationName,
    });
}

void DriverScreenController::refreshDayCounters(bool force)
{
    m_dayCounters->startRefresh(force);
}

void DriverScreenController::refinePlaceAfterCrossing(const GateCrossingUiEvent &event)
{
    std::ignore = m_followUps->refineAfterCrossing([this, event] { return refinePlace(event); });
}

Guarded<> DriverScreenController::refinePlace(GateCrossingUiEvent event)
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    const LocationRefinementFlow::Services services{
        .backend = &engine.sender,
        .counters = LocationRefinementService(engine.preferences, engine.clock),
        .places = &m_services.places,
        .rejectedPins = &engine.rejectedPins,
    };
    const LocationRefinementFlow::Crossing crossing{
        .companyId = m_activeCompanyId,
        .driverPhone = driverId(),
        .event = event,
        .locationTypeCode = LocationTypes::code(m_currentPlaceType),
    };
    auto refining = LocationRefinementFlow::afterCrossing(services, crossing, m_prompts.data());
    co_await refining;
}

QList<ShiftMenu::Entry> DriverScreenController::shiftMenu() const
{
    if (busy())
        return {};
    return ShiftMenu::entries(m_scene.shiftActive, m_breaks->running());
}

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
    std::ignore = m_shift->startShift();
}

void DriverScreenController::finishShift()
{
    std::ignore = m_closer->finishShift();
}

void DriverScreenController::togglePause()
{
    std::ignore = m_breaks->toggle();
}

void DriverScreenController::applicationActivated()
{
    std::ignore = m_shift->ensureGeofenceRunning();
}

bool DriverScreenController::busy() const
{
    return m_sendingLog || m_closer->finishing();
}

void DriverScreenController::persistLocalState()
{
    m_shift->saveLocalState();
}

void DriverScreenController::persistGateState()
{
    m_shift->saveGateState();
}

DriverPlace DriverScreenController::place() const
{
    const bool known = m_scene.insideLat && m_scene.insideLng;
    return {
        .inside
        = known ? std::optional(GeoPoint{*m_scene.insideLat, *m_scene.insideLng}) : std::nullopt,
        .insideName = m_scene.insideName,
        .currentType = m_currentPlaceType,
    };
}

void DriverScreenController::setPlace(const DriverPlace &place)
{
    if (place == this->place())
        return;
    m_scene.insideLat = place.inside ? std::optional(place.inside->lat) : std::nullopt;
    m_scene.insideLng = place.inside ? std::optional(place.inside->lng) : std::nullopt;
    m_scene.insideName = place.insideName;
    m_currentPlaceType = place.currentType;
    Q_EMIT changed();
}

void DriverScreenController::resetBreakTracker()
{
    m_breaks->resetForNewVisit();
}

void DriverScreenController::playSound(DriverSound sound)
{
    m_services.sounds.play(sound);
}

void DriverScreenController::startTerminalClockSoon()
{
    QMetaObject::invokeMethod(this, &DriverScreenController::startTerminalClockIfMissing,
                              Qt::QueuedConnection);
}

void DriverScreenController::startTerminalClockIfMissing()
{
    if (m_gates->lastGateAction() == u"IN" && !m_gates->terminalStartedAt()
        && !m_gates->chipShowsOnRoad())
        m_gates->ensureTerminalClock(m_services.engine.clock.now());
}

void DriverScreenController::setSendingLog(bool sending)
{
    if (sending)
        m_sendingLogWatchdog->start(sendingLogWatchdog);
    else
        m_sendingLogWatchdog->stop();
    if (sending == m_sendingLog)
        return;
    m_sendingLog = sending;
    Q_EMIT changed();
}

void DriverScreenController::setFinishingShift(bool finishing)
{
    m_closer->setFinishing(finishing);
}

void DriverScreenController::refreshPendingCount()
{
    const int count = m_services.queue.queue().count();
    if (count == m_pendingCount)
        return;
    m_pendingCount = count;
    Q_EMIT changed();
}

void DriverScreenController::replayPendingPosts()
{
    refreshPendingCount();
    if (m_pendingCount > 0 && !m_services.queue.isFlushing())
        launch(replayQueue());
}

LaunchedTask DriverScreenController::replayQueue()
{
    auto replay = m_services.queue.flushPending();
    co_await replay;
    refreshPendingCount();
}

void DriverScreenController::softReload()
{
    launch(reload());
}

LaunchedTask DriverScreenController::pullAliases()
{
    auto pulling = m_aliasSync->pullIntoRegistry();
    co_await pulling;
}

LaunchedTask DriverScreenController::reloadGatePins()
{
    auto gates = m_geofence->reloadGates();
    co_await gates;
}

LaunchedTask DriverScreenController::reload()
{
    Q_EMIT changed();
    auto gates = m_geofence->reloadGates();
    co_await gates;
    const bool gatesFailed = m_geofence->lastGatesReadFailed();
    auto stops = m_route->load();
    co_await stops;
    auto counting = m_dayCounters->refresh(true);
    co_await counting;
    launch(pullAliases());
    m_rig->syncFieldsFromStatus();
    if (m_scene.shiftActive)
        m_liveStatus->startPush();
    // The pins place the destination on the context map.
    Q_EMIT changed();
    refreshPendingCount();
    // The steps done stay done. The route tells its own failure; the pins' is the screen's.
    if (gatesFailed)
        Q_EMIT reloadFailed();
    else
        Q_EMIT reloaded();
}

void DriverScreenController::setChromePrefs(const DriverChromePrefs &prefs)
{
    if (prefs == m_chromePrefs)
        return;
    m_chromePrefs = prefs;
    if (!m_chromePrefs.save(m_services.engine.preferences, driverId()))
        qCWarning(lcDriver).noquote()
            << u"[Driver] the order of the control tiles was not stored"_s;
    Q_EMIT changed();
}

DriverChromeState DriverScreenController::chromeState() const
{
    return {
        .shiftOpen = m_scene.shiftActive,
        .paused = m_breaks->running(),
        .pauseMinutes = m_breaks->pauses().billableExcludedMinutes(),
        .canUndo = m_undoRedo->canUndo(),
        .canRedo = m_undoRedo->canRedo(),
        .undoCount = m_undoRedo->stack().undoDepth(),
        .redoCount = m_undoRedo->stack().redoDepth(),
        .screenBusy = busy(),
        .tripActive = m_trip->isTripOpen(),
    };
}

DriverStatusBarInput DriverScreenController::statusBarInput() const
{
    const LiveDriverStatus status = m_trip->status().value_or(LiveDriverStatus{});
    DriverStatusBarInput input{
        .shiftOpen = m_scene.shiftActive,
        .tripActive = m_trip->isTripOpen(),
        .tripState = m_trip->tripState(),
        .truckText = formatPair(preferCargo(status.truckPlate, m_scene.truckPlate),
                                preferCargo(status.truckInternal, m_scene.truckInternal)),
        .chassisText = formatPair(preferCargo(status.chassisPlate, m_scene.chassisPlate),
                                  preferCargo(status.chassisInternal, m_scene.chassisInternal)),
        .containerText = preferCargo(status.containerNo, m_scene.containerNo),
        .elapsedLabel = terminalElapsedLabel(),
        .onRoad = m_gates->chipShowsOnRoad(),
        .pendingPosts = m_pendingCount,
    };
    if (m_scene.shiftActive) {
        // Today's counts as the ticker last read them; zero before its first count.
        const DayTripCounters counted = m_dayCounters->counters().value_or(DayTripCounters{});
        input.tripsCount = counted.trips;
        input.containersCount = counted.containers;
        input.rigMenus = true;
    }
    return input;
}

DriverContextMapInput DriverScreenController::contextMapInput() const
{
    const std::optional<LiveDriverStatus> &status = m_trip->status();
    const DriverContextMapSources sources{
        .statusCoordinates = status ? status->coordinates : QString(),
        .inside = m_gates->lastGateAction() == u"IN",
        .lastGateLocation = m_gates->lastGateLocation(),
        .insidePoint = m_scene.insideLat && m_scene.insideLng
            ? GeoPoint::fromDegrees(*m_scene.insideLat, *m_scene.insideLng)
            : std::nullopt,
        .destinationName = m_scene.destinationName,
        .destinationKey = m_scene.destinationKey,
        .plannedStops = m_route->stops(),
    };
    return sources.mapInput(m_geofence->gates(), m_services.engine.places);
}

LocationHubInput DriverScreenController::locationHubInput() const
{
    const TerminalPhase phase = m_gates->terminalPhase();
    const DriverZoneFacts zone{
        .lastGateAction = m_gates->lastGateAction(),
        .phase = phase,
        .chipShowsOnRoad = m_gates->chipShowsOnRoad(),
        .tripState = m_trip->tripState(),
        .shiftOpen = m_scene.shiftActive,
        .tripOpen = m_trip->isTripOpen(),
    };
    // The day's measured times come with the day timers' estimate source; until then the
    // estimate takes its defaults.
    const NoDayTimes dayTimes;
    return {.visible = m_scene.shiftActive,
            .headingName = m_scene.destinationName,
            .headingType = m_route->destinationType(),
            .currentType = m_currentPlaceType,
            .plannedStops = m_route->stops(),
            .phase = phase,
            .zoneLabel = driverZoneLabel(zone),
            .etaMinutes = routeDisplay().etaMinutes(dayTimes, m_services.engine.clock.now())};
}

DriverRouteDisplay DriverScreenController::routeDisplay() const
{
    return {
        .shiftOpen = m_scene.shiftActive,
        .inside = m_gates->lastGateAction() == u"IN",
        .lastGateLocation = m_gates->lastGateLocation(),
        .insidePoint = place().inside,
        .destinationName = m_scene.destinationName,
        .destinationKey = m_scene.destinationKey,
        .stops = m_route->stops(),
        .terminalStartedAt = m_gates->terminalStartedAt(),
        .onRoadStartedAt = m_gates->onRoadStartedAt(),
    };
}

std::optional<NavigationTarget> DriverScreenController::navigationTarget() const
{
    const DriverRouteDisplay display = routeDisplay();
    return display.navigationTarget(
        [this](const QString &key) { return m_geofence->entryCoordsForLocationKey(key); },
        m_services.engine.places);
}

std::optional<QString> DriverScreenController::terminalElapsedLabel() const
{
    const bool onRoad = m_gates->chipShowsOnRoad();
    if (!onRoad && m_gates->lastGateAction() == u"IN" && !m_gates->terminalStartedAt())
        return std::nullopt;
    const std::optional<std::chrono::milliseconds> elapsed
        = m_gates->chipElapsed(terminalBreakTime());
    if (!elapsed)
        return std::nullopt;
    return formatElapsedDuration(*elapsed);
}

QString DriverScreenController::formatElapsedDuration(std::chrono::milliseconds elapsed)
{
    using namespace std::chrono;
    const auto whole = duration_cast<minutes>(std::max(elapsed, milliseconds::zero()));
    const auto hours = duration_cast<std::chrono::hours>(whole);
    const qint64 m = (whole - hours).count();
    if (hours.count() == 0)
        return S::fmt(u"elapsed_m"_s, {{u"m"_s, m}}, u"{m} хв"_s);
    return S::fmt(u"elapsed_hm"_s, {{u"h"_s, qint64(hours.count())}, {u"m"_s, m}}, u"{h}г {m}хв"_s);
}

QString DriverScreenController::preferCargo(const QString &statusValue, const QString &sectionValue)
{
    const QString status = statusValue.trimmed();
    return status.isEmpty() ? sectionValue.trimmed() : status;
}

QString DriverScreenController::formatPair(const QString &plate, const QString &internal)
{
    if (plate.isEmpty() && internal.isEmpty())
        return u"—"_s;
    if (plate.isEmpty() || internal.isEmpty())
        return plate.isEmpty() ? internal : plate;
    return plate + u'\n' + internal;
}
