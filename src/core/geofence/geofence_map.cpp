#include "geofence_map.h"

#include "core/places/gate_loader.h"
#include "core/places/location_name_filter.h"
#include "core/places/place_distances.h"
#include "geofence_limits.h"

#include <limits>

namespace {

struct PlaceVerdicts
{
    bool autoInAllowed = false;
    bool foreignEntryAllowed = false;
};

// What the place-name filter says of a pin's label and place; the crowd writes the same place
// into many pins, so each label and id is judged once per load.
class PinNameFilter
{
public:
    [[nodiscard]] PlaceVerdicts verdicts(const KeyedGate &keyed)
    {
        const QString &locationId = keyed.gate().locationId;
        const QString &display = keyed.displayName();
        const bool labelBlocked = autoInBlocked(keyed.label(), locationId);
        const bool displayBlocked = !display.isEmpty() && autoInBlocked(display, locationId);
        const bool junkId = LocationNameFilter::isJunkSeedLocationId(locationId);
        return {!labelBlocked && !displayBlocked,
                !junkId && !LocationNameFilter::isWeakLocationLabel(keyed.label())};
    }

private:
    [[nodiscard]] bool autoInBlocked(const QString &name, const QString &locationId)
    {
        const auto key = std::make_pair(name, locationId);
        const auto found = m_autoInBlocked.constFind(key);
        if (found != m_autoInBlocked.cend())
            return *found;
        const bool blocked = LocationNameFilter::isAutoInBlockedLabel(name, locationId);
        m_autoInBlocked.insert(key, blocked);
        return blocked;
    }

    QHash<std::pair<QString, QString>, bool> m_autoInBlocked;
};

} // namespace

GeofenceMap::GeofenceMap(const GateLoader &places)
    : m_places(places)
{
}

void GeofenceMap::setGates(const QList<GateDefinition> &gates)
{
    m_gates = gates;
    m_pins.clear();
    m_pins.reserve(gates.size());
    m_indexById.clear();
    m_exactPlaces.clear();
    m_placesByKey.clear();
    m_locationKeys.clear();
    m_closePairExits.clear();
    m_compactKeys.clear();
    m_entryCount = 0;
    m_exitCount = 0;

    PinNameFilter nameFilter;
    QHash<QString, QList<int>> pinsByKey;
    QList<GeoPoint> points;
    points.reserve(gates.size());
    for (KeyedGate &keyed : KeyedGate::of(gates, m_places)) {
        const PlaceVerdicts verdicts = nameFilter.verdicts(keyed);
        const GeoPoint at{keyed.gate().lat, keyed.gate().lng};
        const PinTrustLevel trust = PinTrust::level(keyed.gate());
        const int index = int(m_pins.size());
        m_pins.append({std::move(keyed), at, trust, verdicts.autoInAllowed,
                       verdicts.foreignEntryAllowed});
        const GeofencePin &pin = m_pins.last();
        const QString &gateId = pin.gate().gateId;
        points.append(pin.at);
        m_entryCount += pin.isEntry() ? 1 : 0;
        m_exitCount += pin.isExit() ? 1 : 0;
        if (!gateId.isEmpty() && !m_indexById.contains(gateId))
            m_indexById.insert(gateId, index);
        if (!pin.locationKey().isEmpty()) {
            auto group = pinsByKey.find(pin.locationKey());
            if (group == pinsByKey.end()) {
                m_locationKeys.append(pin.locationKey());
                group = pinsByKey.insert(pin.locationKey(), {});
            }
            group->append(index);
        }
    }
    for (auto it = pinsByKey.cbegin(); it != pinsByKey.cend(); ++it)
        m_exactPlaces.insert(it.key(), placeWith(it.value()));
    m_grid = PointGrid(points);
}

void GeofenceMap::deriveClosePairs()
{
    m_closePairExits.clear();
    m_compactKeys.clear();
    for (const Place &place : std::as_const(m_exactPlaces)) {
        for (const int exit : place.pins) {
            if (!m_pins[exit].isExit())
                continue;
            for (const int entry : place.pins) {
                if (m_pins[entry].isEntry()
                    && m_pins[exit].metersTo(m_pins[entry].at) < PlaceDistances::closePairMeters) {
                    m_closePairExits.insert(exit);
                    m_compactKeys.insert(m_pins[exit].locationKey());
                    break;
                }
            }
        }
    }
    for (const QString &key : std::as_const(m_locationKeys)) {
        if (locationUsesAnchorOutOnly(key))
            m_compactKeys.insert(key);
    }
}

void GeofenceMap::setBoundaries(QList<LocationBoundary> boundaries)
{
    m_yards = YardIndex(std::move(boundaries));
}

int GeofenceMap::indexOfGate(QStringView gateId) const
{
    return gateId.isEmpty() ? -1 : m_indexById.value(gateId.toString(), -1);
}

int GeofenceMap::nearestPin(GeoPoint point, double radiusMeters, const PinFilter &filter) const
{
    int nearest = -1;
    double nearestMeters = std::numeric_limits<double>::infinity();
    forPinsWithin(point, radiusMeters, [&](int pin, double meters) {
        if (filter && !filter(pin))
            return;
        if (meters < nearestMeters || (meters == nearestMeters && pin < nearest)) {
            nearest = pin;
            nearestMeters = meters;
        }
    });
    return nearest;
}

void GeofenceMap::forPinsWithin(GeoPoint point, double radiusMeters,
                                const std::function<void(int pin, double meters)> &visit) const
{
    m_grid.forCandidates(point, radiusMeters, [&](int pin) {
        const double meters = m_pins[pin].metersTo(point);
        if (meters <= radiusMeters)
            visit(pin, meters);
    });
}

GeofenceMap::Place GeofenceMap::placeWith(QList<int> pins) const
{
    QList<GeoPoint> entries;
    for (const int pin : std::as_const(pins)) {
        if (m_pins[pin].isEntry())
            entries.append(m_pins[pin].at);
    }
    std::optional<GeoPoint> mean;
    if (!entries.isEmpty()) {
        GeoPoint sum{};
        for (const GeoPoint &entry : std::as_const(entries)) {
            sum.lat += entry.lat;
            sum.lng += entry.lng;
        }
        mean = GeoPoint{sum.lat / double(entries.size()), sum.lng / double(entries.size())};
    }
    return {std::move(pins), mean};
}

const GeofenceMap::Place &GeofenceMap::placeOf(const QString &locationKey) const
{
    const auto found = m_placesByKey.constFind(locationKey);
    if (found != m_placesByKey.cend())
        return *found;
    const PlaceText key = PlaceText::of(locationKey);
    QList<int> pins;
    for (int index = 0; index < m_pins.size(); ++index) {
        if (m_pins[index].keyed.matchesKey(key, m_places))
            pins.append(index);
    }
    return *m_placesByKey.insert(locationKey, placeWith(std::move(pins)));
}

const GeofenceMap::Place &GeofenceMap::yardOf(const QString &locationKey) const
{
    const auto exact = m_exactPlaces.constFind(locationKey);
    return exact != m_exactPlaces.cend() ? *exact : placeOf(locationKey);
}

const QList<int> &GeofenceMap::placePins(const QString &locationKey) const
{
    return placeOf(locationKey).pins;
}

const QList<int> &GeofenceMap::yardPins(const QString &locationKey) const
{
    return yardOf(locationKey).pins;
}

bool GeofenceMap::isOfPlace(int pin, const QString &locationKey) const
{
    return placePins(locationKey).contains(pin);
}

std::optional<double>
GeofenceMap::minDistanceToAnyYardAnchor(const QString &locationKey, GeoPoint point,
                                        std::optional<GeoPoint> insideAt) const
{
    std::optional<double> nearest;
    const auto consider = [&nearest](double meters) {
        if (!nearest || meters < *nearest)
            nearest = meters;
    };
    for (const int pin : placePins(locationKey)) {
        if (m_pins[pin].isAnchor())
            consider(m_pins[pin].metersTo(point));
    }
    if (insideAt)
        consider(greatCircleMeters(*insideAt, point));
    return nearest;
}

std::optional<double> GeofenceMap::distanceToNearestEntryGate(const QString &locationKey,
                                                              GeoPoint point) const
{
    std::optional<double> nearest;
    for (const int pin : placePins(locationKey)) {
        if (!m_pins[pin].isEntry())
            continue;
        const double meters = m_pins[pin].metersTo(point);
        if (!nearest || meters < *nearest)
            nearest = meters;
    }
    return nearest;
}

std::optional<double> GeofenceMap::minExitSeparationFromEntries(int exitPin,
                                                                const QString &locationKey) const
{
    return distanceToNearestEntryGate(locationKey, m_pins[exitPin].at);
}

bool GeofenceMap::isNearInteriorOutBlock(const QString &locationKey, GeoPoint point) const
{
    const QList<int> &pins = placePins(locationKey);
    return std::any_of(pins.cbegin(), pins.cend(), [this, point](int pin) {
        return m_pins[pin].blocksAutoOut()
            && m_pins[pin].metersTo(point) <= PlaceDistances::interiorBlockMeters;
    });
}

bool GeofenceMap::locationUsesAnchorOutOnly(const QString &locationKey) const
{
    const QList<int> &pins = placePins(locationKey);
    return std::none_of(pins.cbegin(), pins.cend(), [this](int pin) {
        return m_pins[pin].isExit() && !m_closePairExits.contains(pin);
    });
}

bool GeofenceMap::isWithinLocationYard(const QString &locationKey, GeoPoint point,
                                       std::optional<GeoPoint> insideAt) const
{
    if (m_yards.isInsideConfirmedYardOf(locationKey, point))
        return true;
    const Place &yard = yardOf(locationKey);
    const bool nearAnchor = std::any_of(yard.pins.cbegin(), yard.pins.cend(), [&](int pin) {
        return m_pins[pin].isAnchor()
            && m_pins[pin].metersTo(point) <= PlaceDistances::yardReachMeters;
    });
    if (nearAnchor)
        return true;
    if (yard.entryMean
        && greatCircleMeters(*yard.entryMean, point) <= PlaceDistances::yardReachMeters)
        return true;
    return insideAt && greatCircleMeters(*insideAt, point) <= PlaceDistances::yardReachMeters;
}

std::optional<GeoPoint> GeofenceMap::entryCoordsForLocationKey(const QString &locationKey) const
{
    const QString key = locationKey.trimmed();
    if (key.isEmpty())
        return std::nullopt;
    return placeOf(key).entryMean;
}

int GeofenceMap::nearestTrustedExitGate(const QString &locationKey, GeoPoint point,
                                        std::optional<GeoPoint> insideAt) const
{
    int exit = -1;
    double exitMeters = 0;
    for (const int pin : placePins(locationKey)) {
        if (!m_pins[pin].isExit() || m_closePairExits.contains(pin))
            continue;
        const double meters = m_pins[pin].metersTo(point);
        if (meters <= PlaceDistances::gateReachMeters && (exit < 0 || meters < exitMeters)) {
            exit = pin;
            exitMeters = meters;
        }
    }
    if (exit < 0 || locationUsesAnchorOutOnly(locationKey))
        return -1;
    const std::optional<double> separation = minExitSeparationFromEntries(exit, locationKey);
    if (!separation || *separation < PlaceDistances::exitNextToEntryMeters)
        return -1;
    const std::optional<double> fromAnchors
        = minDistanceToAnyYardAnchor(locationKey, m_pins[exit].at, insideAt);
    if (!fromAnchors || *fromAnchors > PlaceDistances::exitNearAnchorsMeters)
        return -1;
    const std::optional<double> toEntry = distanceToNearestEntryGate(locationKey, point);
    if (toEntry && *toEntry <= exitMeters + PlaceDistances::exitEntryMarginMeters)
        return -1;
    return exit;
}

std::chrono::milliseconds GeofenceMap::confirmTimeAt(const QString &locationKey,
                                                     GeoPoint point) const
{
    const QList<int> &pins = placePins(locationKey);
    const auto nearEntries = std::count_if(pins.cbegin(), pins.cend(), [this, point](int pin) {
        return m_pins[pin].isEntry()
            && m_pins[pin].metersTo(point) <= PlaceDistances::twinEntryMeters;
    });
    return nearEntries < 2 ? GeofenceLimits::confirmTime : GeofenceLimits::twinEntryConfirmTime;
}

QString GeofenceMap::displayNameForLocationKey(const QString &locationKey) const
{
    const QList<int> &pins = placePins(locationKey);
    return pins.isEmpty() ? m_places.displayLocationName(locationKey)
                          : m_pins[pins.first()].displayName();
}
