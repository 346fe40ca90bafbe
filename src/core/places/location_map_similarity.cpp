/*
 * Scores how likely two names mean one place by combining a text score with the distance between
 * two centres. Callers can get a centre and a location id for each name from the gate pins, then
 * pass them to score. Equal id keys end the matter there; otherwise the name score is bent by
 * distance bands whose results are tuned around likelySameScore. All functions are stateless, and
 * a missing centre leaves the name score as it is.
 */
#include "location_map_similarity.h"

#include "core/models/places/location_keys.h"
#include "location_name_similarity.h"

#include <QHash>
#include <QtMath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Twice the radius of 6,371 km, since the haversine formula multiplies the half angle by the
// diameter.
constexpr double earthDiameterMeters = 12'742'000;
constexpr double farApartMeters = 2000;
constexpr double nextDoorMeters = 250;
constexpr double nearbyMeters = 500;

// Whether the pin belongs to the place of the key: by its name or by its location id.
[[nodiscard]] bool belongsTo(const GateDefinition &gate, const QString &key)
{
    if (LocationKeys::normalizeLocationKey(gate.name) == key)
        return true;
    const QString id = gate.locationId.trimmed();
    return !id.isEmpty() && LocationKeys::normalizeLocationKey(id) == key;
}

// Pins at no position an unset device would not also give.
[[nodiscard]] bool hasUsablePosition(const GateDefinition &gate)
{
    // A NaN coordinate fails these comparisons and is left out too. Only the exact pair 0, 0 is
    // refused; a pin with a single zero coordinate stays.
    return std::abs(gate.lat) <= 90 && std::abs(gate.lng) <= 180
        && !(gate.lat == 0 && gate.lng == 0);
}

// The name score moved by the distance between the two centres.
[[nodiscard]] double byDistance(double nameScore, double meters)
{
    // Even a name score of 1 drops to 0.5 here, below likelySameScore, so equal names more than 2
    // km apart are not proposed as one place.
    if (meters > farApartMeters)
        return nameScore >= 0.95 ? 0.5 * nameScore : 0;
    // The floor of 0.78 lies above likelySameScore, so within 250 m even names with nothing in
    // common pass. That is why score turns away numbered units before it calls this.
    if (meters <= nextDoorMeters)
        return std::max(nameScore, 0.78);
    // From 250 to 500 m the names must agree a little: 0.4 is lifted to 0.74 and passes, 0.39
    // stays and fails.
    if (meters <= nearbyMeters)
        return nameScore >= 0.4 ? std::max(nameScore, 0.74) : nameScore;
    // Up to 2 km distance only nudges the score: 0.66 becomes 0.74 and passes. The cap also works
    // downwards, turning 1 into 0.95.
    return nameScore >= 0.55 ? std::min(nameScore + 0.08, 0.95) : nameScore;
}

} // namespace

double LocationMapSimilarity::score(QStringView nameA, std::optional<GeoPoint> centroidA,
                                    std::optional<GeoPoint> centroidB, QStringView nameB,
                                    QStringView locationIdA, QStringView locationIdB)
{
    const QString idKeyA = LocationKeys::normalizeLocationKey(locationIdA.trimmed());
    // Two ids without a key would compare equal, so an empty key must not settle anything.
    if (!idKeyA.isEmpty() && idKeyA == LocationKeys::normalizeLocationKey(locationIdB.trimmed()))
        return 1.0;
    const double nameScore = LocationNameSimilarity::score(nameA, nameB);
    const std::optional<double> meters = distanceMeters(centroidA, centroidB);
    if (!meters)
        return nameScore;
    // However near two numbered units of one yard lie, they stay two places.
    if (nameScore == 0 && LocationNameSimilarity::isNumberedYardUnit(nameA)
        && LocationNameSimilarity::isNumberedYardUnit(nameB))
        return 0;
    return byDistance(nameScore, *meters);
}

std::optional<GeoPoint> LocationMapSimilarity::centroidForName(QStringView name,
                                                               const QList<GateDefinition> &gates)
{
    const QString key = LocationKeys::normalizeLocationKey(name);
    // An empty key would match every pin whose own name has no key, and so average unrelated
    // places.
    if (key.isEmpty())
        return std::nullopt;
    double latSum = 0;
    double lngSum = 0;
    int count = 0;
    for (const GateDefinition &gate : gates) {
        if (!belongsTo(gate, key) || !hasUsablePosition(gate))
            continue;
        // Unusable pins must be gone by now: latitudes 51.90 and 51.96 average 51.93, but a
        // further pin at 0, 0 would drag that to 34.62.
        latSum += gate.lat;
        lngSum += gate.lng;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return GeoPoint{latSum / count, lngSum / count};
}

std::optional<QString> LocationMapSimilarity::locationIdForName(QStringView name,
                                                                const QList<GateDefinition> &gates)
{
    const QString key = LocationKeys::normalizeLocationKey(name);
    if (key.isEmpty())
        return std::nullopt;
    // QHash has no dependable order, so the order of first appearance is kept apart to break ties.
    QStringList idsInOrder;
    QHash<QString, int> countById;
    for (const GateDefinition &gate : gates) {
        const QString id = gate.locationId.trimmed();
        if (id.isEmpty() || !belongsTo(gate, key))
            continue;
        if (!countById.contains(id))
            idsInOrder.append(id);
        ++countById[id];
    }
    std::optional<QString> dominant;
    int dominantCount = 0;
    for (const QString &id : std::as_const(idsInOrder)) {
        // Strictly greater, so the earlier id survives a tie: pins with ids a, b, b, a give a.
        if (countById.value(id) > dominantCount) {
            dominant = id;
            dominantCount = countById.value(id);
        }
    }
    return dominant;
}

std::optional<double> LocationMapSimilarity::distanceMeters(std::optional<GeoPoint> a,
                                                            std::optional<GeoPoint> b)
{
    if (!a || !b)
        return std::nullopt;
    return haversineMeters(a->lat, a->lng, b->lat, b->lng);
}

double LocationMapSimilarity::haversineMeters(double lat1, double lng1, double lat2, double lng2)
{
    const double halfLat = std::sin(qDegreesToRadians(lat2 - lat1) / 2);
    const double halfLng = std::sin(qDegreesToRadians(lng2 - lng1) / 2);
    // The cosines shrink the longitude part, as meridians draw together towards the poles. One
    // degree of latitude alone comes out at about 111,195 m.
    const double h = halfLat * halfLat
        + std::cos(qDegreesToRadians(lat1)) * std::cos(qDegreesToRadians(lat2)) * halfLng * halfLng;
    return earthDiameterMeters * std::atan2(std::sqrt(h), std::sqrt(1 - h));
}

bool LocationMapSimilarity::likelySame(std::optional<GeoPoint> a, std::optional<GeoPoint> b)
{
    // No location ids are passed, so the names and the distance decide; within 250 m the 0.78
    // floor is enough.
    return score(u"RWG Terminal", a, b, u"RWG") >= likelySameScore;
}
