/*
 * Turns the fixes of a truck that is outside every place into a confirmed arrival. The way in is
 * process(): it first brings the shared GeofenceState up to date with the new position, then asks
 * arrivalCandidate() for one gate, tests the truck's motion there and counts the stopped fix.
 * Candidates come from three searches tried in order: pins whose own radius holds the truck,
 * confirmed yard polygons, and last the pins' own yards. The count lives in state.confirmation
 * between fixes, so the fixes have to come in time order.
 */
#include "arrival_detection.h"

#include "arrival_filters.h"
#include "core/places/gate_loader.h"
#include "core/places/place_distances.h"
#include "crossing_recorder.h"
#include "geofence_limits.h"
#include "geofence_map.h"
#include "geofence_state.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView yardStandInPrefix = u"boundary:";

using Kind = GeofenceStatus::Kind;

} // namespace

ArrivalDetection::ArrivalDetection(Services services)
    : m_services(services)
{
}

// Trust picks the base radius, and the route head picks the other constant of the same trust
// level; quarantine has just one. The compact cap can lower the result but not raise it: with a
// cap of 50, for instance, 80 becomes 50 while 30 stays 30.
double ArrivalDetection::autoInRadius(const GeofencePin &pin, bool routeHead, bool compact)
{
    using namespace PlaceDistances;
    double radius = 0;
    switch (pin.trust) {
    case PinTrustLevel::rejected:
        return 0;
    case PinTrustLevel::quarantine:
        radius = quarantineEntryMeters;
        break;
    case PinTrustLevel::low:
        radius = routeHead ? lowTrustRouteHeadEntryMeters : lowTrustEntryMeters;
        break;
    case PinTrustLevel::medium:
        radius = routeHead ? mediumTrustRouteHeadEntryMeters : mediumTrustEntryMeters;
        break;
    case PinTrustLevel::high:
        radius = routeHead ? highTrustRouteHeadEntryMeters : highTrustEntryMeters;
        break;
    }
    return compact ? std::min(radius, compactPlaceEntryCapMeters) : radius;
}

void ArrivalDetection::process(const FixContext &context, bool onlyAsStopped)
{
    GeofenceState &state = m_services.state;
    CrossingRecorder &recorder = m_services.recorder;
    if (onlyAsStopped)
        recorder.status({.kind = Kind::stoppedInaccurateFix, .meters = context.fix.accuracyMeters});
    // Both clean-up steps have to come before the search: arrivalCandidate() reads placeLeft, and
    // the test further down reads triggeredGateIds. Done later, they would judge this fix by the
    // truck's previous position.
    rearmTriggeredPins(context.at);
    forgetPlaceLeftOnceOutOfItsYard(context.at);
    const std::optional<ArrivalCandidate> candidate = arrivalCandidate(context);
    showCandidate(candidate, context.at);
    // One fix without a candidate throws away the whole count, so the stopped fixes at a gate have
    // to follow each other without such a gap.
    if (!candidate || state.isAutoActionSuppressed(GateDirection::in, context.now)) {
        state.resetConfirmation();
        return;
    }
    // A triggered pin is still shown as the candidate but starts no count until
    // rearmTriggeredPins() has taken it out of the set.
    if (state.triggeredGateIds.contains(candidate->gate.gateId))
        return;
    if (MotionTests::isPassing(context.fix, context.motion)) {
        state.resetConfirmation();
        recorder.status({.kind = Kind::passingEntry});
        return;
    }
    // The trust of the gate takes part in this stop test, while the two yard searches run theirs
    // before any gate is known and pass no trust.
    if (!state.isClearlyStopped(context, PinTrust::level(candidate->gate),
                                context.motion.driftMeters)) {
        state.resetConfirmation();
        recorder.status({.kind = Kind::notStoppedAtEntry});
        return;
    }
    countStoppedFix(*candidate, context);
}

void ArrivalDetection::rearmTriggeredPins(GeoPoint at)
{
    QSet<QString> &triggered = m_services.state.triggeredGateIds;
    for (auto it = triggered.begin(); it != triggered.end();) {
        // An id that is not on the map gives -1 and is kept, as there is no pin to measure from.
        // After erase() the iterator already stands on the next entry, so it is advanced by hand
        // just for the entries that stay.
        const int pin = m_services.map.indexOfGate(*it);
        if (pin >= 0 && m_services.map.pin(pin).metersTo(at) > PlaceDistances::rearmMeters)
            it = triggered.erase(it);
        else
            ++it;
    }
}

void ArrivalDetection::forgetPlaceLeftOnceOutOfItsYard(GeoPoint at)
{
    std::optional<GeofenceState::PlaceLeft> &left = m_services.state.placeLeft;
    if (left && !m_services.map.isWithinLocationYard(left->key, at, std::nullopt))
        left.reset();
}

bool ArrivalDetection::isAtPlaceJustLeft(const ArrivalCandidate &candidate,
                                         const FixContext &context) const
{
    // The pause ends at whichever comes first: its time running out, or the truck leaving the
    // yard, which resets placeLeft. If the pause were five minutes, a place left at 10:00:00 would
    // still match at 10:04:59 and no longer at 10:05:00.
    const std::optional<GeofenceState::PlaceLeft> &left = m_services.state.placeLeft;
    return left && left->at.msecsTo(context.now) < GeofenceLimits::yardArrivalPauseAfterExit.count()
        && m_services.map.places().locationKeysMatch(candidate.locationKey, left->key);
}

bool ArrivalDetection::allowedForAutoIn(int pin) const
{
    const GeofencePin &entry = m_services.map.pin(pin);
    return entry.isEntry() && entry.autoInAllowed && m_services.filters.matchesActiveFilter(pin);
}

std::optional<ArrivalCandidate> ArrivalDetection::arrivalCandidate(const FixContext &context) const
{
    // A pin whose own radius holds the truck wins at once and is not compared with the place just
    // left; that comparison is for yard candidates.
    const int pin = nearestEntryGate(context.at);
    if (pin >= 0)
        return candidateOf(pin, false);
    std::optional<ArrivalCandidate> inYard = yardPolygonCandidate(context);
    // The search through the pins' own yards is left out while a route or destination is active,
    // so a filtered arrival needs a pin radius or a confirmed polygon.
    if (!inYard && !m_services.filters.isRouteActive() && !m_services.filters.isDestinationActive())
        inYard = yardArrivalCandidate(context);
    // Not another place instead: the stop is where the truck just left.
    if (inYard && isAtPlaceJustLeft(*inYard, context))
        return std::nullopt;
    return inYard;
}

int ArrivalDetection::nearestEntryGate(GeoPoint at) const
{
    const GeofenceMap &map = m_services.map;
    const ArrivalFilters &filters = m_services.filters;
    const GeofenceMap::PinFilter withinOwnRadius = [&](int index) {
        if (!allowedForAutoIn(index))
            return false;
        const GeofencePin &pin = map.pin(index);
        const bool routeHead = filters.isRouteActive() && filters.isRouteHead(index);
        const double radius = autoInRadius(pin, routeHead, map.isCompact(pin.locationKey()));
        // A radius of 0 has to be refused outright: a truck standing exactly on a rejected pin is
        // 0 m away, and 0 <= 0 would let it in.
        return radius > 0 && pin.metersTo(at) <= radius;
    };
    // This distance bounds the search as a whole. An entry radius raised above it would have no
    // effect until this limit is raised too.
    return map.nearestPin(at, PlaceDistances::highTrustRouteHeadEntryMeters, withinOwnRadius);
}

int ArrivalDetection::nearestAllowedEntryOf(const QString &locationKey, GeoPoint at) const
{
    int nearest = -1;
    double nearestMeters = 0;
    for (const int pin : m_services.map.placePins(locationKey)) {
        const double meters = m_services.map.pin(pin).metersTo(at);
        // On equal distances the pin found first stays, as a later one has to be strictly nearer.
        // The result is -1 when the place has no allowed entry pin.
        if (allowedForAutoIn(pin) && (nearest < 0 || meters < nearestMeters)) {
            nearest = pin;
            nearestMeters = meters;
        }
    }
    return nearest;
}

std::optional<ArrivalCandidate>
ArrivalDetection::yardPolygonCandidate(const FixContext &context) const
{
    const GeofenceMap &map = m_services.map;
    if (!m_services.state.isClearlyStopped(context, std::nullopt, context.motion.driftMeters))
        return std::nullopt;
    const std::optional<LocationBoundary> &yard = map.confirmedYardAt(context.at);
    if (!yard)
        return std::nullopt;
    const QString &key = yard->locationId;
    const int pin = nearestAllowedEntryOf(key, context.at);
    if (pin >= 0)
        return candidateOf(pin, true);
    // A confirmed yard without a usable entry pin of its own: the truck's position stands in.
    GateDefinition standIn;
    standIn.gateId = yardStandInPrefix + key;
    standIn.name = map.displayNameForLocationKey(key);
    standIn.lat = context.at.lat;
    standIn.lng = context.at.lng;
    standIn.locationId = key;
    const GeofencePin pinOfYard = map.pinFor(standIn);
    if (!pinOfYard.autoInAllowed || !m_services.filters.matchesActiveFilter(pinOfYard))
        return std::nullopt;
    return ArrivalCandidate{standIn, true, key, pinOfYard.displayName()};
}

std::optional<ArrivalCandidate>
ArrivalDetection::yardArrivalCandidate(const FixContext &context) const
{
    const GeofenceMap &map = m_services.map;
    const GeofenceState &state = m_services.state;
    // No drift is passed here, unlike in the polygon search; instead the fix has to meet the
    // accuracy limit for stopped trucks.
    const bool stopped = state.isClearlyStopped(context, std::nullopt, std::nullopt)
        && context.fix.accuracyMeters <= GeofenceLimits::stoppedAccurateMeters;
    if (!stopped)
        return std::nullopt;
    if (const std::optional<LocationBoundary> &yard = map.confirmedYardAt(context.at)) {
        const int pin = nearestAllowedEntryOf(yard->locationId, context.at);
        // Inside a confirmed yard the answer comes from that place alone: without an allowed entry
        // pin there is no candidate, rather than a pin of a neighbour.
        return pin >= 0 ? std::optional(candidateOf(pin, true)) : std::nullopt;
    }
    const int pin = map.nearestEntryInOwnYard(
        context.at, state.insideAt, [this](int index) { return allowedForAutoIn(index); });
    return pin >= 0 ? std::optional(candidateOf(pin, true)) : std::nullopt;
}

ArrivalCandidate ArrivalDetection::candidateOf(int index, bool yardArrival) const
{
    const GeofencePin &pin = m_services.map.pin(index);
    return {pin.gate(), yardArrival, pin.locationKey(), pin.displayName()};
}

void ArrivalDetection::showCandidate(const std::optional<ArrivalCandidate> &candidate,
                                     GeoPoint at) const
{
    const ArrivalFilters &filters = m_services.filters;
    CrossingRecorder &recorder = m_services.recorder;
    if (!candidate) {
        if (filters.isDestinationActive() && !filters.destinationName().isEmpty())
            recorder.status({.kind = Kind::destinationFilter, .place = filters.destinationName()});
        else if (filters.isRouteActive())
            recorder.status({.kind = Kind::routeFilter});
        else
            recorder.status({.kind = Kind::radar});
        return;
    }
    const GateDefinition &gate = candidate->gate;
    recorder.status(
        {.kind = candidate->yardArrival ? Kind::yardArrivalCandidate : Kind::arrivalCandidate,
         .place
         = filters.destinationName().isEmpty() ? candidate->placeName : filters.destinationName(),
         .meters = greatCircleMeters(at, {gate.lat, gate.lng})});
}

void ArrivalDetection::countStoppedFix(const ArrivalCandidate &candidate, const FixContext &context)
{
    std::optional<PinConfirmation> &confirmation = m_services.state.confirmation;
    // A different gate starts over as well: two fixes at one gate followed by one at another leave
    // the second gate with a count of 1.
    if (!confirmation || confirmation->gate.gateId != candidate.gate.gateId) {
        confirmation = PinConfirmation{candidate.gate, 1, context.now, context.at};
        m_services.recorder.status({.kind = Kind::entryConfirmationStarted,
                                    .count = confirmation->count,
                                    .needed = GeofenceLimits::confirmFixes});
        return;
    }
    ++confirmation->count;
    const std::chrono::milliseconds needed
        = m_services.map.confirmTimeAt(candidate.locationKey, context.at);
    const qint64 stoppedMs = confirmation->startedAt.msecsTo(context.now);
    // Both the number of fixes and the time have to be reached. With 3 fixes and 20 s needed, for
    // instance, a third fix after 12 s goes on counting, and a fourth after 21 s confirms.
    if (confirmation->count >= GeofenceLimits::confirmFixes && stoppedMs >= needed.count()) {
        confirm(candidate, context);
        return;
    }
    m_services.recorder.status({.kind = Kind::entryStopCounting,
                                .count = confirmation->count,
                                .needed = GeofenceLimits::confirmFixes,
                                .seconds = double(stoppedMs) / 1000.0,
                                .neededSeconds = double(needed.count()) / 1000.0});
}

void ArrivalDetection::confirm(const ArrivalCandidate &candidate, const FixContext &context)
{
    const GeofenceMap &map = m_services.map;
    GeofenceState &state = m_services.state;
    const QString &key = candidate.locationKey;
    // At a compact place the truck is not marked as inside yet; that is done by the service's
    // commitAskedGateRole() once the driver has answered.
    if (map.isCompact(key)) {
        m_services.recorder.askRole(candidate.gate, key, candidate.placeName, context.fix,
                                    GateDirection::in);
        return;
    }
    state.setInsideAnchor(candidate.placeName, context.at, key);
    // All entry pins of the place are marked, not just the confirmed one, so that a second entry
    // close by does not report the same arrival again.
    for (const int pin : map.placePins(key)) {
        if (map.pin(pin).isEntry())
            state.triggeredGateIds.insert(map.pin(pin).gate().gateId);
    }
    state.resetConfirmation();
    m_services.recorder.recordEntry(candidate.gate, candidate.placeName, context.fix);
}
