#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <optional>

// A position in degrees.
struct GeoPoint
{
    double lat = 0;
    double lng = 0;

    // The one reader of position texts, stored ("51.95, 4.05" in a pin row) or typed: the text
    // split at ",", its first two parts trimmed and read as latitude and longitude; further
    // parts are ignored. Nothing when a part does not read as a number or the numbers are no
    // position (fromDegrees).
    [[nodiscard]] static std::optional<GeoPoint> fromText(QStringView text);
    // The point of two numbers; nothing for NaN or infinite values, a latitude beyond ±90°, a
    // longitude beyond ±180°, and for 0, 0, where an unset position lands (one zero alone is
    // the equator or the prime meridian).
    [[nodiscard]] static std::optional<GeoPoint> fromDegrees(double lat, double lng);
    // The latitude, ", " and the longitude, each in the shortest form that reads back the same.
    [[nodiscard]] QString toText() const;
    // Degrees as plain decimals in the shortest form that reads back the same, a whole number
    // keeping ".0" ("51.9", "4.0"): the form of coordinates in addresses sent to other services.
    [[nodiscard]] static QString degreesText(double degrees);

    friend bool operator==(const GeoPoint &, const GeoPoint &) = default;
};

// The great-circle distance in metres, by the formula and earth radius of the platform's
// location service (QGeoCoordinate::distanceTo), so that a pin rule's 35 m means the same here
// as on the map; written out because it runs for every pin of every fix and the platform type
// allocates.
[[nodiscard]] double greatCircleMeters(GeoPoint a, GeoPoint b);

Q_DECLARE_METATYPE(GeoPoint)
Q_DECLARE_METATYPE(std::optional<GeoPoint>)
