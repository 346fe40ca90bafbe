#pragma once

#include "core/models/trips/live_driver_status.h"
#include "core/places/geo_point.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Where a chassis that was left parked is supposed to stand, so that the driver screen can warn
// a driver who couples it somewhere else; and the reading, distance and wording of positions
// that warning uses. A parked chassis is a live status row of its own ("pc:" id) carrying the
// chassis numbers and the position where it was left.
namespace ChassisParkedGuard {

// The trimmed position of the first parked row of this chassis that has one: its parked id, its
// plate or its board number (trimmed, upper case) matching; else the trimmed fallback (the
// position remembered with the chassis's cargo). A driver's own row never counts.
[[nodiscard]] QString resolveParkedCoordinates(const QString &chassisInternal,
                                               const QString &chassisPlate,
                                               const QList<LiveDriverStatus> &rows,
                                               const QString &fallback);
// Latitude and longitude from a text whose first two parts, separated by any run of commas,
// semicolons and blanks, are decimal degrees; later parts are ignored. Nothing for fewer than
// two numbers or degrees beyond ±90 and ±180.
[[nodiscard]] std::optional<GeoPoint> parseCoordinates(QStringView text);
// Great-circle metres from the position in the text to the given one; nothing when the text
// holds no position.
[[nodiscard]] std::optional<double> distanceMeters(QStringView coordinatesText, double latitude,
                                                   double longitude);
// "1.2 км" from 1000 m on (one decimal), else whole metres, halves away from zero ("999 м").
[[nodiscard]] QString formatDistanceUk(double meters);

} // namespace ChassisParkedGuard
