/*
 * Holds the driver's planned stops and keeps the geofence engine, the shift scene, the live status
 * and the backend in step with them. load() fetches the stops, hides those completed here and
 * takes the list over only when its signature differs. An arrival marks a stop visited and
 * completes those passed before it; a departure completes the visited stop and picks the next
 * destination. Both fill a RouteCrossingEffect, from which undoCrossing() puts the route back.
 * Completions are stored as owed until the backend confirms them.
 */
#include "planned_route_controller.h"

#include "core/geofence/corvane_geofence_service.h"
#include "core/l10n/s.h"
#include "core/places/gate_loader.h"
#include "core/places/planned_stop_utils.h"
#include "core/platform/clock.h"
#include "core/trips/route_progress_math.h"
#include "core/trips/trip_controller.h"
#include "driver_logging.h"
#include "driver_sound_service.h"
#include "services/backend/data_sender.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

QStringList plannedStopIds(const QList<PlannedStop> &stops)
{
    QStringList ids;
    for (const PlannedStop &stop : stops)
        ids << stop.id;
    return ids;
}

RoutesBackend::PlannedStopChange plannedStopStatusChange(const QString &id, const QString &status)
{
    RoutesBackend::PlannedStopChange change;
    change.id = id;
    change.status = status;
    return change;
}

// Blank texts are left out, so a stop without a name or location id adds no empty entry to the
// engine's lists.
void appendTrimmedRouteText(QStringList &list, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        list << trimmed;
}

} // namespace

// Only nextStop and duplicateLast show placeName; addFailed is raised with one, but its text does
// not use it.
QString RouteNotice::text() const
{
    switch (kind) {
    case Kind::nextStop:
        return S::fmt(u"s_marshrut_dali_nextname_3d3bffb3"_s, {{u"nextName"_s, placeName}},
                      u"🧭 Маршрут: далі «{nextName}»"_s);
    case Kind::loadFailed:
        return S::u(
            u"⚠️ Маршрут не оновився — показано останній завантажений"_s);
    case Kind::duplicateLast:
        return S::fmt(
            u"s_trimmed_uzhe_ostann_ne_8af5e954"_s, {{u"trimmed"_s, placeName}},
            u"⚠️ «{trimmed}» уже остання — не двічі підряд"_s);
    case Kind::addFailed:
        return S::u(u"❌ Не вдалося додати точку в маршрут"_s);
    }
    return {};
}

PlannedRouteController::PlannedRouteController(Services services, ShiftScene &scene, Host host,
                                               QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_scene(scene)
    , m_host(std::move(host))
    , m_owedCompletions(services.preferences, u"route_completions_v1_")
{
}

PlannedRouteController::~PlannedRouteController() = default;

// These five fields, in list order, are what load() counts as a change. Stop s1 at Depot, arrived,
// order 2 and unscheduled gives "s1|Depot|arrived|2|". Times are turned to UTC first, so one
// moment given in two time zones reads the same.
QString PlannedRouteController::signatureOf(const QList<PlannedStop> &stops)
{
    QStringList parts;
    for (const PlannedStop &stop : stops) {
        const QString scheduled
            = stop.scheduledAt ? stop.scheduledAt->toUTC().toString(Qt::ISODate) : QString();
        parts << QStringList{stop.id, stop.locationName, stop.status,
                             QString::number(stop.sortOrder), scheduled}
                     .join(u'|');
    }
    return parts.join(u';');
}

void PlannedRouteController::startLoad(bool notifyChange)
{
    launch(runLoad(notifyChange));
}

LaunchedTask PlannedRouteController::runLoad(bool notifyChange)
{
    auto loading = load(notifyChange);
    co_await loading;
}

Guarded<> PlannedRouteController::load(bool notifyChange)
{
    const Situation situation = m_host.situation();
    const ReadResult<QList<PlannedStop>> read
        = co_await m_services.sender.fetchPlannedStops(situation.companyId, situation.driverId);
    if (!read.ok()) {
        // A route that could not be read is not an empty one: the stops held stay.
        qCWarning(lcDriver).noquote()
            << u"[Route] planned stops not loaded; keeping "_s + QString::number(m_stops.size());
        // The driver is told once per run of failed loads; the next load that succeeds arms the
        // notice again.
        if (!m_lastLoadFailed) {
            m_lastLoadFailed = true;
            Q_EMIT noticeRaised({.kind = RouteNotice::Kind::loadFailed});
        }
        co_return;
    }
    m_lastLoadFailed = false;
    const QStringList fetchedIds = plannedStopIds(*read);
    // Must run before the stops are filtered below: owed ids the backend still returns join
    // m_completedIds here, so stops completed before a restart do not reappear.
    resumeOwedCompletions(fetchedIds);
    // An id hides its stop only as long as the backend returns it. erase() already gives the next
    // position, so the loop has no step of its own.
    for (auto it = m_completedIds.begin(); it != m_completedIds.end();)
        it = fetchedIds.contains(*it) ? std::next(it) : m_completedIds.erase(it);

    QList<PlannedStop> kept;
    for (const PlannedStop &stop : *read) {
        if (m_completedIds.contains(stop.id))
            continue;
        // Only the copy held here becomes arrived; nothing is sent.
        const bool visited = !m_scene.visitedPlannedStopId.isEmpty()
            && stop.id == m_scene.visitedPlannedStopId && !stop.isArrived();
        kept << (visited ? stop.copyWith(u"arrived"_s) : stop);
    }
    // m_signature has no value before the first load, so even an empty first route is taken over.
    // For an unchanged list the waiting state is still checked, since the trip status can change
    // without the route.
    if (signatureOf(kept) == m_signature) {
        auto waiting = syncAwaitingAssignment();
        co_await waiting;
        co_return;
    }
    // Compared while m_stops is still the old list. An id not seen before plays taskArrived; a
    // removal, a new order or a changed status plays routeChanged. The first load is silent.
    if (notifyChange && m_signature) {
        const QStringList before = plannedStopIds(m_stops);
        const bool arrivedNew = std::any_of(kept.cbegin(), kept.cend(), [&before](const auto &s) {
            return !before.contains(s.id);
        });
        m_services.sounds.play(arrivedNew ? DriverSound::taskArrived : DriverSound::routeChanged);
    }
    takeOver(kept);
    syncRouteAllowlist();
    auto waiting = syncAwaitingAssignment();
    co_await waiting;
}

// The list and its signature must change together, or the next load would compare against stops no
// longer held.
void PlannedRouteController::takeOver(const QList<PlannedStop> &stops)
{
    m_stops = stops;
    m_signature = signatureOf(m_stops);
    Q_EMIT changed();
}

// The location id wins; a place without one is keyed by the slug of its name.
QString PlannedRouteController::destinationKeyFor(const QString &name,
                                                  const QString &locationId) const
{
    const QString id = locationId.trimmed();
    return id.isEmpty() ? GateLoader::slug(name.trimmed()) : id;
}

// Tells the engine which places belong to the route, with the head stop listed separately. It
// reads m_stops, the scene's destination and m_suspended, so it has to run after any of them
// changes. An empty route drops the allowlist and the destination too.
void PlannedRouteController::syncRouteAllowlist()
{
    CorvaneGeofenceService &engine = m_services.engine;
    if (m_stops.isEmpty()) {
        engine.clearRouteAllowlist();
        if (!m_scene.destinationName.trimmed().isEmpty() || m_scene.destinationActive)
            clearDestination();
        return;
    }
    QStringList routeNames;
    QStringList routeKeys;
    for (const PlannedStop &stop : std::as_const(m_stops)) {
        appendTrimmedRouteText(routeKeys, stop.locationId);
        appendTrimmedRouteText(routeNames, stop.locationName);
    }
    // The current destination and the one set aside on arrival stay allowed even when no stop
    // names them.
    const auto addDestination = [&](const QString &name, const QString &key) {
        if (name.trimmed().isEmpty())
            return;
        routeKeys << destinationKeyFor(name, key);
        routeNames << name.trimmed();
    };
    addDestination(m_scene.destinationName, m_scene.destinationKey);
    addDestination(m_suspended.name, m_suspended.key);

    const PlannedStop &head = m_stops.constFirst();
    QStringList headKeys;
    QStringList headNames;
    appendTrimmedRouteText(headKeys, head.locationId);
    appendTrimmedRouteText(headNames, head.locationName);
    // The head gets a slug as key only when it has no location id, so its key list is empty only
    // if the name is blank as well.
    if (head.locationId.trimmed().isEmpty() && !head.locationName.trimmed().isEmpty())
        headKeys << GateLoader::slug(head.locationName.trimmed());
    engine.setRouteAllowlist(routeNames, headNames, headKeys, routeKeys);
}

// m_suspended is left untouched, so a destination set aside on arrival can still be restored.
void PlannedRouteController::clearDestination()
{
    m_scene.destinationName.clear();
    m_scene.destinationKey.clear();
    m_scene.destinationActive = false;
    m_services.engine.clearDestinationTarget();
    Q_EMIT changed();
}

// A blank name leaves the present destination as it is, and a missing type keeps the earlier one.
// The scene is filled before syncRouteAllowlist(), which reads the name and key from it.
void PlannedRouteController::applyDestination(const QString &name, std::optional<LocationType> type,
                                              const QString &locationId)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    m_scene.destinationName = trimmed;
    m_scene.destinationActive = true;
    if (type)
        m_destinationType = *type;
    m_scene.destinationKey = destinationKeyFor(trimmed, locationId);
    m_services.engine.setDestinationTarget(trimmed, m_scene.destinationKey);
    syncRouteAllowlist();
    Q_EMIT changed();
}

void PlannedRouteController::syncDestinationFromRouteHead()
{
    if (m_stops.isEmpty())
        return;
    const PlannedStop head = m_stops.constFirst();
    applyDestination(head.locationName, head.locationType, head.locationId);
}

// The destination is saved before clearDestination() wipes it, and the allowlist is built
// afterwards so that it includes the saved one. With no destination set, an earlier saved one is
// kept.
void PlannedRouteController::clearDestinationForArrival()
{
    const QString name = m_scene.destinationName.trimmed();
    if (!name.isEmpty())
        m_suspended = {.name = name, .key = m_scene.destinationKey, .type = m_destinationType};
    clearDestination();
    syncRouteAllowlist();
}

void PlannedRouteController::restoreSuspendedDestination()
{
    if (m_suspended.name.isEmpty()) {
        syncDestinationFromRouteHead();
        return;
    }
    // Works on a copy, since clearing m_suspended would empty the texts passed on. Without a saved
    // destination the route's head is used.
    const SuspendedDestination suspended = m_suspended;
    clearSuspendedDestination();
    applyDestination(suspended.name, suspended.type, suspended.key);
}

void PlannedRouteController::clearSuspendedDestination()
{
    m_suspended = {};
}

void PlannedRouteController::markStopStatus(const QString &id, const QString &status)
{
    for (PlannedStop &stop : m_stops) {
        if (stop.id == id)
            stop = stop.copyWith(status);
    }
    // With the signature renewed, a load that brings the same status back from the backend counts
    // as unchanged.
    m_signature = signatureOf(m_stops);
    Q_EMIT changed();
}

void PlannedRouteController::startMarkHeadVisited(const QString &placeName)
{
    launch(runMarkHeadVisited(placeName));
}

// The name is taken by value because the caller's string may be gone before the coroutine ends.
LaunchedTask PlannedRouteController::runMarkHeadVisited(QString placeName)
{
    auto marking = markHeadVisited(placeName);
    co_await marking;
}

// The caller and m_lastEffect share one record, so stops added to it later are seen by the undo.
// Call it before visitedPlannedStopId is cleared, as it keeps the id held until then.
std::shared_ptr<RouteCrossingEffect>
PlannedRouteController::beginCrossingEffect(bool entry, const QString &place)
{
    m_lastEffect = std::make_shared<RouteCrossingEffect>(RouteCrossingEffect{
        .entry = entry, .placeName = place, .visitedIdBefore = m_scene.visitedPlannedStopId});
    return m_lastEffect;
}

// Marks the first stop at the place reached, which need not be the head. The visited id is cleared
// first, so arriving at a place off the route leaves none.
Guarded<> PlannedRouteController::markHeadVisited(QString placeName)
{
    const std::shared_ptr<RouteCrossingEffect> record = beginCrossingEffect(true, placeName);
    const QString display = m_services.places.displayLocationName(placeName);
    m_scene.visitedPlannedStopId.clear();
    if (m_stops.isEmpty() || display.isEmpty()) {
        m_host.persistGateState();
        co_return;
    }
    const PlannedStopUtils rules(m_services.places);
    const QStringList skipped = rules.idsPassedBeforeArrival(display, m_stops);
    // The visited stop is marked before the skipped ones are completed in the backend, so that
    // an exit meanwhile finds it.
    const auto visited = std::find_if(m_stops.cbegin(), m_stops.cend(),
                                      [&](const auto &s) { return rules.samePlace(s, display); });
    if (visited != m_stops.cend()) {
        // The id is copied because markStopStatus() changes the list, after which the iterator
        // must not be used. The record takes the stop with its old status, which undoCrossing()
        // restores.
        const QString id = visited->id;
        record->visitedStop = *visited;
        m_scene.visitedPlannedStopId = id;
        markStopStatus(id, u"arrived"_s);
        // The arrival is told once; the next load keeps it shown meanwhile.
        launch(sendStopStatus(id, u"arrived"_s));
    }
    m_host.persistGateState();
    completeStopIds(QSet<QString>(skipped.cbegin(), skipped.cend()), record);
}

// Removes the stops from the route at once and lets the backend follow. An id in m_completedIds
// keeps loads from bringing its stop back while the request is under way.
void PlannedRouteController::completeStopIds(const QSet<QString> &ids,
                                             const std::shared_ptr<RouteCrossingEffect> &record)
{
    if (ids.isEmpty())
        return;
    QList<PlannedStop> removed;
    QList<PlannedStop> kept;
    for (const PlannedStop &stop : std::as_const(m_stops))
        (ids.contains(stop.id) ? removed : kept) << stop;
    if (record)
        record->completedStops << removed;
    m_completedIds.unite(ids);
    // Stored before the sends are launched, so a program that ends before the answer still owes
    // them, and a quick confirmation finds its id to remove.
    storeOwedCompletions(owedCompletions().unite(ids));
    takeOver(kept);
    syncRouteAllowlist();
    for (const QString &id : ids)
        launch(sendCompletion(id));
    if (!removed.isEmpty()) {
        QStringList names;
        for (const PlannedStop &stop : std::as_const(removed))
            names << stop.locationName;
        qCDebug(lcDriver).noquote() << u"[Route] B76/B84 removed stops: "_s + names.join(u", ");
    }
}

// A missing entry or one of another shape reads as an empty set; values that are not strings are
// skipped.
QSet<QString> PlannedRouteController::owedCompletions() const
{
    const std::optional<QJsonObject> stored = m_owedCompletions.read(m_host.situation().driverId);
    QSet<QString> ids;
    for (const QJsonValue id : stored.value_or(QJsonObject()).value(u"ids"_s).toArray()) {
        if (!id.toString().isEmpty())
            ids.insert(id.toString());
    }
    return ids;
}

// Stored as {"ids":["a","b"]}, sorted so that the same set gives the same text. An empty set is
// written as no value rather than an empty list.
void PlannedRouteController::storeOwedCompletions(const QSet<QString> &ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    sorted.sort();
    const std::optional<QString> json = sorted.isEmpty()
        ? std::nullopt
        : std::optional(QString::fromUtf8(
            QJsonDocument(QJsonObject{{u"ids"_s, QJsonArray::fromStringList(sorted)}})
                .toJson(QJsonDocument::Compact)));
    if (!m_owedCompletions.write(m_host.situation().driverId, json))
        qCWarning(lcDriver).noquote() << u"[Route] owed stop completions not stored"_s;
}

void PlannedRouteController::forgetOwedCompletion(const QString &id)
{
    // Reads the stored set again instead of using an earlier one, so other ids confirmed or added
    // meanwhile are not undone.
    storeOwedCompletions(owedCompletions() - QSet<QString>{id});
}

// With a and b owed and b and c fetched, a is dropped as done, b stays owed and c is not touched.
// b is sent only if m_completedIds lacks it, so repeated loads in one run do not send it again.
void PlannedRouteController::resumeOwedCompletions(const QStringList &fetchedIds)
{
    const QSet<QString> owed = owedCompletions();
    QSet<QString> stillOwed;
    for (const QString &id : owed) {
        // A stop the backend no longer returns has been completed.
        if (!fetchedIds.contains(id))
            continue;
        stillOwed.insert(id);
        if (!m_completedIds.contains(id)) {
            m_completedIds.insert(id);
            launch(sendCompletion(id));
        }
    }
    if (stillOwed != owed)
        storeOwedCompletions(stillOwed);
}

// Tries once; after a failure retryCompletion() goes on in a task of its own. The id stays owed
// until one of them succeeds.
LaunchedTask PlannedRouteController::sendCompletion(QString id)
{
    auto completing = m_services.sender.completePlannedStop(id);
    const bool completed = co_await completing;
    if (completed) {
        forgetOwedCompletion(id);
        co_return;
    }
    qCDebug(lcDriver).noquote() << u"[Route] completePlannedStop failed id="_s + id + u" — retry"_s;
    launch(retryCompletion(id));
}

LaunchedTask PlannedRouteController::retryCompletion(QString id)
{
    for (int attempt = 1; attempt <= completionRetries; ++attempt) {
        // The pause grows by a second each time: a third retry comes after 1 + 2 + 3 = 6 seconds
        // of waiting, not counting the requests.
        auto waiting = m_services.clock.sleep(std::chrono::seconds(attempt));
        co_await waiting;
        auto completing = m_services.sender.completePlannedStop(id);
        const bool completed = co_await completing;
        if (completed) {
            forgetOwedCompletion(id);
            co_return;
        }
    }
    // Still owed: the next start sends it again.
    qCDebug(lcDriver).noquote() << u"[Route] completePlannedStop gave up id="_s + id;
}

// The visited id is read before it is cleared and helps the rules choose what the departure
// completes. The result is true when at least one stop was chosen, which is what lets
// advanceAfterDeparture() advance the trip.
bool PlannedRouteController::completeVisitedStop(const QString &placeName,
                                                 const std::shared_ptr<RouteCrossingEffect> &record)
{
    const QString visitedId = m_scene.visitedPlannedStopId.trimmed();
    m_scene.visitedPlannedStopId.clear();
    m_host.persistGateState();
    const PlannedStopUtils rules(m_services.places);
    const QSet<QString> ids = rules.idsToCompleteOnDeparture(placeName, m_stops, visitedId);
    completeStopIds(ids, record);
    return !ids.isEmpty();
}

void PlannedRouteController::startAdvanceAfterDeparture()
{
    launch(runAdvance());
}

LaunchedTask PlannedRouteController::runAdvance()
{
    auto advancing = advanceAfterDeparture();
    co_await advancing;
}

// Ends in one of three ways: no stops left clears the destination; a head elsewhere becomes the
// destination; a head still at the place left is passed over for the first stop elsewhere.
Guarded<> PlannedRouteController::advanceAfterDeparture()
{
    const QString left = m_services.places.displayLocationName(m_host.situation().lastGateLocation);
    // The record is made while the arguments are evaluated, before completeVisitedStop() clears
    // the visited id it has to keep.
    const bool leftAStop = completeVisitedStop(left, beginCrossingEffect(false, left));
    // A destination saved on arrival no longer counts once the place is left, and would otherwise
    // stay in the allowlist.
    clearSuspendedDestination();
    if (m_stops.isEmpty()) {
        clearDestination();
        m_host.persistGateState();
        co_return;
    }
    const PlannedStopUtils rules(m_services.places);
    if (left.isEmpty() || !rules.samePlace(m_stops.constFirst(), left)) {
        syncDestinationFromRouteHead();
        // A trip ends where the route's stop is done: the yard the shift began at, or a place
        // on the way, is no end of one.
        if (leftAStop) {
            auto advancing = autoAdvanceTrip();
            co_await advancing;
        }
        m_host.persistGateState();
        m_services.sounds.play(DriverSound::routeChanged);
        // Checked again because a load during the awaited trip change may have emptied the route.
        if (!m_stops.isEmpty())
            Q_EMIT noticeRaised({.kind = RouteNotice::Kind::nextStop,
                                 .placeName = m_stops.constFirst().locationName});
        co_return;
    }
    // With stops A, A, B and the first A completed on leaving A, the destination becomes B while
    // the second A stays in the route. If no stop lies elsewhere, only the allowlist is renewed.
    const auto next = std::find_if(m_stops.cbegin(), m_stops.cend(),
                                   [&](const auto &s) { return !rules.samePlace(s, left); });
    if (next != m_stops.cend())
        applyDestination(next->locationName, next->locationType, next->locationId);
    else
        syncRouteAllowlist();
    m_host.persistGateState();
}

// Finishes the open trip, hands its report to the host if it takes one, and starts a trip with the
// same rig. The situation is read once before the waits, so both trips use the same company and
// driver.
Guarded<> PlannedRouteController::autoAdvanceTrip()
{
    const Situation situation = m_host.situation();
    TripController &trip = m_services.trip;
    if (trip.isTripOpen()) {
        auto finishing = trip.finishTrip(situation.pausedMinutes, situation.terminalStartedAt);
        const std::optional<TripReport> report = co_await finishing;
        if (report && m_host.sendTripReport) {
            auto sending = m_host.sendTripReport(*report);
            co_await sending;
        }
    }
    const LiveDriverStatus shell = trip.status().value_or(LiveDriverStatus{});
    // Gives the first text unless it is blank, else the second. The scene comes first for chassis,
    // container and seal, the status for the truck's board number.
    const auto pick = [](const QString &section, const QString &status) {
        const QString value = section.trimmed();
        return value.isEmpty() ? status.trimmed() : value;
    };
    const RigNumbers &rig = m_scene.rig;
    // While a status exists only its plate counts, without falling back on the scene. No plate
    // means no new trip.
    const QString truckPlate
        = trip.status() ? shell.rig.truck.plate.trimmed() : rig.truck.plate.trimmed();
    if (truckPlate.isEmpty())
        co_return;
    const TripStart start{
        .companyId = situation.companyId,
        .driverId = situation.driverId,
        .rig = {.truck = {truckPlate, pick(shell.rig.truck.internal, rig.truck.internal)},
                .chassis = {pick(rig.chassis.plate, shell.rig.chassis.plate),
                            pick(rig.chassis.internal, shell.rig.chassis.internal)},
                .container = {pick(rig.container.number, shell.rig.container.number)},
                .seal = {pick(rig.seal.number, shell.rig.seal.number)}},
    };
    auto starting = trip.startTrip(start);
    co_await starting;
}

// Moves the live status into awaitingTask when the route is empty and out of it when stops appear.
// It leaves the status alone without an open shift, during a break, and in the idle, finished and
// unavailable states.
Guarded<> PlannedRouteController::syncAwaitingAssignment()
{
    std::optional<LiveDriverStatus> status = m_services.trip.status();
    if (!m_host.situation().shiftOpen || !status || status->lastAction == TripAction::breakStart)
        co_return;
    const TripState state = status->tripState;
    if (state == TripState::idle || state == TripState::tripFinished
        || state == TripState::unavailable)
        co_return;
    const bool noStops = m_stops.isEmpty();
    const bool waiting = state == TripState::awaitingTask;
    // Both true or both false means the status already agrees with the route, so nothing is
    // pushed.
    if (noStops == waiting)
        co_return;
    if (noStops) {
        // A start time already in the address text is kept, so the wait is counted from its
        // beginning; otherwise it starts now.
        const QDateTime since = RouteProgressMath::parseAwaitSince(status->addressGps)
                                    .value_or(m_services.clock.now().toUTC());
        status->tripState = TripState::awaitingTask;
        status->addressGps = RouteProgressMath::withAwaitSince(status->addressGps, since);
    } else {
        status->addressGps = RouteProgressMath::stripAwaitSince(status->addressGps);
        // The state before the wait is not remembered but worked out from the rig: a container
        // outranks a chassis, and with neither the shift is merely active.
        status->tripState = status->hasContainer() ? TripState::withContainer
            : status->hasChassis()                 ? TripState::coupled
                                                   : TripState::shiftActive;
    }
    m_services.trip.setStatus(status);
    const LiveDriverStatus pushed = *status;
    auto pushing = m_services.sender.pushLiveStatus(pushed);
    co_await pushing;
}

Guarded<> PlannedRouteController::undoLastCrossing()
{
    const RouteCrossingEffect effect = lastCrossingEffect();
    // The record is copied and dropped before the first wait, so a second call meanwhile does not
    // undo the same crossing.
    m_lastEffect.reset();
    auto undoing = undoCrossing(effect);
    co_await undoing;
}

// Reverses a crossing in a fixed order: the arrival mark, the visited id, the completed stops, a
// fresh load and last the destination. A backend failure is logged and the remaining steps still
// run.
Guarded<> PlannedRouteController::undoCrossing(RouteCrossingEffect effect)
{
    // A crossing that touched no stop needs no backend work; an entry may still have set the
    // destination aside.
    if (effect.isEmpty() && effect.visitedIdBefore.isEmpty()) {
        if (effect.entry)
            restoreSuspendedDestination();
        co_return;
    }
    if (effect.visitedStop && effect.entry) {
        const PlannedStop before = *effect.visitedStop;
        markStopStatus(before.id, before.status);
        const RoutesBackend::PlannedStopChange change
            = plannedStopStatusChange(before.id, before.status);
        const bool reverted = co_await m_services.sender.updatePlannedStop(change);
        if (!reverted)
            qCWarning(lcDriver).noquote() << u"[Route] visited mark not undone id="_s + before.id;
    }
    // Set before load(), which shows the stop with this id as arrived. After an undone exit it
    // stays empty, since the old id will not come back.
    m_scene.visitedPlannedStopId = effect.entry ? effect.visitedIdBefore : QString();
    // The stops must be back in the backend before load() fetches the list.
    auto readding = readdStops(effect.completedStops);
    co_await readding;
    auto loading = load();
    co_await loading;
    if (effect.entry) {
        restoreSuspendedDestination();
    } else if (!effect.visitedIdBefore.isEmpty()) {
        // Back inside the place: its stop, added again under a new id, is the visited one.
        auto marking = markHeadVisited(effect.placeName);
        co_await marking;
        // markHeadVisited() has just recorded an arrival the driver did not make; dropping it
        // keeps a later undo from reversing it.
        m_lastEffect.reset();
        clearDestinationForArrival();
    }
    m_host.persistGateState();
}

// Sent once without a retry; a failure is only logged.
LaunchedTask PlannedRouteController::sendStopStatus(QString id, QString status)
{
    const RoutesBackend::PlannedStopChange change = plannedStopStatusChange(id, status);
    const bool sent = co_await m_services.sender.updatePlannedStop(change);
    if (!sent)
        qCWarning(lcDriver).noquote() << u"[Route] stop status not sent id="_s + id;
}

// Adds each stop as a new one with its old sort order, so it returns to its position. The driver's
// id serves as phone when the stop has none, and one failure does not stop the rest.
Guarded<> PlannedRouteController::readdStops(QList<PlannedStop> stops)
{
    const Situation situation = m_host.situation();
    for (const PlannedStop &stop : std::as_const(stops)) {
        m_completedIds.remove(stop.id);
        const RoutesBackend::NewPlannedStop again{
            .companyId = situation.companyId,
            .createdBy = situation.driverId,
            .driverPhone = stop.driverPhone.isEmpty() ? situation.driverId : stop.driverPhone,
            .locationId = stop.locationId,
            .locationName = stop.locationName,
            .locationType = LocationTypes::encode(stop.locationType, QString()),
            .sortOrder = stop.sortOrder,
            .scheduledAt = stop.scheduledAt,
        };
        const bool added = co_await m_services.sender.addPlannedStop(again);
        if (!added)
            qCWarning(lcDriver).noquote() << u"[Route] stop not put back: "_s + stop.locationName;
    }
}

// Adds the picked place to the route and returns whether the backend took it. A closed shift, a
// blank name or a duplicate ends it before anything is written.
Guarded<bool> PlannedRouteController::addStopAhead(LocationPickResult pick, PlacePickLists offered)
{
    const Situation situation = m_host.situation();
    if (!situation.shiftOpen)
        co_return false;
    const QString name = m_services.places.displayLocationName(pick.name.trimmed());
    if (name.isEmpty())
        co_return false;
    const PlannedStopUtils rules(m_services.places);
    if (rules.isDuplicate(m_stops, name)) {
        Q_EMIT noticeRaised({.kind = RouteNotice::Kind::duplicateLast, .placeName = name});
        co_return false;
    }
    const QString pickedKey = pick.locationId.trimmed();
    // Without a picked location id the slug of the shown name becomes the key, so the stop is
    // stored with one either way.
    const RoutesBackend::NewPlannedStop stop{
        .companyId = situation.companyId,
        .createdBy = situation.driverId,
        .driverPhone = situation.driverId,
        .locationId = pickedKey.isEmpty() ? rules.slugFor(name) : pickedKey,
        .locationName = name,
        .locationType = pick.typeCode(),
        .sortOrder = PlannedStopUtils::nextSortOrder(m_stops),
        .scheduledAt = std::nullopt,
    };
    // A place that was not among those offered gets its profile before the stop is added. A
    // failure there does not keep the stop out.
    if (offered.isNewPlace(name, stop.locationId, m_services.places)) {
        auto profiling
            = storeNewPlaceProfile(m_services.sender, name, stop.locationId, stop.locationType);
        co_await profiling;
    }
    const bool added = co_await m_services.sender.addPlannedStop(stop);
    if (added) {
        m_services.sounds.play(DriverSound::routeChanged);
        if (m_host.askAliasMerge)
            m_host.askAliasMerge(name);
    }
    // Loaded even after a failed add, so the screen shows what the backend holds before the notice
    // is raised.
    auto loading = load();
    co_await loading;
    if (!added)
        Q_EMIT noticeRaised({.kind = RouteNotice::Kind::addFailed, .placeName = name});
    co_return added;
}

// The texts are taken by value, so the coroutine keeps its own copies across the wait.
QCoro::Task<> PlannedRouteController::storeNewPlaceProfile(DataSender &sender, QString name,
                                                           QString locationId, QString typeCode)
{
    const bool stored = co_await sender.upsertLocationProfile(name, locationId, typeCode);
    if (!stored)
        qCWarning(lcDriver).noquote() << u"[Route] location profile not stored: "_s + name;
}
