#pragma once

// A position in degrees.
struct GeoPoint
{
    double lat = 0;
    double lng = 0;

    friend bool operator==(const GeoPoint &, const GeoPoint &) = default;
};

// The great-circle distance in metres, by the formula and earth radius of the platform's
// location service (QGeoCoordinate::distanceTo), so that a pin rule's 35 m means the same here
// as on the map; written out because it runs for every pin of every fix and the platform type
// allocates.
[[nodiscard]] double greatCircleMeters(GeoPoint a, GeoPoint b);
