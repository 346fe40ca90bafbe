#include "driver_screen_controller.h"

#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/s.h"
#include "core/places/gate_loader.h"
#include "core/platform/clock.h"
#include "core/trips/trip_controller.h"
#include "day_counters_refresher.h"
#include "driver_logging.h"
#include "driver_ticker.h"
#include "fleet_report_sender.h"
#include "owner_switch_poll.h"
#include "services/queued/queued_data_sender.h"
#include "terminal_dwell_check.h"
#include "traffic_jam_reporter.h"

using namespace Qt::StringLiterals;

namespace {

// The position of the first of the gates that belongs to the named place.
std::optional<GeoPoint> placeGatePoint(const GateLoader &places, const QList<GateDefinition> &gates,
                                       const QString &placeName)
{
    if (placeName.trimmed().isEmpty())
        return std::nullopt;
    const QString placeKey = GateLoader::slug(placeName);
    for (const GateDefinition &gate : gates) {
        const GateLoader::GatePlace place{
            .locationKey = gate.locationId.isEmpty() ? gate.gateId : gate.locationId,
            .name = gate.name,
            .displayName = places.displayLocationNameFromGate(gate)};
        if (places.gateMatchesDestination(place, placeKey, placeName))
            return GeoPoint{gate.lat, gate.lng};
    }
    return std::nullopt;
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
    , m_sendingLogWatchdog(services.engine.clock.createTimer())
    , m_chromePrefs(DriverChromePrefs::load(services.engine.preferences, driverId()))
{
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

    restoreSavedState();
    buildFleetServices();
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
    m_sendingLogWatchdog->stop();
}

void DriverScreenController::buildFleetServices()
{
    CorvaneGeofenceService::Services &engine = m_services.engine;
    m_reportDispatch = std::make_unique<LoggingFleetReportSink>();
    m_fleetReports = std::make_unique<FleetReportSender>(*m_reportDispatch, engine.clock,
                                                         [this] { return fleetReportContext(); });
    m_dwellCheck = std::make_unique<TerminalDwellCheck>(
        TerminalDwellCheck::Services{*m_gates, engine.preferences, engine.clock, *m_fleetReports},
        driverId(), [this] { return terminalBreakTime(); });
    m_dayCounters = std::make_unique<DayCountersRefresher>(
        DayCountersRefresher::Services{engine.sender, engine.sender, engine.clock, engine.places},
        [this] {
            return DayCountersRefresher::Inputs{m_shiftActive, m_activeCompanyId, driverId()};
        });
    connect(m_dayCounters.get(), &DayCountersRefresher::changed, this,
            &DriverScreenController::changed);
    m_trafficJams = std::make_unique<TrafficJamReporter>(
        TrafficJamReporter::Services{engine.sender, engine.sender, engine.positions, engine.clock,
                                     engine.places, *m_trip, *m_liveStatus},
        [this] {
            // The planned destination comes with the route on the screen; until then the jam
            // is placed by the last gate or by its position.
            return TrafficJamReporter::Inputs{.shiftOpen = m_shiftActive,
                                              .companyId = m_activeCompanyId,
                                              .driverId = driverId(),
                                              .lastGateLocation = m_gates->lastGateLocation()};
        });
    connect(m_trafficJams.get(), &TrafficJamReporter::changed, this,
            &DriverScreenController::changed);
    m_ownerSwitch = std::make_unique<OwnerSwitchPoll>(engine.sender, [this] {
        return OwnerSwitchPoll::Inputs{m_shiftActive, m_activeCompanyId, m_session.linkedGroups(),
                                       driverId()};
    });
    connect(m_ownerSwitch.get(), &OwnerSwitchPoll::switched, this,
            &DriverScreenController::continueInCompany);
    // Restarting a stopped engine, saving the gate state and reloading the planned stops come
    // with the shift's and the route's own handlers; until they are given, the ticker skips them.
    m_ticker = std::make_unique<DriverTicker>(
        engine.clock,
        DriverTicker::Steps{
            .checkTerminalDwell = [this] { m_dwellCheck->check(); },
            .keepPositionPipelineAlive = [this] { m_geofence->ensureGpsTickerAlive(); },
            .shiftOpen = [this] { return m_shiftActive; },
            .engineTracking = [this] { return m_geofence->isTracking(); },
            .pushLiveStatus = [this] { m_liveStatus->startPush(m_geofence->lastFix(), true); },
            .pollOwnerSwitch = [this] { m_ownerSwitch->startPoll(); },
            .inside = [this] { return m_gates->lastGateAction() == u"IN"; },
            .reloadGates = [this] { launch(reloadGatePins()); },
            .askAboutExpiredJams = [this] { m_trafficJams->startAskAboutExpired(); },
            .refreshDayCounters = [this] { m_dayCounters->startRefresh(); },
        });
}

void DriverScreenController::setPrompts(DriverPrompts *prompts)
{
    m_trafficJams->setPrompts(prompts);
    m_ownerSwitch->setPrompts(prompts);
}

FleetReportContext DriverScreenController::fleetReportContext() const
{
    const LiveDriverStatus shell = m_trip->status().value_or(LiveDriverStatus{});
    const auto rigLine = [](const QString &plate, const QString &internal) -> QString {
        return plate + u" / "_s + internal;
    };
    return {
        .companyId = m_activeCompanyId,
        .driverId = driverId(),
        .driverName = m_session.name().trimmed(),
        .lastGateLocation = m_gates->lastGateLocation(),
        .trucks = rigLine(m_savedRig.truckPlate, m_savedRig.truckInternal),
        .chassis = rigLine(m_savedRig.chassisPlate, m_savedRig.chassisInternal),
        .containers = preferCargo(m_savedRig.containerNo, shell.containerNo),
        .seals = preferCargo(m_savedRig.sealNo, shell.sealNo),
    };
}

std::chrono::milliseconds DriverScreenController::terminalBreakTime() const
{
    // No break runs before the shift's pause handling: nothing is taken off the visit.
    return std::chrono::milliseconds::zero();
}

void DriverScreenController::continueInCompany(const QString &companyId)
{
    m_activeCompanyId = companyId;
    m_shiftCompanyIds.insert(companyId);
    m_session = m_session.withContext({.companyId = companyId});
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
        .shiftOpen = m_shiftActive,
        .companyId = m_activeCompanyId,
        .driverId = driverId(),
        .driverName = m_session.name().trimmed(),
        .rig = {.truckPlate = m_savedRig.truckPlate,
                .truckInternal = m_savedRig.truckInternal,
                .chassisPlate = m_savedRig.chassisPlate,
                .chassisInternal = m_savedRig.chassisInternal,
                .containerNo = m_savedRig.containerNo,
                .sealNo = m_savedRig.sealNo},
        .inside = m_gates->lastGateAction() == u"IN",
        .lastGateLocation = m_gates->lastGateLocation(),
    };
}

void DriverScreenController::restoreSavedState()
{
    PreferenceStore &store = m_services.engine.preferences;
    if (const std::optional<DriverLocalState> saved = DriverStateStorage::load(store, driverId())) {
        m_savedRig = *saved;
        m_shiftActive = saved->shiftActive;
        m_shiftStartedAt = saved->shiftStartedAt;
    }
    const std::optional<GatePersistedState> gate
        = DriverStateStorage::loadGateState(store, driverId());
    if (gate || !m_savedRig.lastGateAction.isEmpty()) {
        // The gate record is the fuller one; the driver record stands in for what it lacks.
        const GatePersistedState saved = gate.value_or(GatePersistedState{});
        m_gates->loadPersisted({
            .gateAction = saved.gateAction.isEmpty() ? m_savedRig.lastGateAction : saved.gateAction,
            .lastAutoOutGateId = saved.lastAutoOutGateId,
            .locationName = saved.location.isEmpty() ? m_savedRig.lastGateLocation : saved.location,
            .onRoadStartedAt = saved.onRoadStartedAt,
            .onRoadFrom = saved.onRoadFromLocation,
            .preservedTerminalStartedAt = saved.preservedClockStartedAt,
            .terminalStartedAt
            = saved.clockStartedAt ? saved.clockStartedAt : m_savedRig.terminalStartedAt,
        });
    }
    m_trip->restoreSession(driverId());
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
    if (finishing == m_finishingShift)
        return;
    m_finishingShift = finishing;
    Q_EMIT changed();
}

void DriverScreenController::refreshPendingCount()
{
    const int count = m_services.queue.queue().count();
    if (count == m_pendingCount)
        return;
    m_pendingCount = count;
    Q_EMIT changed();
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

LaunchedTask DriverScreenController::reloadGatePins()
{
    auto gates = m_geofence->reloadGates();
    co_await gates;
}

LaunchedTask DriverScreenController::reload()
{
    auto gates = m_geofence->reloadGates();
    co_await gates;
    // The pins place the destination on the context map.
    Q_EMIT changed();
    refreshPendingCount();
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
    // Breaks and the undo stack come with the shift's own handlers; until then neither runs.
    return {
        .shiftOpen = m_shiftActive,
        .screenBusy = busy(),
        .tripActive = m_trip->isTripOpen(),
    };
}

DriverStatusBarInput DriverScreenController::statusBarInput() const
{
    const LiveDriverStatus status = m_trip->status().value_or(LiveDriverStatus{});
    DriverStatusBarInput input{
        .shiftOpen = m_shiftActive,
        .tripActive = m_trip->isTripOpen(),
        .tripState = m_trip->tripState(),
        .truckText = formatPair(preferCargo(status.truckPlate, m_savedRig.truckPlate),
                                preferCargo(status.truckInternal, m_savedRig.truckInternal)),
        .chassisText = formatPair(preferCargo(status.chassisPlate, m_savedRig.chassisPlate),
                                  preferCargo(status.chassisInternal, m_savedRig.chassisInternal)),
        .containerText = preferCargo(status.containerNo, m_savedRig.containerNo),
        .elapsedLabel = terminalElapsedLabel(),
        .onRoad = m_gates->chipShowsOnRoad(),
        .pendingPosts = m_pendingCount,
    };
    if (m_shiftActive) {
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
    DriverContextMapInput input;
    if (const std::optional<LiveDriverStatus> &status = m_trip->status()) {
        if (const std::optional<GeoPoint> truck = GeoPoint::fromText(status->coordinates)) {
            input.driverLat = truck->lat;
            input.driverLng = truck->lng;
        }
    }
    if (m_gates->lastGateAction() == u"IN")
        input.destLabel = m_gates->lastGateLocation();
    const std::optional<GeoPoint> destination
        = placeGatePoint(m_services.engine.places, m_geofence->gates(), input.destLabel);
    if (destination) {
        input.destLat = destination->lat;
        input.destLng = destination->lng;
    }
    return input;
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
