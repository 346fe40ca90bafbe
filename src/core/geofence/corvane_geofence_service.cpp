/*
 * Runs the geofence for one shift, from the start of tracking to the sent report. The pipeline
 * delivers streamed fixes and ticks, and both lead to processPosition(), which drops unusable
 * fixes and hands the rest to exit or arrival detection, depending on whether the state says the
 * truck is inside a place. Detection, the driver's taps and answers and the resume calls share one
 * state, and crossings gather in one buffer that closeShiftAndSubmitReport() sends and then wipes.
 * m_processing lets one position through at a time, and m_closingShift one close.
 */
#include "corvane_geofence_service.h"

#include "core/models/common/json_fields.h"
#include "core/places/deleted_pins_store.h"
#include "core/places/gate_loader.h"
#include "core/places/place_distances.h"
#include "core/places/rejected_pins_store.h"
#include "core/platform/clock.h"
#include "core/positioning/position_source.h"
#include "geofence_limits.h"
#include "geofence_logging.h"
#include "position_request.h"
#include "services/backend/data_sender.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The name space of the shift reports' event ids.
constexpr QUuid shiftReports(0xd07a117d, 0x0f93, 0x4d0b, 0xb8, 0x22, 0x37, 0xfc, 0x41, 0xef, 0x76,
                             0x2a);

// Every attempt at one shift's report carries the same id, so the backend stores the report
// once however often a close is retried or a queued copy replayed.
[[nodiscard]] QString shiftReportEventId(const ShiftReport &report)
{
    // The id depends on these two values alone, not on the end time or the events. Changing the
    // separator, the time format or the name space would give a retry a different id from the
    // attempt before it.
    const QString shift = report.driverId + u'|' + JsonFields::dateTimeText(report.shiftStartedAt);
    return QUuid::createUuidV5(shiftReports, shift).toString(QUuid::WithoutBraces);
}

using Kind = GeofenceStatus::Kind;

} // namespace

CorvaneGeofenceService::CorvaneGeofenceService(Services services,
                                               const QList<GateDefinition> &gates, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_bufferStorage(services.preferences, services.clock)
    , m_map(services.places)
    , m_filters(m_map)
    , m_log({services.sender, services.geocoding, services.clock, services.places}, this)
    , m_recorder({m_state, m_shift, m_buffer, m_bufferStorage, m_log, m_callbacks, services.clock,
                  services.places})
    , m_arrival({m_map, m_filters, m_state, m_recorder})
    , m_exit({m_map, m_filters, m_state, m_recorder})
    , m_resolver(m_map, m_state)
    , m_pipeline(services.positions, services.clock, this)
{
    // These pins answer lookups before tracking starts, and they remain in use if the first fetch
    // fails.
    m_map.setGates(gates);
    connect(&m_pipeline, &FixPipeline::streamFix, this, &CorvaneGeofenceService::onStreamFix);
    connect(&m_pipeline, &FixPipeline::tickDue, this, &CorvaneGeofenceService::onTickDue);
}

CorvaneGeofenceService::~CorvaneGeofenceService() = default;

void CorvaneGeofenceService::status(const GeofenceStatus &status) const
{
    m_recorder.status(status);
}

// Asks in two steps, first for use while the app is open and then for use at all times. A second
// request that comes back as WhileInUse still gives true: tracking then runs with the lesser
// permission, and startTracking() reports it.
Guarded<bool> CorvaneGeofenceService::requestBackgroundPermission()
{
    using Permission = PositionSource::Permission;
    PositionSource &positions = m_services.positions;
    Permission permission = positions.permission();
    if (permission == Permission::Denied) {
        auto request = positions.requestPermission(Permission::WhileInUse);
        permission = co_await request;
    }
    if (permission == Permission::WhileInUse) {
        auto request = positions.requestPermission(Permission::Always);
        permission = co_await request;
    }
    co_return permission != Permission::Denied;
}

bool CorvaneGeofenceService::hasAlwaysLocationPermission() const
{
    return m_services.positions.permission() == PositionSource::Permission::Always;
}

Guarded<> CorvaneGeofenceService::startTracking(TrackingStart start)
{
    // A second start while the ticker runs does nothing at all: the new callback, shift and inside
    // place are ignored.
    if (m_pipeline.isTicking())
        co_return;
    // Set before the permission is asked for, so that a refusal already reaches the caller's
    // callback.
    m_callbacks.status = start.onStatus;
    const bool permitted = co_await requestBackgroundPermission();
    if (!permitted) {
        m_tracking = false;
        status({.kind = Kind::permissionDenied});
        co_return;
    }
    // Without a start time of its own the call is judged by the shift still held from before, the
    // same fallback that sets the start time further down.
    if (isPastSafetyCap(start.shiftStartedAt ? start.shiftStartedAt : m_shift.shiftStartedAt)) {
        // The safety cap closed this shift, or should have: tracking it again would only close
        // it again on the next fix.
        m_tracking = false;
        qCInfo(lcGeofence).noquote()
            << u"[Geofence] refused to track a shift that started more than 30 h ago"_s;
        status({.kind = Kind::shiftPastSafetyCap});
        co_return;
    }
    m_tracking = true;
    if (!hasAlwaysLocationPermission())
        status({.kind = Kind::whileInUsePermission});

    // Pins that could not be read leave the engine with those it had.
    auto fetch = m_services.sender.fetchGates();
    const ReadResult<QList<GateDefinition>> fetched = co_await fetch;
    // A successful read replaces the pins even when it is empty, unlike in reloadGates(). The
    // empty map is then reported below and fetched once more in the background.
    if (fetched.ok())
        m_map.setGates(pinsKeptHere(*fetched));

    m_shift.driverId = start.driverId;
    m_shift.companyId = start.companyId;
    m_shift.cardNumber = start.cardNumber;
    // The given start comes first, then the one already held, and the present time only for a
    // shift that has neither. Starting again within a shift therefore does not move its beginning.
    m_shift.shiftStartedAt = start.shiftStartedAt
        ? start.shiftStartedAt
        : (m_shift.shiftStartedAt ? m_shift.shiftStartedAt : m_services.clock.now());
    // Needs the driver and the start time set above: the first selects the stored buffer, the
    // second decides whether it belongs to this shift.
    restoreBuffer();

    m_state.triggeredGateIds.clear();
    m_state.insideKey = start.insideKey;
    m_state.insideName = start.insideName.value_or(QString());
    // A position counts only with both coordinates; one alone is treated as none.
    m_state.insideAt = start.insideLat && start.insideLng
        ? std::optional(GeoPoint{*start.insideLat, *start.insideLng})
        : std::nullopt;
    m_state.insideFromManualTap = start.fromManualTap;
    m_state.anchorExitChecks = 0;
    // The truck is already at this place, so its anchor pins are marked beforehand. Otherwise they
    // could report an arrival that has been counted before.
    if (start.insideKey && !start.insideKey->isEmpty())
        markPlaceTriggered(*start.insideKey, m_state.insideName, false);
    m_state.resetConfirmation();
    // The pairs are derived from the pins, so this has to follow setGates(), as it does in
    // reloadGates().
    m_map.deriveClosePairs();
    auto boundaries = loadBoundaries();
    co_await boundaries;

    if (m_map.gates().isEmpty()) {
        status({.kind = Kind::emptyPlaceBase});
    } else {
        status({.kind = Kind::placeMap,
                .count = int(m_map.gates().size()),
                .entryPins = m_map.entryCount(),
                .exitPins = m_map.exitCount()});
    }
    if (m_map.gates().isEmpty()) {
        status({.kind = Kind::noGatePins});
        // Not awaited: tracking starts with an empty map, and the pins are put in place when the
        // reload succeeds.
        launch(reloadInBackground());
    }
    // Comes last, so that no fix from this start is handled before the shift, the state and the
    // map are ready.
    m_pipeline.start();
}

LaunchedTask CorvaneGeofenceService::reloadInBackground()
{
    auto reload = reloadGates();
    co_await reload;
}

void CorvaneGeofenceService::restoreBuffer()
{
    const std::optional<StoredShiftBuffer> stored = m_bufferStorage.load(*m_shift.driverId);
    // Nothing stored or no events leaves the shift and the buffer as they are.
    if (!stored || stored->events.isEmpty())
        return;
    // A start missing on either side counts as the same shift. Otherwise the two may differ by
    // less than five seconds: 4999 ms apart restores the crossings, 5000 ms apart deletes the
    // stored buffer.
    const bool sameShift = !stored->shiftStartedAt || !m_shift.shiftStartedAt
        || qAbs(stored->shiftStartedAt->msecsTo(*m_shift.shiftStartedAt)) < 5000;
    if (!sameShift) {
        m_bufferStorage.clear(*m_shift.driverId);
        return;
    }
    m_buffer.restore(stored->events);
    // The stored start replaces the new one. The report's event id is made from it, so a
    // difference of a second or two would otherwise give the same shift a second id.
    if (stored->shiftStartedAt)
        m_shift.shiftStartedAt = stored->shiftStartedAt;
    qCDebug(lcGeofence).noquote() << u"[Geofence] restored %1 crossing(s) from disk"_s.arg(
        stored->events.size());
}

void CorvaneGeofenceService::markPlaceTriggered(const QString &key, const QString &name,
                                                bool anyRole)
{
    const PlaceQuery place = PlaceQuery::of(key, name);
    for (const GeofencePin &pin : m_map.pins()) {
        // Without anyRole only the anchor pins of the place are marked. A marked pin stays silent
        // in arrival detection until the truck is beyond the re-arm distance.
        if ((anyRole || pin.isAnchor()) && pin.keyed.matchesPlace(place, m_services.places))
            m_state.triggeredGateIds.insert(pin.gate().gateId);
    }
}

Guarded<> CorvaneGeofenceService::loadBoundaries()
{
    auto fetch = m_services.sender.fetchLocationBoundaries();
    const ReadResult<QList<LocationBoundary>> boundaries = co_await fetch;
    // After a failed read the boundaries loaded earlier stay in use.
    if (boundaries.ok())
        m_map.setBoundaries(*boundaries);
}

// Ends the positions and the stop count but keeps the shift, its buffer and the inside place:
// closeShiftAndSubmitReport() calls this first and then reads the shift and the buffer.
Guarded<> CorvaneGeofenceService::stopTracking()
{
    m_tracking = false;
    m_pipeline.stop();
    m_state.resetConfirmation();
    m_state.triggeredGateIds.clear();
    co_return;
}

void CorvaneGeofenceService::ensureGpsTickerAlive()
{
    // One of the two sources being down is enough for a restart. The tracking flag keeps this from
    // waking an engine that was stopped on purpose.
    if (m_tracking && (!m_pipeline.isStreaming() || !m_pipeline.isTicking())) {
        qCInfo(lcGeofence).noquote()
            << u"[Geofence] R89 watchdog — restarting background GPS stream"_s;
        m_pipeline.start();
    }
}

Guarded<> CorvaneGeofenceService::reloadGates()
{
    auto fetch = m_services.sender.fetchGates();
    const ReadResult<QList<GateDefinition>> fetched = co_await fetch;
    m_gatesReadFailed = !fetched.ok();
    // Boundaries are loaded before the pins are judged, so they are refreshed even when the pins
    // could not be read.
    auto boundaries = loadBoundaries();
    co_await boundaries;
    // An empty list is treated like a failed read, so a reload cannot take away the pins in use.
    if (!fetched.ok() || fetched->isEmpty())
        co_return;
    const QList<GateDefinition> kept = pinsKeptHere(*fetched);
    m_map.setGates(kept);
    m_map.deriveClosePairs();
    // The second number is what pinsKeptHere() left out: 120 fetched and 117 kept gives 3.
    qCDebug(lcGeofence).noquote() << u"[Geofence] Reloaded %1 gates (%2 rejected/deleted ignored)"_s
                                         .arg(kept.size())
                                         .arg(fetched->size() - kept.size());
}

QList<GateDefinition>
CorvaneGeofenceService::pinsKeptHere(const QList<GateDefinition> &fetched) const
{
    // Both lists are taken once before the loop, so all pins of one load are judged by the same
    // state. A deletion goes by gate id alone, a rejection by gate id and location.
    const RejectedPinsSnapshot rejected = m_services.rejectedPins.snapshot();
    const DeletedPinsSnapshot deleted = m_services.deletedPins.snapshot();
    QList<GateDefinition> kept;
    for (const GateDefinition &gate : fetched) {
        if (!deleted.isDeleted(gate.gateId)
            && !rejected.isGateIgnored(gate.gateId, gate.locationId))
            kept.append(gate);
    }
    return kept;
}

bool CorvaneGeofenceService::isTracking() const
{
    // One live source is enough here, while ensureGpsTickerAlive() wants both. With the stream
    // down and the ticker running this is still true, and the next watchdog call restarts the
    // pipeline.
    return m_tracking && (m_pipeline.isStreaming() || m_pipeline.isTicking());
}

std::optional<GateDefinition> CorvaneGeofenceService::gateById(QStringView gateId) const
{
    const int pin = m_map.indexOfGate(gateId);
    return pin >= 0 ? std::optional(m_map.pin(pin).gate()) : std::nullopt;
}

std::optional<GateDefinition> CorvaneGeofenceService::nearestGateAt(double lat, double lng,
                                                                    double radiusMeters) const
{
    const int pin = m_map.nearestPin({lat, lng}, radiusMeters);
    return pin >= 0 ? std::optional(m_map.pin(pin).gate()) : std::nullopt;
}

bool CorvaneGeofenceService::isPastSafetyCap(const std::optional<QDateTime> &shiftStartedAt) const
{
    // The cap itself is still allowed, as the comparison is strict. For a cap of 30 h, 108000 s
    // passes and 108001 s does not. No start time means not past the cap.
    return shiftStartedAt
        && shiftStartedAt->secsTo(m_services.clock.now()) > GeofenceLimits::safetyCap.count();
}

void CorvaneGeofenceService::onStreamFix(const PositionFix &fix)
{
    // A fix that comes while another position or a close is being handled is dropped, not queued;
    // the next one takes its place.
    if (!m_shift.isActive() || m_processing)
        return;
    m_processing = true;
    if (isPastSafetyCap(m_shift.shiftStartedAt)) {
        // The flag is left set on this path. It is cleared in closeBySafetyCap() once the close is
        // over, so no fix or tick can start a second close meanwhile.
        launch(closeBySafetyCap());
        return;
    }
    processPosition(fix);
    m_processing = false;
}

void CorvaneGeofenceService::onTickDue()
{
    if (m_shift.isActive() && !m_processing)
        launch(runTick());
}

LaunchedTask CorvaneGeofenceService::runTick()
{
    // Held across the wait for the position, so streamed fixes arriving in that time are dropped
    // and do not mix with this one.
    m_processing = true;
    if (isPastSafetyCap(m_shift.shiftStartedAt)) {
        launch(closeBySafetyCap());
        co_return;
    }
    auto request = PositionRequest::currentOrLastKnown(&m_services.positions,
                                                       GeofenceLimits::tickPositionLimit);
    const std::optional<PositionFix> fix = co_await request;
    // Tracking may have stopped while the position was awaited.
    if (fix && m_tracking)
        processPosition(*fix);
    m_processing = false;
}

LaunchedTask CorvaneGeofenceService::closeBySafetyCap()
{
    auto close = closeShiftAndSubmitReport(ShiftCloseTrigger::safetyCap);
    const ShiftCloseResult result = co_await close;
    // Cleared before the signal, so that a receiver that starts a new shift does not find the
    // engine still busy. The signal is sent for a failed report too; the result tells which it
    // was.
    m_processing = false;
    Q_EMIT shiftClosedBySafetyCap(result);
}

// Only looks at the fix and changes nothing; processPosition() stores the time of an accepted one
// as the next reference.
bool CorvaneGeofenceService::isUsable(const PositionFix &fix) const
{
    if (!fix.isFinite()) {
        qCDebug(lcGeofence).noquote()
            << u"[Geofence] ignored a fix without finite coordinates or accuracy (%1, %2, ±%3 m)"_s
                   .arg(fix.latitude)
                   .arg(fix.longitude)
                   .arg(fix.accuracyMeters);
        return false;
    }
    // A fix repeated or held up on its way would count a stop twice or put the truck back where
    // it was: it is dropped. One stamped much earlier comes after the device's clock was set
    // back; dropping it would drop every fix until the clock had caught up again.
    switch (fix.timeStepAfter(m_lastFixTime)) {
    case PositionFix::TimeStep::forward:
        return true;
    case PositionFix::TimeStep::back:
        qCDebug(lcGeofence).noquote() << u"[Geofence] ignored a fix not newer than the last one ("_s
                + fix.time.toString(Qt::ISODateWithMs) + u')';
        return false;
    case PositionFix::TimeStep::clockSetBack:
        // Once taken, the older time becomes the reference. After a last fix at 12:00:00, one at
        // 11:00:05 accepted here makes the next at 11:00:10 a normal step forward.
        qCInfo(lcGeofence).noquote()
            << u"[Geofence] clock set back: took a fix %1 s older than the last one (%2)"_s
                   .arg(fix.time.secsTo(m_lastFixTime))
                   .arg(fix.time.toString(Qt::ISODateWithMs));
        return true;
    }
    Q_UNREACHABLE();
    return false;
}

FixContext CorvaneGeofenceService::contextOf(const PositionFix &fix) const
{
    FixContext context{fix, {fix.latitude, fix.longitude}, {}, m_services.clock.now()};
    // The first fix has nothing to compare with, so its drift and seconds stay unset. Seconds come
    // from the times of processing, not from the fixes' own stamps: 10:00:00.000 to 10:00:02.500
    // gives 2.5.
    if (m_lastFix) {
        context.motion.driftMeters = greatCircleMeters(*m_lastFix, context.at);
        context.motion.seconds = double(m_lastFixProcessedAt.msecsTo(context.now)) / 1000.0;
    }
    return context;
}

void CorvaneGeofenceService::processPosition(const PositionFix &fix)
{
    if (!isUsable(fix))
        return;
    m_map.clearYardCache();
    // The context has to be made before the last fix is replaced, or the truck would be compared
    // with its own new position and the drift would be 0. The last fix is stored even while
    // crossings are paused, so motion is right when they resume.
    const FixContext context = contextOf(fix);
    m_lastFix = context.at;
    m_lastFixTime = fix.time;
    m_lastFixProcessedAt = context.now;

    const double accuracy = fix.accuracyMeters;
    const bool accurate = accuracy <= GeofenceLimits::accurateMeters;
    // A stopped truck gets a second accuracy limit. A fix that passes by this one alone goes on
    // with onlyAsStopped set.
    const bool stoppedAccurate
        = m_state.isClearlyStopped(context, std::nullopt, context.motion.driftMeters)
        && accuracy <= GeofenceLimits::stoppedAccurateMeters;
    if (m_state.autoCrossingsSuppressed(context.now)) {
        if (m_state.isInside())
            status({.kind = Kind::pausedInside, .place = m_state.insideName});
        return;
    }
    // Exit detection gets the fix whatever its accuracy; the two limits above decide only about
    // arrivals.
    if (m_state.isInside())
        m_exit.process(context);
    else if (accurate || stoppedAccurate)
        m_arrival.process(context, !accurate);
    else
        status({.kind = Kind::inaccurateFix, .meters = accuracy});
}

std::optional<ArrivalCandidate> CorvaneGeofenceService::arrivalCandidate(const PositionFix &fix)
{
    // A query for one position: it counts nothing, reports nothing and does not become the last
    // fix.
    return m_arrival.arrivalCandidate(contextOf(fix));
}

void CorvaneGeofenceService::setRouteAllowlist(const QStringList &routeNames,
                                               const QStringList &headNames,
                                               const QStringList &headKeys,
                                               const QStringList &routeKeys)
{
    // A changed filter can rule out the gate being counted, so the count starts again. Setting the
    // same stops once more leaves it running, and the three methods below follow the same rule.
    if (m_filters.setRouteAllowlist(routeNames, headNames, headKeys, routeKeys))
        m_state.resetConfirmation();
}

void CorvaneGeofenceService::clearRouteAllowlist()
{
    if (m_filters.clearRouteAllowlist())
        m_state.resetConfirmation();
}

void CorvaneGeofenceService::setDestinationTarget(const QString &name, const QString &key)
{
    if (m_filters.setDestinationTarget(name, key))
        m_state.resetConfirmation();
}

void CorvaneGeofenceService::clearDestinationTarget()
{
    if (m_filters.clearDestinationTarget())
        m_state.resetConfirmation();
}

void CorvaneGeofenceService::commitAskedGateRole(const RoleAnswer &answer)
{
    // The wait ends even when the driver gave no direction; the question is then closed without a
    // crossing.
    m_state.clearRoleChoiceWait();
    if (!answer.direction)
        return;
    const QString gateId = answer.gateId.trimmed();
    GateCrossingUiEvent crossing{.direction = *answer.direction,
                                 .label = answer.locationName,
                                 .lat = answer.lat,
                                 .lng = answer.lng,
                                 .locationId = answer.locationId,
                                 .gateId = answer.gateId,
                                 .gateRole = answer.gateRole,
                                 .speedMps = answer.speedMps,
                                 .askRole = false};
    const QString locationId = answer.locationId.trimmed();
    // A place without a location id gets a key made from its name. State and recorder receive this
    // same key.
    const QString key = locationId.isEmpty() ? GateLoader::slug(answer.locationName) : locationId;
    if (crossing.direction == GateDirection::in) {
        m_state.setInsideAnchor(answer.locationName, GeoPoint{answer.lat, answer.lng}, key);
        // Marks the gate the question was about, so that it does not ask or confirm again while
        // the truck stands there.
        if (!gateId.isEmpty())
            m_state.triggeredGateIds.insert(gateId);
        crossing.locationId = key;
        if (crossing.gateRole.isEmpty())
            crossing.gateRole = u"entry"_s;
    } else {
        // The place and time kept here are what arrival detection uses to hold back yard arrivals
        // just after an exit.
        m_state.leavePlace(key, m_services.clock.now());
        if (!gateId.isEmpty()) {
            m_state.triggeredGateIds.insert(gateId);
            m_state.lastExitGateId = gateId;
        }
        if (crossing.gateRole.isEmpty())
            crossing.gateRole = u"exit"_s;
    }
    // The driver's answer makes it a crossing like any the engine confirms itself: the shift
    // report and the journal are to have it.
    m_recorder.recordAnswered(crossing, key);
}

bool CorvaneGeofenceService::isWithinLocationYard(const QString &locationKey, double lat,
                                                  double lng) const
{
    return m_map.isWithinLocationYard(locationKey, {lat, lng}, m_state.insideAt);
}

// When there is nothing to judge by, the answer is true: an empty key, or a place without any
// anchor. Otherwise the point has to be in the confirmed yard or within the exit distance of an
// anchor, that distance included.
bool CorvaneGeofenceService::isNearPlacePins(const QString &locationKey, GeoPoint point) const
{
    const QString key = locationKey.trimmed();
    if (key.isEmpty() || m_map.yards().isInsideConfirmedYardOf(key, point))
        return true;
    // Where the truck entered the place it is in counts as one more of its anchors: a place
    // without pins has that one.
    const bool inThePlace = m_state.insideKey
        && m_services.places.locationKeysMatch(*m_state.insideKey, key, m_state.insideName);
    const std::optional<double> fromAnchors = m_map.minDistanceToAnyYardAnchor(
        key, point, inThePlace ? m_state.insideAt : std::nullopt);
    return !fromAnchors || *fromAnchors <= PlaceDistances::exitNearAnchorsMeters;
}

bool CorvaneGeofenceService::isInsideConfirmedYardBoundary(const QString &locationKey, double lat,
                                                           double lng) const
{
    const QString key = locationKey.trimmed();
    // An empty key asks about any confirmed yard at the point, not about one place.
    if (key.isEmpty())
        return m_map.confirmedYardAt({lat, lng}).has_value();
    return m_map.yards().isInsideConfirmedYardOf(key, {lat, lng});
}

std::optional<GeoPoint>
CorvaneGeofenceService::entryCoordsForLocationKey(const QString &locationKey) const
{
    return m_map.entryCoordsForLocationKey(locationKey);
}

InsideResumeResult CorvaneGeofenceService::reconcileInsideOnResume(
    std::optional<double> insideLat, std::optional<double> insideLng, const PositionFix &fix,
    const QString &insideName, bool fromManualTap, const QString &insideKey) const
{
    // Half a position is no position: a missing latitude or longitude drops the other one.
    const std::optional<GeoPoint> insideAt
        = insideLat && insideLng ? std::optional(GeoPoint{*insideLat, *insideLng}) : std::nullopt;
    return m_resolver.reconcileInsideOnResume(insideAt, fix, insideName, fromManualTap, insideKey);
}

std::optional<ResolvedTerminal> CorvaneGeofenceService::resolveTerminalAtPosition(double lat,
                                                                                  double lng) const
{
    return m_resolver.resolveTerminalAtPosition({lat, lng});
}

std::optional<ResolvedTerminal>
CorvaneGeofenceService::resolveOccupiedYardAtPosition(double lat, double lng) const
{
    return m_resolver.resolveOccupiedYardAtPosition({lat, lng});
}

void CorvaneGeofenceService::suppressAutoCrossingsFor(std::optional<GateDirection> onlyDirection)
{
    m_state.suppress(m_services.clock.now(), onlyDirection);
}

bool CorvaneGeofenceService::awaitingRoleChoice()
{
    return m_state.awaitingRoleChoice(m_services.clock.now());
}

// Changes the engine's state only; the crossing for the report goes through
// bufferManualCrossing(). Automatic counting is dropped first, since the driver's tap overrides
// whatever was being confirmed.
void CorvaneGeofenceService::applyManualGateCrossing(GateDirection direction,
                                                     const QString &locationKey,
                                                     const QString &locationName, double lat,
                                                     double lng)
{
    const QString name = m_services.places.displayLocationName(locationName);
    m_state.resetConfirmation();
    m_state.resetCheckCounts();
    if (direction == GateDirection::in) {
        m_state.setInsideAnchor(name, GeoPoint{lat, lng}, locationKey, true);
        // Marks the pins of every role, not just the anchors, because the tap says nothing about
        // which gate was used.
        markPlaceTriggered(locationKey, locationName, true);
    } else {
        m_state.leavePlace(locationKey, m_services.clock.now());
        const PlaceQuery place = PlaceQuery::of(locationKey, locationName);
        for (const GeofencePin &pin : m_map.pins()) {
            // After an exit by hand the pins of the place are released at once, without waiting
            // for the re-arm distance.
            if (pin.keyed.matchesPlace(place, m_services.places))
                m_state.triggeredGateIds.remove(pin.gate().gateId);
        }
    }
    // Pauses automatic crossings in the tapped direction, so that the engine does not report the
    // same crossing a second time.
    m_state.suppress(m_services.clock.now(), direction);
}

void CorvaneGeofenceService::bufferManualCrossing(GateDirection direction,
                                                  const QString &locationKey,
                                                  const QString &locationName, double lat,
                                                  double lng, const QDateTime &tappedAt)
{
    if (!m_shift.isActive())
        return;
    // Only the position and time are filled in, and an invalid time becomes the present one; the
    // accuracy keeps the default of an empty fix.
    PositionFix fix;
    fix.latitude = lat;
    fix.longitude = lng;
    fix.time = tappedAt.isValid() ? tappedAt : m_services.clock.now();
    m_recorder.recordManual(direction == GateDirection::in ? GateEventType::entry
                                                           : GateEventType::exit,
                            locationKey, locationName, fix);
}

void CorvaneGeofenceService::forgetUndoneEntry()
{
    if (m_shift.isActive())
        m_recorder.forgetUndoneEntry();
}

void CorvaneGeofenceService::restoreInsideAnchor(const QString &name, bool fromManualTap,
                                                 std::optional<double> lat,
                                                 std::optional<double> lng, const QString &key)
{
    // Without tracking this does nothing; startTracking() brings the inside place with its own
    // arguments.
    if (!m_tracking)
        return;
    const std::optional<GeoPoint> at
        = lat && lng ? std::optional(GeoPoint{*lat, *lng}) : std::nullopt;
    m_state.setInsideAnchor(name, at, key, fromManualTap);
    markPlaceTriggered(key, name, false);
    // Needed besides the next call, which resets the count only if there was a destination to
    // clear.
    m_state.resetConfirmation();
    clearDestinationTarget();
}

void CorvaneGeofenceService::continueShiftFor(const QString &companyId)
{
    if (m_shift.isActive())
        m_shift.companyId = companyId;
}

void CorvaneGeofenceService::resetOutsideState()
{
    // The key is copied before the anchor is cleared, as it is needed afterwards to find the pins
    // of the place and release them.
    const QString key = m_state.insideKey.value_or(QString());
    m_state.clearInsideAnchor();
    m_state.clearRoleChoiceWait();
    if (!key.isEmpty()) {
        for (const int pin : m_map.placePins(key))
            m_state.triggeredGateIds.remove(m_map.pin(pin).gate().gateId);
    }
    m_state.resetConfirmation();
}

Guarded<ShiftCloseResult> CorvaneGeofenceService::finishShiftManually()
{
    auto close = closeShiftAndSubmitReport(ShiftCloseTrigger::manual);
    const ShiftCloseResult result = co_await close;
    co_return result;
}

Guarded<ShiftCloseResult>
CorvaneGeofenceService::closeShiftAndSubmitReport(ShiftCloseTrigger trigger)
{
    // A second call while a report is on its way, such as a tap during a close by the safety cap,
    // is turned away and does not send again.
    if (m_closingShift)
        co_return ShiftCloseResult::notSent(0, u"Звіт зміни вже відправляється…"_s);
    m_closingShift = true;
    auto stop = stopTracking();
    // Tracking stops before the events are read, so no crossing detected later can be missing from
    // the report and then be wiped with the buffer.
    co_await stop;
    // After a successful close these three are unset, so closing once more ends here with a count
    // of 0 and sends nothing.
    if (!m_shift.driverId || !m_shift.companyId || !m_shift.shiftStartedAt) {
        m_closingShift = false;
        co_return ShiftCloseResult::notSent(0, u"Зміну не було активовано."_s);
    }
    const bool safetyCap = trigger == ShiftCloseTrigger::safetyCap;
    status({.kind = safetyCap ? Kind::safetyCapClosing : Kind::closingShift});
    ShiftReport report;
    report.driverId = *m_shift.driverId;
    report.companyId = *m_shift.companyId;
    report.shiftStartedAt = *m_shift.shiftStartedAt;
    // The end is the time of this attempt. A retry carries a later end but the same event id,
    // which rests on the driver and the start.
    report.shiftEndedAt = m_services.clock.now();
    report.events = m_buffer.events();
    report.cardNumber = m_shift.cardNumber;
    const int count = int(report.events.size());
    status({.kind = Kind::sendingReport, .count = count});

    const QString clientEventId = shiftReportEventId(report);
    auto submit = m_services.sender.submitShiftReport(report, clientEventId);
    const WriteResult result = co_await submit;
    // The shift and the buffer stay as they are, so the next finish sends the same events.
    // Tracking is not started again.
    if (!result.accepted()) {
        m_closingShift = false;
        co_return ShiftCloseResult::notSent(
            count, u"Помилка відправки звіту. Дані збережено локально до повторної спроби."_s);
    }
    // A report kept in the offline queue reaches the backend with the queue's replay: sending
    // it again at the next finish would report the shift twice.
    m_buffer.wipe();
    // Has to come before the driver is reset, as the stored buffer is found by the driver's id.
    m_bufferStorage.clear(*m_shift.driverId);
    m_shift.driverId.reset();
    m_shift.companyId.reset();
    m_shift.shiftStartedAt.reset();
    status({.kind = Kind::shiftDataWiped});
    m_closingShift = false;
    // Accepted but not stored means the report waits in the offline queue. The shift counts as
    // closed either way; only the message to the driver differs.
    if (!result.stored) {
        co_return ShiftCloseResult::sent(
            report, u"Зміну завершено. Звіт у черзі на відправку, локальна історія очищена."_s);
    }
    co_return ShiftCloseResult::sent(
        report,
        safetyCap ? u"Safety cap: зміну автоматично закрито, звіт передано."_s
                  : u"Зміну завершено. Звіт передано, локальна історія очищена."_s);
}
