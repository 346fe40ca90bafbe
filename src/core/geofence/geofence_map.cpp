/*
 * Indexes the gate pins by id, place and position, and answers which pins, yards and distances
 * matter at a point. setGates() builds the pins, groups and grids and clears what
 * deriveClosePairs() derives, so that has to run again before queries about exits or compact
 * places. Pins are handed around as indexes into the pin list, with -1 for none, and hold until
 * the next setGates(). Place queries mostly go through placeOf(), which matches keys loosely and
 * caches the result even in const calls. Position queries narrow the pins by grid and plane before
 * exact distances decide.
 */
#include "geofence_map.h"

#include "core/places/gate_loader.h"
#include "core/places/location_name_filter.h"
#include "core/places/place_distances.h"
#include "geofence_limits.h"

#include <QVarLengthArray>
#include <QtMath>

#include <cmath>
#include <limits>

namespace {

// Two separate verdicts: the one for automatic entries judges the label and the display name
// together with the place id, the one for foreign entries looks for junk ids and weak labels.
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
        // An empty display name is not judged, so it cannot block a pin whose label passes.
        const bool displayBlocked = !display.isEmpty() && autoInBlocked(display, locationId);
        const bool junkId = LocationNameFilter::isJunkSeedLocationId(locationId);
        return {!labelBlocked && !displayBlocked,
                !junkId && !LocationNameFilter::isWeakLocationLabel(keyed.label())};
    }

private:
    [[nodiscard]] bool autoInBlocked(const QString &name, const QString &locationId)
    {
        // The id is part of the key because the filter judges a name together with its place, so
        // one name may get different answers.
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

// The distance on the plane touching the earth at a point: one cosine per query instead of a
// great-circle distance per pin. Within the radii the engine asks about it is the great-circle
// distance to a fraction of planeTolerance, so it tells which pins can be within a radius, or
// the nearest, before their exact distance is taken.
class LocalPlane
{
public:
    explicit LocalPlane(GeoPoint centre)
        : m_centre(centre)
        , m_eastMetersPerDegree(metersPerDegree * std::cos(qDegreesToRadians(centre.lat)))
    {
    }

    // A degree of latitude is about 111,195 m here. At latitude 60 a degree of longitude is half
    // that, so a point 0.001 degrees north and 0.002 degrees east lies 111 m off each way, or
    // about 157 m in all.
    [[nodiscard]] double metersTo(GeoPoint point) const
    {
        const double north = (point.lat - m_centre.lat) * metersPerDegree;
        const double east = (point.lng - m_centre.lng) * m_eastMetersPerDegree;
        return std::sqrt(north * north + east * east);
    }

    // A relative error far above the plane's below 80 degrees of latitude, for radii up to
    // planeReachMeters; larger radii are measured exactly.
    static constexpr double tolerance = 0.01;
    static constexpr double reachMeters = 10'000;

private:
    static constexpr double metersPerDegree = 6371007.2 * M_PI / 180.0;

    GeoPoint m_centre;
    double m_eastMetersPerDegree;
};

} // namespace

GeofenceMap::GeofenceMap(const GateLoader &places)
    : m_places(places)
{
}

// Replaces the whole pin index, while the drawn yards stay as setBoundaries() left them.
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
    m_entryMeans.clear();
    m_entryMeanKeys.clear();
    m_yardCache.reset();
    // Moves on with each load, after which pin indexes from an earlier one mean nothing.
    ++m_generation;

    PinNameFilter nameFilter;
    QHash<QString, QList<int>> pinsByKey;
    QList<GeoPoint> points;
    points.reserve(gates.size());
    for (KeyedGate &keyed : KeyedGate::of(gates, m_places)) {
        const PlaceVerdicts verdicts = nameFilter.verdicts(keyed);
        // Position and trust are read before the keyed gate is moved into the pin below; it must
        // not be read after that.
        const GeoPoint at{keyed.gate().lat, keyed.gate().lng};
        const PinTrustLevel trust = PinTrust::level(keyed.gate());
        const int index = int(m_pins.size());
        m_pins.append(
            {std::move(keyed), at, trust, verdicts.autoInAllowed, verdicts.foreignEntryAllowed});
        const GeofencePin &pin = m_pins.last();
        const QString &gateId = pin.gate().gateId;
        // Appended for every pin in the same order, so an index from the grid is also an index
        // into m_pins.
        points.append(pin.at);
        m_entryCount += pin.isEntry() ? 1 : 0;
        m_exitCount += pin.isExit() ? 1 : 0;
        // When several pins share an id, the first one is found by it; the others remain in the
        // list and can still be found by position.
        if (!gateId.isEmpty() && !m_indexById.contains(gateId))
            m_indexById.insert(gateId, index);
        // A pin without a place key joins no exact group, but it keeps its index and its point in
        // the grid.
        if (!pin.locationKey().isEmpty()) {
            auto group = pinsByKey.find(pin.locationKey());
            if (group == pinsByKey.end()) {
                // Added when the key is first seen, so the list holds each key once, in the order
                // of the pins.
                m_locationKeys.append(pin.locationKey());
                group = pinsByKey.insert(pin.locationKey(), {});
            }
            group->append(index);
        }
    }
    for (auto it = pinsByKey.cbegin(); it != pinsByKey.cend(); ++it) {
        const Place &place = *m_exactPlaces.insert(it.key(), placeWith(it.value()));
        // Places without entry pins have no mean and are left out. The two lists grow together, so
        // an index from the mean grid leads to both the position and its place key.
        if (place.entryMean) {
            m_entryMeans.append(*place.entryMean);
            m_entryMeanKeys.append(it.key());
        }
    }
    m_grid = PointGrid(points);
    m_entryMeanGrid = PointGrid(m_entryMeans);
}

// Works in two passes over what setGates() grouped. The first finds exits too close to an entry of
// the same place to tell leaving from arriving; the second needs that finished set to know which
// exits remain usable.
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
                    // One such exit makes the place compact even if another exit lies farther off,
                    // because the second pass only adds places.
                    m_compactKeys.insert(m_pins[exit].locationKey());
                    // One near entry settles it for this exit, so the remaining entries need no
                    // check.
                    break;
                }
            }
        }
    }
    // A place is compact when no usable exit pin is of it: compare each place's key with the
    // keys of the usable exit pins, not with every pin.
    QList<PlaceText> usableExitKeys;
    // The pins of an exact group share one key, so the text of the first pin's key stands for the
    // whole group.
    for (auto place = m_exactPlaces.cbegin(); place != m_exactPlaces.cend(); ++place) {
        const QList<int> &pins = place->pins;
        if (std::any_of(pins.cbegin(), pins.cend(), [this](int pin) {
                return m_pins[pin].isExit() && !m_closePairExits.contains(pin);
            }))
            usableExitKeys.append(m_pins[pins.first()].keyed.locationKeyText());
    }
    for (const QString &key : std::as_const(m_locationKeys)) {
        const PlaceText place = PlaceText::of(key);
        // Loose matching lets an exit recorded under a variant of the key count for this place. A
        // place with entry pins only, and no such variant, becomes compact.
        const bool usableExit = std::any_of(
            usableExitKeys.cbegin(), usableExitKeys.cend(),
            [&](const PlaceText &exitKey) { return keysMatchLoosely(exitKey, place, m_places); });
        if (!usableExit)
            m_compactKeys.insert(key);
    }
}

void GeofenceMap::setBoundaries(QList<LocationBoundary> boundaries)
{
    m_yards = YardIndex(std::move(boundaries));
    // The cached answer came from the yards just replaced.
    m_yardCache.reset();
}

// Builds a pin for a gate outside the loaded list, with the same verdicts and trust as setGates()
// gives. It gets no index and is not added to the map.
GeofencePin GeofenceMap::pinFor(const GateDefinition &gate) const
{
    KeyedGate keyed(gate, m_places);
    const PlaceVerdicts verdicts = PinNameFilter().verdicts(keyed);
    return {std::move(keyed), GeoPoint{gate.lat, gate.lng}, PinTrust::level(gate),
            verdicts.autoInAllowed, verdicts.foreignEntryAllowed};
}

// Remembers the answer for the last point only, including the answer that no yard holds it. The
// reference points into that cache, so a call with another point or a new load replaces what it
// refers to; copy the yard to keep it.
const std::optional<LocationBoundary> &GeofenceMap::confirmedYardAt(GeoPoint point) const
{
    if (!m_yardCache || !(m_yardCache->point == point))
        m_yardCache = YardAt{point, m_yards.confirmedYardContaining(point)};
    return m_yardCache->yard;
}

// An unknown id gives -1 just as an empty one does.
int GeofenceMap::indexOfGate(QStringView gateId) const
{
    return gateId.isEmpty() ? -1 : m_indexById.value(gateId.toString(), -1);
}

// Distances on the plane pick the few pins that could be nearest, then exact distances choose
// among them. An empty filter accepts every pin, and a pin exactly at the radius counts.
int GeofenceMap::nearestPin(GeoPoint point, double radiusMeters, const PinFilter &filter) const
{
    int nearest = -1;
    double nearestMeters = std::numeric_limits<double>::infinity();
    const auto consider = [&](int pin, double meters) {
        // At equal distances the lower index wins, so the result does not depend on the order in
        // which the grid hands out pins.
        if (meters <= radiusMeters
            && (meters < nearestMeters || (meters == nearestMeters && pin < nearest))) {
            nearest = pin;
            nearestMeters = meters;
        }
    };
    // Beyond 10 km the plane's tolerance no longer holds, so exact distances are taken throughout.
    if (radiusMeters > LocalPlane::reachMeters) {
        forPinsWithin(point, radiusMeters, [&](int pin, double meters) {
            if (!filter || filter(pin))
                consider(pin, meters);
        });
        return nearest;
    }
    // Only the pins the plane puts about as near as its nearest one can be the nearest: their
    // exact distances decide.
    struct Candidate
    {
        int pin;
        double planeMeters;
    };
    const LocalPlane plane(point);
    // Widened by the tolerance so that no pin inside the radius is lost: for 100 m, pins up to 101
    // m on the plane stay, and the exact check drops those beyond 100 m.
    const double outside = radiusMeters * (1 + LocalPlane::tolerance);
    QVarLengthArray<Candidate, 64> candidates;
    double closest = std::numeric_limits<double>::infinity();
    m_grid.forCandidates(point, radiusMeters, [&](int pin) {
        const double planeMeters = plane.metersTo(m_pins[pin].at);
        // The cheap distance test goes first, so the filter, which may look up a whole place, runs
        // for fewer pins.
        if (planeMeters > outside || (filter && !filter(pin)))
            return;
        candidates.append({pin, planeMeters});
        closest = std::min(closest, planeMeters);
    });
    // Allows for the closest pin being measured too short and the true nearest too long. With the
    // closest at 100 m, pins up to about 102 m are compared exactly. Without candidates this is
    // infinite and the loop has nothing to visit.
    const double contenders = closest * (1 + LocalPlane::tolerance) / (1 - LocalPlane::tolerance);
    for (const Candidate &candidate : std::as_const(candidates)) {
        if (candidate.planeMeters <= contenders)
            consider(candidate.pin, m_pins[candidate.pin].metersTo(point));
    }
    return nearest;
}

// Visits the pins in the grid's order, not by distance, and passes the exact distance along. The
// radius itself is included.
void GeofenceMap::forPinsWithin(GeoPoint point, double radiusMeters,
                                const std::function<void(int pin, double meters)> &visit) const
{
    const LocalPlane plane(point);
    const bool planar = radiusMeters <= LocalPlane::reachMeters;
    const double outside = radiusMeters * (1 + LocalPlane::tolerance);
    m_grid.forCandidates(point, radiusMeters, [&](int pin) {
        // Beyond the plane's reach this shortcut is left out and each candidate is measured
        // exactly.
        if (planar && plane.metersTo(m_pins[pin].at) > outside)
            return;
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

// The first query for a key compares it with every pin; later ones use the stored result, even if
// it is empty. The reference points into a cache that setGates() clears and a lookup of another
// key adds to, so it should be used at once.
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

// Prefers the pins that carry exactly this key, a group that may be smaller than the loose one,
// and falls back to loose matching when no pin has it.
const GeofenceMap::Place &GeofenceMap::yardOf(const QString &locationKey) const
{
    const auto exact = m_exactPlaces.constFind(locationKey);
    return exact != m_exactPlaces.cend() ? *exact : placeOf(locationKey);
}

const QList<int> &GeofenceMap::placePins(const QString &locationKey) const
{
    return placeOf(locationKey).pins;
}

bool GeofenceMap::isOfPlace(int pin, const QString &locationKey) const
{
    // Uses the loose group, so a pin whose key is a variant of this one also belongs to the place.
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
    // The position where the truck was inside counts as one more anchor, so a place without anchor
    // pins can still give a distance. With neither, the result is empty, which is not the same as
    // zero.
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
    // Empty when the place has no entry pins; callers treat that differently from a far entry.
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
    // Also true when no pin matches the key, so an unknown place can only be left by distance.
    // Unlike the compact mark, one usable exit makes this false even beside a close pair.
    return std::none_of(pins.cbegin(), pins.cend(), [this](int pin) {
        return m_pins[pin].isExit() && !m_closePairExits.contains(pin);
    });
}

bool GeofenceMap::isWithinLocationYard(const QString &locationKey, GeoPoint point,
                                       std::optional<GeoPoint> insideAt) const
{
    // A drawn yard settles it before any distance is taken. The tests below each suffice alone and
    // only widen the yard.
    if (m_yards.isInsideConfirmedYardOf(locationKey, point))
        return true;
    const Place &yard = yardOf(locationKey);
    const bool nearAnchor = std::any_of(yard.pins.cbegin(), yard.pins.cend(), [&](int pin) {
        return m_pins[pin].isAnchor()
            && m_pins[pin].metersTo(point) <= PlaceDistances::yardReachMeters;
    });
    if (nearAnchor)
        return true;
    // The mean can be in reach when no pin is, for example midway between two entries that lie far
    // apart.
    if (yard.entryMean
        && greatCircleMeters(*yard.entryMean, point) <= PlaceDistances::yardReachMeters)
        return true;
    return insideAt && greatCircleMeters(*insideAt, point) <= PlaceDistances::yardReachMeters;
}

std::optional<GeoPoint> GeofenceMap::entryCoordsForLocationKey(const QString &locationKey) const
{
    const QString key = locationKey.trimmed();
    // A key of blanks only is no place, so it is not looked up and leaves no entry in the cache.
    if (key.isEmpty())
        return std::nullopt;
    return placeOf(key).entryMean;
}

// Picks the nearest usable exit within gate reach, then tests that one alone. If it fails a test
// the answer is -1, not the next nearest exit.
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
    // With no entry pins there is no separation to judge by, so the exit is refused as well.
    if (!separation || *separation < PlaceDistances::exitNextToEntryMeters)
        return -1;
    // Measured from the exit pin, not from the truck: an exit far from all anchors of the place is
    // not trusted to be part of it.
    const std::optional<double> fromAnchors
        = minDistanceToAnyYardAnchor(locationKey, m_pins[exit].at, insideAt);
    if (!fromAnchors || *fromAnchors > PlaceDistances::exitNearAnchorsMeters)
        return -1;
    const std::optional<double> toEntry = distanceToNearestEntryGate(locationKey, point);
    // The truck has to be clearly nearer to the exit than to an entry. With the exit 20 m away,
    // the nearest entry must be more than 20 m plus the margin away; a place without entries was
    // refused above.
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
    // None or one entry pin in range gives 5 s, two or more give 4 s.
    return nearEntries < 2 ? GeofenceLimits::confirmTime : GeofenceLimits::twinEntryConfirmTime;
}

// The filter must be set, because it is called here without the test for an empty one that
// nearestPin() makes.
int GeofenceMap::nearestEntryInOwnYard(GeoPoint point, std::optional<GeoPoint> insideAt,
                                       const PinFilter &filter) const
{
    using PlaceDistances::yardReachMeters;
    const PinFilter allowedEntry
        = [this, &filter](int pin) { return m_pins[pin].isEntry() && filter(pin); };
    // An allowed entry pin within the yard's reach of the point is in its own place's yard, and
    // every other candidate is farther: search outwards for the nearest one.
    for (double radius = 100;; radius = std::min(radius * 4, yardReachMeters)) {
        // The radius starts at 100 m and grows fourfold up to the yard reach. A hit at a small
        // radius is final, since whatever lies outside it is farther, and it spares a search of
        // the full reach.
        const int nearest = nearestPin(point, radius, allowedEntry);
        if (nearest >= 0 || radius >= yardReachMeters)
            return nearest >= 0 ? nearest : nearestOfPlacesReaching(point, insideAt, allowedEntry);
    }
}

// Finds entries that are themselves beyond the yard reach although the yard of their place reaches
// the point. The chosen pin may therefore be farther away than the reach.
int GeofenceMap::nearestOfPlacesReaching(GeoPoint point, std::optional<GeoPoint> insideAt,
                                         const PinFilter &allowedEntry) const
{
    using PlaceDistances::yardReachMeters;
    int nearest = -1;
    double nearestMeters = std::numeric_limits<double>::infinity();
    const auto consider = [&](int pin) {
        const double meters = m_pins[pin].metersTo(point);
        if (allowedEntry(pin)
            && (meters < nearestMeters || (meters == nearestMeters && pin < nearest))) {
            nearest = pin;
            nearestMeters = meters;
        }
    };
    // The inside anchor's position is in the yard of every place.
    if (insideAt && greatCircleMeters(*insideAt, point) <= yardReachMeters) {
        // Every place qualifies here, so all pins are compared, not just those near the point.
        for (int pin = 0; pin < m_pins.size(); ++pin)
            consider(pin);
        return nearest;
    }
    // Places that reach the point by an anchor pin that is not allowed, or by the mean of their
    // entry pins; no drawn yard holds the point, or its place would have been asked first.
    QSet<QString> reaching;
    // These pins need not be entries or pass the filter. They only show which places reach the
    // point; the filter is applied to the pins of those places afterwards.
    forPinsWithin(point, yardReachMeters, [this, &reaching](int pin, double) {
        if (m_pins[pin].isAnchor())
            reaching.insert(m_pins[pin].locationKey());
    });
    m_entryMeanGrid.forCandidates(point, yardReachMeters, [&](int mean) {
        // The grid returns candidates only, so the exact distance decides.
        if (greatCircleMeters(m_entryMeans[mean], point) <= yardReachMeters)
            reaching.insert(m_entryMeanKeys[mean]);
    });
    for (const QString &key : std::as_const(reaching)) {
        // A pin without a place key may have added an empty key, which has no group and so brings
        // no pins. The set has no fixed order; the rule for equal distances in consider keeps the
        // result the same.
        for (const int pin : m_exactPlaces.value(key).pins)
            consider(pin);
    }
    return nearest;
}

// The place is not asked about here: a pin's own verdict from loading and the gate reach decide.
int GeofenceMap::nearestAutoInEntry(GeoPoint point) const
{
    return nearestPin(point, PlaceDistances::gateReachMeters, [this](int pin) {
        return m_pins[pin].isEntry() && m_pins[pin].autoInAllowed;
    });
}

// Looks for an entry of another place while the truck still counts as inside this one. It must
// first be clear of this place, outside its drawn yard and beyond the anchor distance, or stops
// near its own pins could be taken for an arrival elsewhere.
int GeofenceMap::nearestForeignEntryGate(const QString &locationKey, GeoPoint point,
                                         std::optional<GeoPoint> insideAt) const
{
    if (m_yards.isInsideConfirmedYardOf(locationKey, point))
        return -1;
    const std::optional<double> fromPlace
        = minDistanceToAnyYardAnchor(locationKey, point, insideAt);
    const double clear = isCompact(locationKey) ? PlaceDistances::compactAnchorMeters
                                                : PlaceDistances::anchorMeters;
    // A place without anchors and without an inside position gives no distance, and then this test
    // holds nothing back.
    if (fromPlace && *fromPlace <= clear)
        return -1;
    // The other place's entry must also be nearer than every anchor of this one: with the nearest
    // anchor 180 m away, an entry 200 m away is refused. The place test comes after the cheap
    // flags because it searches the place's pins.
    const PinFilter foreignEntry = [&](int pin) {
        const GeofencePin &candidate = m_pins[pin];
        return candidate.isEntry() && candidate.foreignEntryAllowed && !isOfPlace(pin, locationKey)
            && (!fromPlace || candidate.metersTo(point) < *fromPlace);
    };
    return nearestPin(point, PlaceDistances::gateReachMeters, foreignEntry);
}

QString GeofenceMap::displayNameForLocationKey(const QString &locationKey) const
{
    // The first matching pin in load order gives the name; the loader derives one from the key
    // only when no pin matches.
    const QList<int> &pins = placePins(locationKey);
    return pins.isEmpty() ? m_places.displayLocationName(locationKey)
                          : m_pins[pins.first()].displayName();
}
