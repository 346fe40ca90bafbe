#pragma once

#include "core/models/gates/gate_definition.h"
#include "core/models/trips/live_driver_status.h"
#include "core/places/geo_point.h"
#include "core/positioning/geocode_hit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// Where the map's camera goes after a load that the user sees.
namespace MapCamera {

// Nothing to show: the camera stays.
struct Stay
{
    friend bool operator==(const Stay &, const Stay &) = default;
};
struct CentreOn
{
    GeoPoint point{};
    int zoom = 13;
    friend bool operator==(const CentreOn &, const CentreOn &) = default;
};
// The box from the smallest to the largest latitude and longitude, fitted with a margin.
struct FitBox
{
    GeoPoint southWest{};
    GeoPoint northEast{};
    friend bool operator==(const FitBox &, const FitBox &) = default;
};
using Target = std::variant<Stay, CentreOn, FitBox>;

inline constexpr int singlePointZoom = 13;
inline constexpr int fitMarginPixels = 48;

[[nodiscard]] Target fitting(const QList<GeoPoint> &points);
// The deepest whole zoom at which the box, with the margin on each side, fits a view of the
// size; within the zoom range given.
[[nodiscard]] int zoomFitting(const FitBox &box, double viewWidth, double viewHeight, int minZoom,
                              int maxZoom);
[[nodiscard]] GeoPoint centreOf(const FitBox &box);

} // namespace MapCamera

// The rules of the map administration's pins and fleet rows, over plain values.
namespace MapAdminPoints {

// The role words the pin dialogs offer, in menu order.
[[nodiscard]] const QStringList &roleWords();
[[nodiscard]] QString roleWord(GateRole role);

// The location id of a typed place name: trimmed, lower case, each blank a "-".
[[nodiscard]] QString locationIdOfName(const QString &name);
// The pin's location id, or that of its name when it has none.
[[nodiscard]] QString locationIdOf(const GateDefinition &pin);

// The pins sorted by name (lower case), then role word; only those whose name, label, role
// title or location id holds the query (trimmed, lower case; empty lists all).
[[nodiscard]] QList<GateDefinition> filtered(const QList<GateDefinition> &pins,
                                             const QString &query);

// "lat,lng", each in the shortest decimal form that reads back as the same number.
[[nodiscard]] QString coordinatesText(GeoPoint point);
// The point with five decimals each: "lat, lng".
[[nodiscard]] QString pointCaption(GeoPoint point);

// The place name reverse geocoding suggests: the place name, else the display text up to its
// first comma; "" for none.
[[nodiscard]] QString mapHintOf(const GeocodeHit &hit);

// Whether a fleet row passes the driver filter (its digits; empty passes every row): the row's
// phone digits equal the filter or one ends with the other.
[[nodiscard]] bool matchesDriverFilter(const LiveDriverStatus &row, const QString &filterDigits);

} // namespace MapAdminPoints
