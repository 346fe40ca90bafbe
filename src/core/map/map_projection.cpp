/*
 * Converts between degrees and world pixels, with x growing eastward and y growing southward from
 * the top edge.
 */
#include "map_projection.h"

#include "core/platform/map_tile_source.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

double MapProjection::worldSize(int zoom)
{
    return MapTileSource::tileSize * std::ldexp(1.0, zoom);
}

QPointF MapProjection::worldPixel(GeoPoint point, int zoom)
{
    const double size = worldSize(zoom);
    // The clamp keeps tan() finite at the poles and y inside the square world; at zoom 0, latitude
    // 0 and longitude 0 give pixel (128, 128).
    const double lat = qDegreesToRadians(std::clamp(point.lat, -maxLatitude, maxLatitude));
    const double x = (point.lng + 180.0) / 360.0 * size;
    const double y = (1.0 - std::asinh(std::tan(lat)) / M_PI) / 2.0 * size;
    return {x, y};
}

GeoPoint MapProjection::position(QPointF worldPixel, int zoom)
{
    const double size = worldSize(zoom);
    const double lng = worldPixel.x() / size * 360.0 - 180.0;
    const double lat
        = qRadiansToDegrees(std::atan(std::sinh(M_PI * (1.0 - 2.0 * worldPixel.y() / size))));
    return {lat, lng};
}
