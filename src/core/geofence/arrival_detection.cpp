#include "arrival_detection.h"

#include "core/places/gate_loader.h"
#include "core/places/place_distances.h"
#include "crossing_recorder.h"
#include "geofence_limits.h"
#include "geofence_map.h"
#include "geofence_state.h"
#include "meters_text.h"

using namespace Qt::StringLiterals;

ArrivalDetection::ArrivalDetection(const GeofenceMap &map, GeofenceState &state,
                                   CrossingRecorder &recorder)
    : m_map(map)
    , m_state(state)
    , m_recorder(recorder)
{
}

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
    if (onlyAsStopped) {
        m_recorder.status(u"🛰️ GPS "_s + wholeMetersText(context.fix.accuracyMeters)
                          + u" м (зупинка) — AUTO у режимі очікування"_s);
    }
    rearmTriggeredPins(context.at);
    const std::optional<ArrivalCandidate> candidate = arrivalCandidate(context);
    showCandidate(candidate, context.at);
    if (!candidate || m_state.isAutoActionSuppressed(u"IN"_s, context.now)) {
        m_state.resetConfirmation();
        return;
    }
    if (m_state.triggeredGateIds.contains(candidate->gate.gateId))
        return;
    if (MotionTests::isPassing(context.fix, context.motion)) {
        m_state.resetConfirmation();
        m_recorder.status(u"🚗 Проїзд — зупиніться ~6 с біля воріт для AUTO в'їзду"_s);
        return;
    }
    if (!m_state.isClearlyStopped(context, PinTrust::level(candidate->gate),
                                  context.motion.driftMeters)) {
        m_state.resetConfirmation();
        m_recorder.status(u"🚗 Проїзд повз точку — AUTO лише після зупинки біля воріт"_s);
        return;
    }
    countStoppedFix(*candidate, context);
}

void ArrivalDetection::rearmTriggeredPins(GeoPoint at)
{
    for (auto it = m_state.triggeredGateIds.begin(); it != m_state.triggeredGateIds.end();) {
        const int pin = m_map.indexOfGate(*it);
        if (pin >= 0 && m_map.pin(pin).metersTo(at) > PlaceDistances::rearmMeters)
            it = m_state.triggeredGateIds.erase(it);
        else
            ++it;
    }
}

std::optional<ArrivalCandidate> ArrivalDetection::arrivalCandidate(const FixContext &context) const
{
    const int pin = nearestEntryGate(context.at);
    if (pin >= 0)
        return candidateOf(pin, false);
    return std::nullopt;
}

int ArrivalDetection::nearestEntryGate(GeoPoint at) const
{
    const GeofenceMap::PinFilter withinOwnRadius = [this, at](int index) {
        const GeofencePin &pin = m_map.pin(index);
        if (!pin.isEntry() || !pin.autoInAllowed)
            return false;
        const double radius = autoInRadius(pin, false, m_map.isCompact(pin.locationKey()));
        return radius > 0 && pin.metersTo(at) <= radius;
    };
    return m_map.nearestPin(at, PlaceDistances::highTrustRouteHeadEntryMeters, withinOwnRadius);
}

ArrivalCandidate ArrivalDetection::candidateOf(int index, bool yardArrival) const
{
    const GeofencePin &pin = m_map.pin(index);
    return {pin.gate(), yardArrival, pin.locationKey(), pin.displayName()};
}

void ArrivalDetection::showCandidate(const std::optional<ArrivalCandidate> &candidate,
                                     GeoPoint at) const
{
    if (!candidate) {
        m_recorder.status(
            u"🛰️ Радар активний — відомі точки в базі"_s);
        return;
    }
    const GateDefinition &gate = candidate->gate;
    m_recorder.status(u"🛰️ %1 %2: %3 м"_s.arg(
        candidate->yardArrival ? u"AUTO (термінал)"_s : u"AUTO"_s, candidate->placeName,
        wholeMetersText(greatCircleMeters(at, {gate.lat, gate.lng}))));
}

void ArrivalDetection::countStoppedFix(const ArrivalCandidate &candidate, const FixContext &context)
{
    std::optional<PinConfirmation> &confirmation = m_state.confirmation;
    if (!confirmation || confirmation->gate.gateId != candidate.gate.gateId) {
        confirmation = PinConfirmation{candidate.gate, 1, context.now, context.at};
        m_recorder.status(
            u"⏱️ Підтвердження в'їзду… (зупинка 1/%1)"_s.arg(
                GeofenceLimits::confirmFixes));
        return;
    }
    ++confirmation->count;
    const std::chrono::milliseconds needed = m_map.confirmTimeAt(candidate.locationKey, context.at);
    const bool timeOk = confirmation->startedAt.msecsTo(context.now) >= needed.count();
    if (confirmation->count >= GeofenceLimits::confirmFixes && timeOk) {
        confirm(candidate, context);
        return;
    }
    m_recorder.status(
        u"⏱️ Зупинка біля воріт… (%1/%2, %3)"_s.arg(confirmation->count)
            .arg(GeofenceLimits::confirmFixes)
            .arg(timeOk ? u"час OK"_s : u"ще трохи"_s));
}

void ArrivalDetection::confirm(const ArrivalCandidate &candidate, const FixContext &context)
{
    const QString &key = candidate.locationKey;
    m_state.setInsideAnchor(candidate.placeName, context.at, key);
    for (const int pin : m_map.placePins(key)) {
        if (m_map.pin(pin).isEntry())
            m_state.triggeredGateIds.insert(m_map.pin(pin).gate().gateId);
    }
    m_state.resetConfirmation();
    m_recorder.recordEntry(candidate.gate, candidate.placeName, context.fix);
}
