#include "geo_point.h"

#include <QtMath>

#include <cmath>

namespace {

constexpr double earthMeanRadiusMeters = 6371007.2;

} // namespace

double greatCircleMeters(GeoPoint a, GeoPoint b)
{
    const double halfLat = std::sin(qDegreesToRadians(b.lat - a.lat) / 2.0);
    const double halfLng = std::sin(qDegreesToRadians(b.lng - a.lng) / 2.0);
    const double haversine = halfLat * halfLat
        + std::cos(qDegreesToRadians(a.lat)) * std::cos(qDegreesToRadians(b.lat)) * halfLng
            * halfLng;
    return 2.0 * std::asin(std::sqrt(haversine)) * earthMeanRadiusMeters;
}
