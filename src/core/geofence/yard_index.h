#pragma once

#include "core/models/places/location_boundary.h"
#include "core/places/geo_point.h"

#include <QList>
#include <QStringView>

#include <optional>

// The places' drawn yards for the geofence engine, with the box around each ring: a position
// is tested against the rings (LocationBoundaryGeometry) only of the yards whose box holds it,
// so the answers are the geometry's own at a fraction of the cost.
class YardIndex
{
public:
    YardIndex() = default;
    explicit YardIndex(QList<LocationBoundary> boundaries);

    [[nodiscard]] const QList<LocationBoundary> &boundaries() const { return m_boundaries; }

    // The smallest confirmed yard that contains the point.
    [[nodiscard]] std::optional<LocationBoundary> confirmedYardContaining(GeoPoint point) const;
    // Whether the point lies in a confirmed yard of the place (stored under its key or a longer
    // or shorter form of it).
    [[nodiscard]] bool isInsideConfirmedYardOf(QStringView locationKey, GeoPoint point) const;

private:
    struct Box
    {
        double south = 0;
        double north = 0;
        double west = 0;
        double east = 0;

        [[nodiscard]] bool holds(GeoPoint point) const
        {
            return point.lat >= south && point.lat <= north && point.lng >= west
                && point.lng <= east;
        }
    };

    // The boundaries whose box holds the point, in their order.
    [[nodiscard]] QList<LocationBoundary> around(GeoPoint point) const;

    QList<LocationBoundary> m_boundaries;
    QList<Box> m_boxes;
};
