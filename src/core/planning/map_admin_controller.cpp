/*
 * Holds the scene of the planner's map and runs the loads, pin writes and firm requests behind it.
 * A load goes through beginLoad, read and applyLoad: read gathers everything into one value
 * without touching the controller, and applyLoad then replaces the scene's lists together. Pin
 * writes report their outcome by signal and, when they went through, load again, so the pins shown
 * come from a fresh read and not from a local edit. In driver mode the requests to add, edit or
 * remove pins and to ask for or add firms return at once.
 */
#include "map_admin_controller.h"

#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/places/location_alias_registry.h"
#include "core/planning/fleet_awaiting_assignment.h"
#include "core/platform/clock.h"
#include "core/positioning/geocoding_service.h"
#include "planning_logging.h"
#include "services/backend/data_sender.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int focusZoom = 16;

// Keeps, in their order, the rows that pass the phone filter and whose coordinates text gives a
// point; a row without one has no place on the map.
QList<LiveDriverStatus> placedFor(const QList<LiveDriverStatus> &rows, const QString &filterDigits)
{
    QList<LiveDriverStatus> kept;
    for (const LiveDriverStatus &row : rows) {
        if (GeoPoint::fromText(row.coordinates)
            && MapAdminPoints::matchesDriverFilter(row, filterDigits))
            kept.append(row);
    }
    return kept;
}

// The location id is handed in and not worked out here, because savePin uses the same id for the
// aliases and the instructions after the write.
PlacesBackend::NewTerminalPoint newTerminalPoint(const MapAdminOpening &opening, GeoPoint at,
                                                 const PinDraft &draft, const QString &locationId)
{
    PlacesBackend::NewTerminalPoint point;
    point.allowReviveTombstone = true;
    point.companyId = opening.companyId;
    point.coordinates = MapAdminPoints::coordinatesText(at);
    point.creatorPhone = opening.userPhone;
    point.gateRole = draft.roleWord;
    point.locationId = locationId;
    point.terminalName = draft.name.trimmed();
    point.pointLabel = draft.label.trimmed();
    // A planner sets each gate as a pin of its own: a pin near another of its role does not
    // merge into it and move it.
    point.forceNewBarrier = true;
    return point;
}

// Brings a draft into the form the writes expect. A name of spaces only becomes empty, which
// savePin and replacePin then answer with noName. A role word outside the known list becomes the
// first of that list, so the list must not be empty.
PinDraft cleaned(PinDraft draft)
{
    draft.name = draft.name.trimmed();
    draft.label = draft.label.trimmed();
    if (!MapAdminPoints::roleWords().contains(draft.roleWord))
        draft.roleWord = MapAdminPoints::roleWords().first();
    return draft;
}

} // namespace

MapAdminController::MapAdminController(MapAdminOpening opening, Services services, QObject *parent)
    : QObject(parent)
    , m_opening(std::move(opening))
    , m_services(services)
    , m_aliasSync(services.backend, services.aliases, services.clock)
    , m_timer(services.clock.createTimer())
{
    // Driver mode opens as a map to look at: no placing of pins, no points table, both layers
    // shown.
    if (m_opening.driverMode) {
        m_placementMode = false;
        m_showPointsTable = false;
        m_scene.layer = MapLayerMode::both;
    }
    connect(m_timer.get(), &ClockTimer::timeout, this, [this] { launch(load(true)); });
}

MapAdminController::~MapAdminController() = default;

// The first load is shown as loading and fits the camera. The timer starts without waiting for
// that load to end, and its ticks load silently.
void MapAdminController::start()
{
    launch(loadAndFit());
    m_timer->start(refreshInterval);
}

void MapAdminController::refresh()
{
    launch(loadAndFit());
}

// Statuses and gates are required: if either read fails, the whole load fails with that error.
// Stops and traffic jams are extras whose failure leaves the load good. The parameters are taken
// by value, so the coroutine holds its own copies across the awaits.
QCoro::Task<ReadResult<MapAdminController::Loaded>>
MapAdminController::read(Services services, MapAdminOpening opening)
{
    DataSender *const backend = &services.backend;
    const LiveStatusQuery query{
        .companyId = opening.companyId, .additionalCompanyIds = {}, .includeAllCompanies = false};
    const ReadResult<QList<LiveDriverStatus>> statuses = co_await backend->fetchLiveStatuses(query);
    if (!statuses.ok())
        co_return statuses.error();
    const QString filterDigits = InputNormalizer::cleanPhone(opening.driverPhoneFilter);
    const PlannerMapPartition parts = LiveDriverStatus::partitionForPlannerMap(*statuses);
    Loaded loaded{.drivers = placedFor(parts.drivers, filterDigits),
                  .parkedChassis = placedFor(parts.parkedChassis, filterDigits)};

    const QString allDrivers;
    const ReadResult<QList<PlannedStop>> stops
        = co_await backend->fetchCompanyPlannedStops(opening.companyId, allDrivers);
    // Only the drivers get hints, parked chassis do not. When the stops were not read, the drivers
    // keep the hint they came with.
    if (stops.ok())
        loaded.drivers
            = applyAwaitingAssignmentHints(loaded.drivers, phonesWithPendingPlannedStops(*stops));
    else
        qCInfo(lcPlanning).noquote() << u"[Map] awaiting hints skipped: "_s + stops.detail();

    // A failure here discards the statuses read above as well, so the scene never mixes new
    // drivers with gates from an earlier load.
    const ReadResult<QList<GateDefinition>> gates = co_await backend->fetchGates();
    if (!gates.ok())
        co_return gates.error();
    loaded.gates = *gates;

    const ReadResult<QList<TrafficJamAlert>> jams
        = co_await backend->fetchTrafficJams(opening.companyId);
    // A failed read counts as an empty list, and alerts that are no longer active are left out.
    for (const TrafficJamAlert &jam : jams.valueOr({})) {
        if (jam.active)
            loaded.trafficJams.append(jam);
    }
    co_return loaded;
}

// Loads are not serialised: a tick may start a silent load while another awaits the backend,
// and each applies what it read when it ends.
LaunchedTask MapAdminController::load(bool silent)
{
    auto loading = reload(silent);
    const bool loaded = co_await loading;
    Q_UNUSED(loaded) // the state says how it went
}

// The loads the user asked for fit the camera to what they brought; the reloads after a pin
// was written leave the camera where the user had it.
LaunchedTask MapAdminController::loadAndFit()
{
    auto loading = reload(false);
    const bool loaded = co_await loading;
    // After a failed load the camera stays where it is. After a good one the scene already holds
    // the new lists, so allPoints measures what has just been read.
    if (loaded)
        Q_EMIT cameraFitRequested(MapCamera::fitting(allPoints()));
}

// The common path of all loads. The result is applied before the return, so a caller that resumes
// with true can rely on the new scene.
Guarded<bool> MapAdminController::reload(bool silent)
{
    beginLoad(silent);
    auto reading = read(m_services, m_opening);
    const ReadResult<Loaded> loaded = co_await reading;
    applyLoad(loaded, silent);
    co_return loaded.ok();
}

void MapAdminController::beginLoad(bool silent)
{
    // A silent load announces nothing at its start; what is shown stays as it is until the result
    // is applied.
    if (silent)
        return;
    m_loading = true;
    m_error.clear();
    Q_EMIT changed();
}

void MapAdminController::applyLoad(const ReadResult<Loaded> &loaded, bool silent)
{
    m_loading = false;
    if (!loaded.ok()) {
        qCWarning(lcPlanning).noquote() << u"[Map] load failed: "_s + loaded.detail();
        // The lists of the last good load stay in the scene either way. A failed silent load is
        // only logged, so a missed tick does not put an error before the user.
        if (!silent)
            m_error = S::u(u"Не вдалося завантажити карту"_s);
        Q_EMIT changed();
        return;
    }
    m_scene.drivers = loaded->drivers;
    m_scene.parkedChassis = loaded->parkedChassis;
    m_scene.gates = loaded->gates;
    m_scene.trafficJams = loaded->trafficJams;
    // Checked before changed() goes out, so listeners do not see a selection whose pin is gone
    // from the new list.
    applySelectionTo(m_scene.gates);
    Q_EMIT changed();
}

// Drops the selection when its pin is not among the given gates. A pin still there stays selected,
// even if its name or place has changed.
void MapAdminController::applySelectionTo(const QList<GateDefinition> &gates)
{
    if (m_scene.selectedGateId
        && std::ranges::find(gates, *m_scene.selectedGateId, &GateDefinition::gateId)
            == gates.end())
        m_scene.selectedGateId.reset();
}

QList<GateDefinition> MapAdminController::listedPins() const
{
    return MapAdminPoints::filtered(m_scene.gates, m_pointsQuery);
}

// Returns a copy, which stays valid when a later load replaces the gates; an unknown id gives
// nothing.
std::optional<GateDefinition> MapAdminController::pin(const QString &gateId) const
{
    const auto found = std::ranges::find(m_scene.gates, gateId, &GateDefinition::gateId);
    return found == m_scene.gates.end() ? std::nullopt : std::optional(*found);
}

// The points the camera fits to, regardless of layer, fleet filter and search text: 2 drivers, 1
// parked chassis and 3 gates give 6 points.
QList<GeoPoint> MapAdminController::allPoints() const
{
    QList<GeoPoint> points;
    for (const QList<LiveDriverStatus> *rows : {&m_scene.drivers, &m_scene.parkedChassis}) {
        for (const LiveDriverStatus &row : *rows) {
            if (const std::optional<GeoPoint> at = GeoPoint::fromText(row.coordinates))
                points.append(*at);
        }
    }
    for (const GateDefinition &gate : m_scene.gates)
        points.append({gate.lat, gate.lng});
    return points;
}

// Like the four setters below, this emits changed() without comparing old and new value. A
// listener that sets a value again from within changed() would therefore loop.
void MapAdminController::setLayerMode(MapLayerMode layer)
{
    m_scene.layer = layer;
    Q_EMIT changed();
}

void MapAdminController::setFleetFilter(FleetUnitFilter filter)
{
    m_scene.fleetFilter = filter;
    Q_EMIT changed();
}

void MapAdminController::setShowPointsTable(bool shown)
{
    m_showPointsTable = shown;
    Q_EMIT changed();
}

void MapAdminController::setPlacementMode(bool on)
{
    m_placementMode = on;
    Q_EMIT changed();
}

void MapAdminController::setPointsQuery(const QString &query)
{
    m_pointsQuery = query;
    Q_EMIT changed();
}

// An id not in the scene changes nothing, and the earlier selection stays. For a known pin
// changed() goes out first, so the selection is in place before the camera is asked to move.
void MapAdminController::focusPin(const QString &gateId)
{
    const std::optional<GateDefinition> found = pin(gateId);
    if (!found)
        return;
    m_scene.selectedGateId = gateId;
    Q_EMIT changed();
    Q_EMIT focusRequested({found->lat, found->lng}, focusZoom);
}

// Only prepares a new pin: it switches placement mode on if needed and looks up a hint for the
// place. The question reaches the user through newPinAsked, and nothing is written before addPin
// is called.
void MapAdminController::askNewPin(GeoPoint point)
{
    if (m_opening.driverMode)
        return;
    if (!m_placementMode)
        setPlacementMode(true);
    launch(lookUpHint(point));
}

LaunchedTask MapAdminController::lookUpHint(GeoPoint point)
{
    const GeocodeHit hit = co_await m_services.geocoding.reverseLookup(
        point.lat, point.lng, GeocodingService::defaultTimeout);
    Q_EMIT newPinAsked(point, MapAdminPoints::mapHintOf(hit));
}

void MapAdminController::addPin(GeoPoint point, PinDraft draft, const QString &mapHint)
{
    if (m_opening.driverMode)
        return;
    // The hint is trimmed like the name in the draft, because savePin compares the two: "Depot "
    // and "Depot" must count as one name.
    launch(savePin(point, cleaned(std::move(draft)), mapHint.trimmed()));
}

LaunchedTask MapAdminController::savePin(GeoPoint point, PinDraft draft, QString mapHint)
{
    if (draft.name.isEmpty()) {
        Q_EMIT pinAdded(PinWriteOutcome::noName, {}, {});
        co_return;
    }
    // Worked out once from the name, then shared by the new point, the alias records, the alias
    // push and the offered instructions, so that they all speak of the same location.
    const QString locationId = MapAdminPoints::locationIdOfName(draft.name);
    const PlacesBackend::NewTerminalPoint newPoint
        = newTerminalPoint(m_opening, point, draft, locationId);
    const WriteResult written = co_await m_services.backend.createNewTerminal(newPoint);
    if (!written.stored) {
        Q_EMIT pinAdded(PinWriteOutcome::failed, draft.name, draft.roleWord);
        co_return;
    }
    // Sent before the reload, so the answer to the user does not wait for another round of reads.
    Q_EMIT pinAdded(PinWriteOutcome::saved, draft.name, draft.roleWord);

    auto reloading = reload(false);
    const bool reloaded = co_await reloading;
    Q_UNUSED(reloaded) // the aliases and the instructions follow either way

    m_services.aliases.recordOsmAndUserNames(locationId, mapHint, draft.name);
    // Name "Depot" with hint "North Yard" pushes both names with source "osm". A hint equal to the
    // name pushes it once, still as "osm". Without a hint the name goes alone, with source "user".
    QStringList names{draft.name};
    if (!mapHint.isEmpty() && mapHint != draft.name)
        names.append(mapHint);
    const QString source = mapHint.isEmpty() ? u"user"_s : u"osm"_s;
    // Not awaited: the alias push runs on the root's services.
    auto pushing = m_aliasSync.pushGroup(locationId, names, source, m_opening.companyId,
                                         m_opening.userPhone);
    Q_UNUSED(pushing)
    Q_EMIT instructionsOffered(locationId, draft.name);
}

// The pin is taken by value, since a load may replace the scene's gates while the update is
// awaited.
void MapAdminController::editPin(GateDefinition pin, PinDraft draft)
{
    if (m_opening.driverMode)
        return;
    launch(replacePin(std::move(pin), cleaned(std::move(draft))));
}

// One update of the pin where it stands: a refused or failed save leaves it as it was.
LaunchedTask MapAdminController::replacePin(GateDefinition pin, PinDraft draft)
{
    if (draft.name.isEmpty()) {
        Q_EMIT pinEdited(PinWriteOutcome::noName);
        co_return;
    }
    // A pin keeps its own location id when renamed, so it stays with the same location. Only a pin
    // with a blank id gets one from the new name.
    const QString own = pin.locationId.trimmed();
    const QString locationId = own.isEmpty() ? MapAdminPoints::locationIdOfName(draft.name) : own;
    const PlacesBackend::PinUpdate update{.gateId = pin.gateId,
                                          .locationId = locationId,
                                          .name = draft.name,
                                          .pointLabel = draft.label,
                                          .gateRole = draft.roleWord};
    const PlacesBackend::PinUpdateOutcome outcome = co_await m_services.backend.updatePin(update);
    switch (outcome) {
    case PlacesBackend::PinUpdateOutcome::notSaved:
        Q_EMIT pinEdited(PinWriteOutcome::failed);
        co_return;
    case PlacesBackend::PinUpdateOutcome::refused:
        Q_EMIT pinEdited(PinWriteOutcome::refused);
        co_return;
    case PlacesBackend::PinUpdateOutcome::saved:
        break;
    }
    // Reached only after a saved update; after a refused or failed one the pin stays selected. The
    // load started below emits changed() as it begins, which also tells listeners that the
    // selection is gone.
    m_scene.selectedGateId.reset();
    Q_EMIT pinEdited(PinWriteOutcome::saved);
    launch(load(false));
}

void MapAdminController::removePin(GateDefinition pin)
{
    if (m_opening.driverMode)
        return;
    launch(deletePin(std::move(pin)));
}

// Removes one pin, named by its id together with its location and coordinates. A failed removal
// ends here, with selection and scene as they were.
LaunchedTask MapAdminController::deletePin(GateDefinition pin)
{
    const PlacesBackend::PinDeletion deletion{.gateId = pin.gateId,
                                              .locationId = pin.locationId,
                                              .latitude = pin.lat,
                                              .longitude = pin.lng};
    const PlacesBackend::PinRemoval removal
        = co_await m_services.backend.softDeleteOnePin(deletion);
    switch (removal) {
    case PlacesBackend::PinRemoval::notRemoved:
        Q_EMIT pinRemoved(PinRemovalOutcome::failed);
        co_return;
    case PlacesBackend::PinRemoval::removed:
        Q_EMIT pinRemoved(PinRemovalOutcome::removed);
        break;
    // Counts as a removal for the steps below too, with an outcome of its own so that the user can
    // be told the difference.
    case PlacesBackend::PinRemoval::removedOnDeviceOnly:
        Q_EMIT pinRemoved(PinRemovalOutcome::removedOnThisDevice);
        break;
    }
    // Compared again after the await, because the user may have selected another pin meanwhile,
    // and that selection must stay.
    if (m_scene.selectedGateId == pin.gateId)
        m_scene.selectedGateId.reset();
    launch(load(false));
}

void MapAdminController::askFirm(GateDefinition pin)
{
    if (m_opening.driverMode)
        return;
    const QString locationId = MapAdminPoints::locationIdOf(pin);
    // Firms hang on a location, so for a pin without a location id nothing is asked and no signal
    // follows.
    if (locationId.isEmpty())
        return;
    launch(readFirms(std::move(pin), locationId));
}

LaunchedTask MapAdminController::readFirms(GateDefinition pin, QString locationId)
{
    const ReadResult<QList<LocationFirm>> firms
        = co_await m_services.backend.fetchLocationFirms(locationId);
    // The signal goes out after a failed read as well, with an empty list in place of the firms.
    Q_EMIT firmsAsked(pin, locationId, firms.valueOr({}));
}

void MapAdminController::addFirm(QString locationId, const QString &firmName)
{
    if (m_opening.driverMode)
        return;
    launch(saveFirm(std::move(locationId), firmName.trimmed()));
}

LaunchedTask MapAdminController::saveFirm(QString locationId, QString firmName)
{
    // addFirm has trimmed the name, so one of spaces only ends here too, before the backend is
    // called.
    if (firmName.isEmpty()) {
        Q_EMIT firmAdded(PinWriteOutcome::noName, firmName);
        co_return;
    }
    const QString newFirmId;
    const bool stored = co_await m_services.backend.upsertLocationFirm(
        m_opening.companyId, m_opening.userPhone, firmName, locationId, newFirmId);
    // No load follows, unlike after a pin write, because firms are not part of the scene.
    Q_EMIT firmAdded(stored ? PinWriteOutcome::saved : PinWriteOutcome::failed, firmName);
}

// The key under which a pin's instructions are found: its location id or, lacking one, its name in
// lower case, so "Depot A" gives "depot a".
QString MapAdminController::instructionsLocationOf(const GateDefinition &pin)
{
    const QString id = MapAdminPoints::locationIdOf(pin);
    return id.isEmpty() ? pin.name.toLower() : id;
}
