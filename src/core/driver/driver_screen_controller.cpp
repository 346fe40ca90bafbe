#include "driver_screen_controller.h"

#include "auto_crossing_handler.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/s.h"
#include "core/platform/clock.h"
#include "core/trips/trip_controller.h"
#include "driver_context_map_sources.h"
#include "driver_logging.h"
#include "driver_zone_label.h"
#include "location_hub_dispatcher.h"
#include "location_hub_view.h"
#include "driver_sound_service.h"
#include "services/queued/queued_data_sender.h"

using namespace Qt::StringLiterals;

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
    , m_hubActions(std::make_unique<LocationHubDispatcher>(*m_gates))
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
    refreshPendingCount();
    launch(replayQueue());
}

DriverScreenController::~DriverScreenController()
{
    // The gate controller's listeners go first, so that nothing it tells on its way out reaches
    // a half-destroyed screen state.
    m_gates->disconnect(this);
    m_trip->disconnect(this);
    m_sendingLogWatchdog->stop();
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
    m_savedGate = gate.value_or(GatePersistedState{});
    if (gate || !m_savedRig.lastGateAction.isEmpty()) {
        // The gate record is the fuller one; the driver record stands in for what it lacks.
        const GatePersistedState &saved = m_savedGate;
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

void DriverScreenController::persistLocalState()
{
    DriverLocalState state = m_savedRig;
    state.shiftActive = m_shiftActive;
    state.lastGateAction = m_gates->lastGateAction();
    state.lastGateLocation = m_gates->lastGateLocation();
    state.terminalStartedAt = m_gates->terminalStartedAt();
    state.shiftStartedAt = m_shiftStartedAt;
    if (!DriverStateStorage::save(m_services.engine.preferences, driverId(), state))
        qCWarning(lcDriver).noquote() << u"[Driver] the driver state was not stored"_s;
}

void DriverScreenController::persistGateState()
{
    const GatePersistedState state{
        .gateAction = m_gates->lastGateAction(),
        .location = m_gates->lastGateLocation(),
        .clockStartedAt = m_gates->terminalStartedAt(),
        .lat = m_place.inside ? std::optional(m_place.inside->lat) : std::nullopt,
        .lng = m_place.inside ? std::optional(m_place.inside->lng) : std::nullopt,
        .insideName
        = m_place.insideName.isEmpty() ? m_gates->lastGateLocation() : m_place.insideName,
        .fromManualTap = m_geofence->insideFromManualTap(),
        .preservedClockStartedAt = m_gates->preservedTerminalStartedAt(),
        .lastAutoOutGateId = m_gates->lastAutoOutGateId(),
        .onRoadStartedAt = m_gates->onRoadStartedAt(),
        .onRoadFromLocation = m_gates->onRoadFromLocation(),
    };
    if (!DriverStateStorage::saveGateState(m_services.engine.preferences, driverId(), state))
        qCWarning(lcDriver).noquote() << u"[Driver] the gate state was not stored"_s;
}

void DriverScreenController::setPlace(const DriverPlace &place)
{
    if (place == m_place)
        return;
    m_place = place;
    Q_EMIT changed();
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
        // Today's counts are read by the shift's ticker; until its first count they are none.
        input.tripsCount = 0;
        input.containersCount = 0;
        input.rigMenus = true;
    }
    return input;
}

DriverContextMapInput DriverScreenController::contextMapInput() const
{
    const std::optional<LiveDriverStatus> &status = m_trip->status();
    // Until the screen follows a route of its own, the place and the destination are those the
    // screen stored last; the route's key and stops are not loaded yet.
    const DriverContextMapSources sources{
        .statusCoordinates = status ? status->coordinates : QString(),
        .inside = m_gates->lastGateAction() == u"IN",
        .lastGateLocation = m_gates->lastGateLocation(),
        .insidePoint = m_savedGate.lat && m_savedGate.lng
            ? GeoPoint::fromDegrees(*m_savedGate.lat, *m_savedGate.lng)
            : std::nullopt,
        .destinationName = m_savedGate.destination,
    };
    return sources.mapInput(m_geofence->gates(), m_services.engine.places);
}

LocationHubInput DriverScreenController::locationHubInput() const
{
    // The destination, the planned stops, the terminal stage and the route's estimate come with
    // the route's own handlers; until then the hub shows the gate state alone.
    const DriverZoneFacts zone{
        .lastGateAction = m_gates->lastGateAction(),
        .chipShowsOnRoad = m_gates->chipShowsOnRoad(),
        .tripState = m_trip->tripState(),
        .shiftOpen = m_shiftActive,
        .tripOpen = m_trip->isTripOpen(),
    };
    return {.visible = m_shiftActive, .zoneLabel = driverZoneLabel(zone)};
}

std::optional<QString> DriverScreenController::terminalElapsedLabel() const
{
    const bool onRoad = m_gates->chipShowsOnRoad();
    if (!onRoad && m_gates->lastGateAction() == u"IN" && !m_gates->terminalStartedAt())
        return std::nullopt;
    // No break runs before the shift's pause handling: nothing is taken off the visit.
    const std::optional<std::chrono::milliseconds> elapsed
        = m_gates->chipElapsed(std::chrono::milliseconds::zero());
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
