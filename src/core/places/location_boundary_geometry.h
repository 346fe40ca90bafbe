#pragma once

#include "core/models/places/location_boundary.h"

#include <QList>
#include <QStringView>

#include <optional>

// Polygon tests over the drawn boundaries of places. A truck inside the confirmed yard polygon
// of a place is inside that place, whatever its distance to the pins. A confirmed yard is a live
// boundary of zone kind yard with status confirmed; other zone kinds describe inner areas.
class LocationBoundaryGeometry
{
public:
    using Ring = QList<BoundaryPoint>;

    // At least 3 points, not all at the first point.
    [[nodiscard]] static bool isValidRing(const Ring &ring);
    // The ring with its first point repeated at the end, unless it already ends there.
    [[nodiscard]] static Ring closedRing(const Ring &ring);
    // Even-odd rule with latitude as the vertical axis; a point on an edge may fall either way.
    [[nodiscard]] static bool contains(const Ring &ring, double lat, double lng);
    // The shoelace area in square degrees, to compare sizes only.
    [[nodiscard]] static double approxAbsArea(const Ring &ring);
    // The smallest confirmed yard that contains the point: a yard drawn inside a larger one
    // wins.
    [[nodiscard]] static std::optional<LocationBoundary>
    pickConfirmedYardContaining(const QList<LocationBoundary> &boundaries, double lat, double lng);
    // Whether the point lies in a confirmed yard of the place: stored under the key itself
    // (ignoring case), else under a longer or shorter form of it ("euromax",
    // "euromax-rotterdam").
    [[nodiscard]] static bool
    isInsideConfirmedYardForLocation(const QList<LocationBoundary> &boundaries,
                                     QStringView locationKey, double lat, double lng);
};
