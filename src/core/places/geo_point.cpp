/*
 * Reads, checks and writes positions in degrees and measures the distance between two of them.
 * Text and number input end in the same range test, so a position read from text obeys the same
 * limits as one built from numbers.
 */
#include "geo_point.h"

#include <QList>
#include <QLocale>
#include <QtMath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double earthMeanRadiusMeters = 6371007.2;

} // namespace

std::optional<GeoPoint> GeoPoint::fromText(QStringView text)
{
    const QList<QStringView> parts = text.split(u',');
    if (parts.size() < 2)
        return std::nullopt;
    bool latOk = false;
    bool lngOk = false;
    const double lat = parts[0].trimmed().toDouble(&latOk);
    const double lng = parts[1].trimmed().toDouble(&lngOk);
    if (!latOk || !lngOk)
        return std::nullopt;
    return fromDegrees(lat, lng);
}

std::optional<GeoPoint> GeoPoint::fromDegrees(double lat, double lng)
{
    // A NaN fails every comparison, so it is refused by the range test as well.
    const bool inRange = std::abs(lat) <= 90 && std::abs(lng) <= 180;
    if (!inRange || (lat == 0 && lng == 0))
        return std::nullopt;
    return GeoPoint{lat, lng};
}

QString GeoPoint::toText() const
{
    // This format may use an exponent, such as 1e-05 for 0.00001, which fromText reads back;
    // degreesText avoids it with fixed notation.
    return QString::number(lat, 'g', QLocale::FloatingPointShortest) + u", "_s
        + QString::number(lng, 'g', QLocale::FloatingPointShortest);
}

QString GeoPoint::degreesText(double degrees)
{
    QString text = QString::number(degrees, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += u".0"_s;
    return text;
}

double greatCircleMeters(GeoPoint a, GeoPoint b)
{
    const double halfLat = std::sin(qDegreesToRadians(b.lat - a.lat) / 2.0);
    const double halfLng = std::sin(qDegreesToRadians(b.lng - a.lng) / 2.0);
    // Only squared sines of the half differences enter, so the 180° meridian needs no special
    // case: from 179.95 to -179.95 the difference is -359.9, which gives the same square as 0.1.
    const double haversine = halfLat * halfLat
        + std::cos(qDegreesToRadians(a.lat)) * std::cos(qDegreesToRadians(b.lat)) * halfLng
            * halfLng;
    return 2.0 * std::asin(std::sqrt(haversine)) * earthMeanRadiusMeters;
}
