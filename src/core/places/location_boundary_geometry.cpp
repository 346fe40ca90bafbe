/*
 * Answers whether a coordinate lies in a drawn yard polygon, by counting edge crossings with
 * latitude and longitude taken as flat axes. Both lookups over a boundary list let only confirmed
 * yards through to contains, which turns away a degenerate ring and closes an open one before it
 * counts. One lookup then ranks the hits by area, the other ties them to a location key. Nothing
 * is kept between calls.
 */
#include "location_boundary_geometry.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// In degrees: about 0.1 mm of latitude, so only rounding noise passes as the same point.
constexpr double sameCoordinate = 1e-9;
// Keeps the edge division finite for a horizontal edge; too small to move any answer.
constexpr double divisionGuard = 1e-18;

[[nodiscard]] bool samePoint(const BoundaryPoint &a, const BoundaryPoint &b)
{
    return std::abs(a.lat - b.lat) < sameCoordinate && std::abs(a.lng - b.lng) < sameCoordinate;
}

[[nodiscard]] bool isConfirmedYard(const LocationBoundary &boundary)
{
    return boundary.status == LocationBoundaryStatus::confirmed && !boundary.deletedAt
        && boundary.zoneKind == LocationBoundaryZoneKind::yard;
}

} // namespace

bool LocationBoundaryGeometry::isValidRing(const Ring &ring)
{
    if (ring.size() < 3)
        return false;
    const BoundaryPoint &first = ring.first();
    return std::any_of(ring.begin() + 1, ring.end(), [&first](const BoundaryPoint &point) {
        return std::abs(point.lat - first.lat) > sameCoordinate
            || std::abs(point.lng - first.lng) > sameCoordinate;
    });
}

LocationBoundaryGeometry::Ring LocationBoundaryGeometry::closedRing(const Ring &ring)
{
    if (ring.isEmpty() || samePoint(ring.first(), ring.last()))
        return ring;
    Ring closed = ring;
    closed.append(ring.first());
    return closed;
}

bool LocationBoundaryGeometry::contains(const Ring &ring, double lat, double lng)
{
    if (!isValidRing(ring))
        return false;
    const Ring closed = closedRing(ring);
    bool inside = false;
    for (qsizetype i = 0, j = closed.size() - 1; i < closed.size(); j = i++) {
        const BoundaryPoint &pi = closed[i];
        const BoundaryPoint &pj = closed[j];
        // An edge counts only when its ends lie on different sides of the latitude; an end exactly
        // on it counts as not above. Horizontal edges are thus skipped, and a corner where the
        // ring passes through the latitude flips the answer once, not twice.
        if ((lat < pi.lat) == (lat < pj.lat))
            continue;
        const double edgeLng
            = pi.lng + (pj.lng - pi.lng) * (lat - pi.lat) / (pj.lat - pi.lat + divisionGuard);
        // Only crossings at a greater longitude count. In a square from 0 to 10 on both axes, the
        // point (5, 5) passes the edge at longitude 10 but not the one at 0: one flip, so inside.
        if (lng < edgeLng)
            inside = !inside;
    }
    return inside;
}

double LocationBoundaryGeometry::approxAbsArea(const Ring &ring)
{
    if (ring.size() < 3)
        return 0;
    const Ring closed = closedRing(ring);
    double sum = 0;
    for (qsizetype i = 0; i + 1 < closed.size(); ++i)
        sum += closed[i].lng * closed[i + 1].lat - closed[i + 1].lng * closed[i].lat;
    // The sum's sign depends on the drawing direction, so it is dropped. A ring of 2 by 3 degrees
    // sums to 12 either way and gives 6.
    return std::abs(sum) / 2;
}

std::optional<LocationBoundary>
LocationBoundaryGeometry::pickConfirmedYardContaining(const QList<LocationBoundary> &boundaries,
                                                      double lat, double lng)
{
    const LocationBoundary *smallest = nullptr;
    double smallestArea = 0;
    for (const LocationBoundary &boundary : boundaries) {
        if (!isConfirmedYard(boundary) || !contains(boundary.ring, lat, lng))
            continue;
        const double area = approxAbsArea(boundary.ring);
        if (!smallest || area < smallestArea) {
            smallest = &boundary;
            smallestArea = area;
        }
    }
    return smallest ? std::optional(*smallest) : std::nullopt;
}

bool LocationBoundaryGeometry::isInsideConfirmedYardForLocation(
    const QList<LocationBoundary> &boundaries, QStringView locationKey, double lat, double lng)
{
    const QStringView key = locationKey.trimmed();
    if (key.isEmpty())
        return false;
    const QString loweredKey = key.toString().toLower();
    for (const LocationBoundary &boundary : boundaries) {
        if (isConfirmedYard(boundary)
            && QStringView(boundary.locationId).compare(key, Qt::CaseInsensitive) == 0
            && contains(boundary.ring, lat, lng))
            return true;
    }
    // Reached also when a yard under the exact key exists but does not hold the point. The shorter
    // text may sit anywhere in the longer one, so "rotterdam" is related to "euromax-rotterdam"
    // too.
    for (const LocationBoundary &boundary : boundaries) {
        if (!isConfirmedYard(boundary))
            continue;
        const QString id = boundary.locationId.trimmed().toLower();
        // Every string contains the empty one, so without the first test a yard with no location
        // id would belong to every place.
        const bool related = !id.isEmpty()
            && (id == loweredKey || id.contains(loweredKey) || loweredKey.contains(id));
        if (related && contains(boundary.ring, lat, lng))
            return true;
    }
    return false;
}
