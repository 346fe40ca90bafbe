/*
 * Works out which known place a position belongs to, and whether a truck remembered as inside a
 * place is still there. The lookups are chains of tests that end at the first place with a usable
 * name. resolveOccupiedYardAtPosition falls back on resolveTerminalAtPosition, and
 * reconcileInsideOnResume builds on both. Map and state are held by reference and not changed
 * here, so they must outlive the resolver, and answers follow the state at the moment of the call.
 */
#include "place_resolver.h"

#include "core/places/gate_loader.h"
#include "core/places/location_name_filter.h"
#include "core/places/place_distances.h"
#include "geofence_limits.h"
#include "geofence_map.h"
#include "geofence_state.h"
#include "meters_text.h"

#include <limits>

using namespace Qt::StringLiterals;

PlaceResolver::PlaceResolver(const GeofenceMap &map, const GeofenceState &state)
    : m_map(map)
    , m_state(state)
{
}

bool PlaceResolver::considers(int pin) const
{
    // The order matters: insideKey is dereferenced only while isInside() holds, which must imply
    // that the key is set.
    return !m_state.isInside() || m_map.isOfPlace(pin, *m_state.insideKey);
}

std::optional<QString> PlaceResolver::usableNameOf(int pin) const
{
    const std::optional<QString> name
        = LocationNameFilter::rejectGenericDepot(m_map.pin(pin).displayName());
    if (name)
        return name;
    return LocationNameFilter::rejectGenericDepot(
        m_map.displayNameForLocationKey(m_map.pin(pin).locationKey()));
}

std::optional<ResolvedTerminal> PlaceResolver::resolveTerminalAtPosition(GeoPoint at) const
{
    const bool inside = m_state.isInside();
    const int entry = m_map.nearestPin(at, PlaceDistances::gateReachMeters, [this](int pin) {
        return m_map.pin(pin).isEntry() && considers(pin);
    });
    if (entry >= 0) {
        // Only the nearest pin of a search is asked for its name; when that is unusable, the next
        // step runs instead of the second nearest pin being tried.
        if (const std::optional<QString> name = usableNameOf(entry)) {
            const GeofencePin &pin = m_map.pin(entry);
            return ResolvedTerminal{pin.locationKey(), *name, pin.gate(), pin.metersTo(at)};
        }
    }
    // Outside a place, an entry pin 50 m away fails the 18 m search but is found here; the result
    // then carries the distance but no gate.
    const int near = m_map.nearestPin(at, PlaceDistances::nearbyPlaceMeters, [&](int pin) {
        const GeofencePin &candidate = m_map.pin(pin);
        return (inside ? candidate.isAnchor() : candidate.isEntry()) && considers(pin);
    });
    if (near >= 0) {
        if (const std::optional<QString> name = usableNameOf(near)) {
            const GeofencePin &pin = m_map.pin(near);
            return ResolvedTerminal{pin.locationKey(), *name, std::nullopt, pin.metersTo(at)};
        }
    }
    std::optional<ResolvedTerminal> nearest;
    for (const QString &key : m_map.locationKeys()) {
        if (inside && !m_map.places().locationKeysMatch(key, *m_state.insideKey))
            continue;
        if (!m_map.isWithinLocationYard(key, at, m_state.insideAt))
            continue;
        const std::optional<double> toEntry = m_map.distanceToNearestEntryGate(key, at);
        if (!inside && (!toEntry || *toEntry > PlaceDistances::nearbyPlaceMeters))
            continue;
        // A place with no measurable distance gets infinity: it can still be taken as the first
        // match but loses to one with a finite distance.
        const double distance = toEntry
            ? *toEntry
            : m_map.minDistanceToAnyYardAnchor(key, at, m_state.insideAt)
                  .value_or(std::numeric_limits<double>::infinity());
        const QString name
            = LocationNameFilter::normalizeDisplay(m_map.displayNameForLocationKey(key));
        if (name.isEmpty() || LocationNameFilter::isWeakLocationLabel(name))
            continue;
        if (!nearest || distance < nearest->distanceMeters)
            nearest = ResolvedTerminal{key, name, std::nullopt, distance};
    }
    return nearest;
}

// The first two steps do not use considers(), so they can name a place other than the one the
// engine holds the truck in; only the last fallback is limited to it.
std::optional<ResolvedTerminal> PlaceResolver::resolveOccupiedYardAtPosition(GeoPoint at) const
{
    if (const std::optional<LocationBoundary> yard = m_map.yards().confirmedYardContaining(at)) {
        const QString &key = yard->locationId;
        const std::optional<QString> name
            = LocationNameFilter::rejectGenericDepot(m_map.displayNameForLocationKey(key));
        if (name) {
            std::optional<GateDefinition> gate;
            double distance = 0;
            for (const int pin : m_map.placePins(key)) {
                const double meters = m_map.pin(pin).metersTo(at);
                // The !gate test lets the first entry pin in, as no distance is below the initial
                // 0. Entry pins at 120 m and then 90 m leave the second as the gate; without entry
                // pins the gate stays empty and the distance 0.
                if (m_map.pin(pin).isEntry() && (!gate || meters < distance)) {
                    gate = m_map.pin(pin).gate();
                    distance = meters;
                }
            }
            return ResolvedTerminal{key, *name, gate, distance};
        }
    }
    const int near = m_map.nearestPin(at, PlaceDistances::nearbyPlaceMeters,
                                      [this](int pin) { return m_map.pin(pin).isAnchor(); });
    if (near >= 0) {
        if (const std::optional<QString> name = usableNameOf(near)) {
            const GeofencePin &pin = m_map.pin(near);
            return ResolvedTerminal{pin.locationKey(), *name, std::nullopt, pin.metersTo(at)};
        }
    }
    return resolveTerminalAtPosition(at);
}

// A place without entry pins counts by its yard alone. With no places in the map the answer is
// true.
bool PlaceResolver::isFarFromAllTerminals(GeoPoint at) const
{
    const QStringList &keys = m_map.locationKeys();
    return std::none_of(keys.cbegin(), keys.cend(), [this, at](const QString &key) {
        const std::optional<double> toEntry = m_map.distanceToNearestEntryGate(key, at);
        return m_map.isWithinLocationYard(key, at, m_state.insideAt)
            || (toEntry && *toEntry <= PlaceDistances::awayFromPlacesMeters);
    });
}

InsideResumeResult PlaceResolver::reconcileInsideOnResume(std::optional<GeoPoint> insideAt,
                                                          const PositionFix &fix,
                                                          const QString &insideName,
                                                          bool fromManualTap,
                                                          const QString &insideKey) const
{
    const GeoPoint at{fix.latitude, fix.longitude};
    const InsideResumeResult remembered{true, insideKey, insideName, std::nullopt};
    if (m_map.yards().isInsideConfirmedYardOf(insideKey, at))
        return remembered;
    // Comes before the manual check, so a place found at the fix replaces even a manually set one,
    // without a note.
    if (const std::optional<ResolvedTerminal> yard = resolveOccupiedYardAtPosition(at))
        return {true, yard->locationKey, yard->displayName, std::nullopt};
    if (fromManualTap || m_map.isWithinLocationYard(insideKey, at, m_state.insideAt))
        return remembered;
    // insideAt is the screen's stored point, not m_state.insideAt. If it lies in the remembered
    // yard, the place is kept when the fix is near that point or too inaccurate to prove that the
    // truck left.
    if (insideAt && m_map.isWithinLocationYard(insideKey, *insideAt, m_state.insideAt)
        && (greatCircleMeters(at, *insideAt) <= PlaceDistances::yardReachMeters
            || fix.accuracyMeters > GeofenceLimits::accurateMeters)) {
        return {true, insideKey, insideName,
                u"Пам'ять IN збережено (GPS %1 м)"_s.arg(wholeMetersText(fix.accuracyMeters))};
    }
    const std::optional<ResolvedTerminal> terminal = resolveTerminalAtPosition(at);
    if (!terminal) {
        // At this step only a fix far from every place drops the memory, with an empty result; one
        // in between, say near a place without a usable name, keeps it with a note.
        if (isFarFromAllTerminals(at))
            return {};
        return {true, insideKey, insideName, u"Пам'ять IN збережено"_s};
    }
    const bool samePlace = m_map.places().locationKeysMatch(terminal->locationKey, insideKey,
                                                            terminal->displayName, insideName);
    return {true, terminal->locationKey, terminal->displayName,
            samePlace
                ? std::nullopt
                : std::optional(u"На «%1» (було «%2»)"_s.arg(terminal->displayName, insideName))};
}
