/*
 * Finds where a chassis was left among the live rows and measures how far a given point lies from
 * there. Positions stay plain text until distanceMeters has them parsed, so text that cannot be
 * read gives no distance instead of a wrong one. The functions share no state.
 */
#include "chassis_parked_guard.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString trimmedUpperNumber(const QString &number)
{
    return number.trimmed().toUpper();
}

// The plate and internal number must come in trimmed and upper case, because only the row's own
// numbers are normalised here. An empty number matches nothing; otherwise two chassis that both
// lack a plate would pass for one.
bool isParkedRowOf(const LiveDriverStatus &row, const QString &parkedId, const QString &plate,
                   const QString &internal)
{
    if (row.driverId == parkedId)
        return true;
    if (!plate.isEmpty() && plate == trimmedUpperNumber(row.rig.chassis.plate))
        return true;
    return !internal.isEmpty() && internal == trimmedUpperNumber(row.rig.chassis.internal);
}

std::optional<double> parkedGuardDegrees(QStringView text)
{
    bool ok = false;
    const double degrees = text.toDouble(&ok);
    return ok && std::isfinite(degrees) ? std::optional(degrees) : std::nullopt;
}

} // namespace

namespace ChassisParkedGuard {

QString resolveParkedCoordinates(const QString &chassisInternal, const QString &chassisPlate,
                                 const QList<LiveDriverStatus> &rows, const QString &fallback)
{
    const QString parkedId = LiveDriverStatus::parkedDriverId(chassisPlate, chassisInternal);
    const QString plate = trimmedUpperNumber(chassisPlate);
    const QString internal = trimmedUpperNumber(chassisInternal);
    for (const LiveDriverStatus &row : rows) {
        const QString coordinates = row.coordinates.trimmed();
        // A matching row without a position is passed over, so a later one can still supply it.
        if (row.isParkedChassis() && !coordinates.isEmpty()
            && isParkedRowOf(row, parkedId, plate, internal))
            return coordinates;
    }
    return fallback.trimmed();
}

std::optional<GeoPoint> parseCoordinates(QStringView text)
{
    // A comma always separates, so decimals need a point: "46.48, 30.73" gives 46.48 and 30.73.
    static const QRegularExpression separators(u"[,;\\s]+"_s);
    const QList<QStringView> parts = text.trimmed().split(separators, Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return std::nullopt;
    const std::optional<double> lat = parkedGuardDegrees(parts.at(0));
    const std::optional<double> lng = parkedGuardDegrees(parts.at(1));
    if (!lat || !lng || std::abs(*lat) > 90 || std::abs(*lng) > 180)
        return std::nullopt;
    return GeoPoint{*lat, *lng};
}

std::optional<double> distanceMeters(QStringView coordinatesText, double latitude, double longitude)
{
    const std::optional<GeoPoint> parked = parseCoordinates(coordinatesText);
    if (!parked)
        return std::nullopt;
    return greatCircleMeters(*parked, GeoPoint{latitude, longitude});
}

QString formatDistanceUk(double meters)
{
    if (meters >= 1000)
        return QString::number(meters / 1000, 'f', 1) + u" км"_s;
    return QString::number(std::llround(meters)) + u" м"_s;
}

} // namespace ChassisParkedGuard
