#pragma once

#include "core/places/geo_point.h"

#include <QPointF>

// The Web Mercator projection of the OpenStreetMap tile scheme: a position as a pixel of the
// whole world at a zoom, where the world is 256 × 2^zoom pixels square, and back.
class MapProjection
{
public:
    static constexpr double maxLatitude = 85.0511287798;

    [[nodiscard]] static double worldSize(int zoom);
    [[nodiscard]] static QPointF worldPixel(GeoPoint point, int zoom);
    [[nodiscard]] static GeoPoint position(QPointF worldPixel, int zoom);
};
