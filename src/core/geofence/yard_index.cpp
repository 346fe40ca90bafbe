/*
 * Finds the confirmed yard that holds a point, narrowing the yards by bounding box before the
 * exact geometry test. The boxes are computed once in the constructor, at the same index as their
 * boundaries, and both queries pass on only the yards whose box holds the point.
 */
#include "yard_index.h"

#include "core/places/location_boundary_geometry.h"

#include <algorithm>

YardIndex::YardIndex(QList<LocationBoundary> boundaries)
    : m_boundaries(std::move(boundaries))
{
    m_boxes.reserve(m_boundaries.size());
    for (const LocationBoundary &boundary : std::as_const(m_boundaries)) {
        Box box{};
        // Starting from the first corner keeps the box tight: with corners at latitudes 50.1 to
        // 50.3, a start at 0 would leave south at 0.
        if (!boundary.ring.isEmpty()) {
            const BoundaryPoint &first = boundary.ring.first();
            box = {first.lat, first.lat, first.lng, first.lng};
        }
        for (const BoundaryPoint &corner : boundary.ring) {
            box.south = std::min(box.south, corner.lat);
            box.north = std::max(box.north, corner.lat);
            box.west = std::min(box.west, corner.lng);
            box.east = std::max(box.east, corner.lng);
        }
        m_boxes.append(box);
    }
}

// A box can hold a point that its polygon does not, so these are only candidates, in the order of
// the boundaries.
QList<LocationBoundary> YardIndex::around(GeoPoint point) const
{
    QList<LocationBoundary> candidates;
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i].holds(point))
            candidates.append(m_boundaries[i]);
    }
    return candidates;
}

std::optional<LocationBoundary> YardIndex::confirmedYardContaining(GeoPoint point) const
{
    return LocationBoundaryGeometry::pickConfirmedYardContaining(around(point), point.lat,
                                                                 point.lng);
}

bool YardIndex::isInsideConfirmedYardOf(QStringView locationKey, GeoPoint point) const
{
    return LocationBoundaryGeometry::isInsideConfirmedYardForLocation(around(point), locationKey,
                                                                      point.lat, point.lng);
}
