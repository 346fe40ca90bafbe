#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The kind of zone a boundary encloses; `yard` covers the whole place.
namespace LocationBoundaryZoneKinds {
Q_NAMESPACE

enum class LocationBoundaryZoneKind { yard, parking, fuel, firm, dock, stop, office, gate, other };
Q_ENUM_NS(LocationBoundaryZoneKind)

// English and Ukrainian words of the kinds; anything else is `yard`.
[[nodiscard]] LocationBoundaryZoneKind parse(const QString &text);

} // namespace LocationBoundaryZoneKinds

using LocationBoundaryZoneKinds::LocationBoundaryZoneKind;

namespace LocationBoundaryStatuses {
Q_NAMESPACE

enum class LocationBoundaryStatus { candidate, confirmed };
Q_ENUM_NS(LocationBoundaryStatus)

// "confirmed"; anything else is `candidate`.
[[nodiscard]] LocationBoundaryStatus parse(const QString &text);

} // namespace LocationBoundaryStatuses

using LocationBoundaryStatuses::LocationBoundaryStatus;

// Where a boundary came from.
namespace LocationBoundarySources {
Q_NAMESPACE

enum class LocationBoundarySource { user, osm, google, admin, import };
Q_ENUM_NS(LocationBoundarySource)

// The name of a source; anything else is `user`.
[[nodiscard]] LocationBoundarySource parse(const QString &text);

} // namespace LocationBoundarySources

using LocationBoundarySources::LocationBoundarySource;

struct BoundaryPoint
{
    double lat = 0;
    double lng = 0;

    bool operator==(const BoundaryPoint &) const = default;
};

// The polygon of a zone at a place, as read from a location_boundaries row.
struct LocationBoundary
{
    QString locationId{};
    QList<BoundaryPoint> ring{}; // at least 3 corners, in order
    LocationBoundaryStatus status = LocationBoundaryStatus::candidate;
    LocationBoundaryZoneKind zoneKind = LocationBoundaryZoneKind::yard;
    std::optional<QDateTime> deletedAt{}; // none while the boundary is live

    bool operator==(const LocationBoundary &) const = default;

    // Nothing for a row without ids or without three usable corners, and for a row whose
    // corners or numeric columns hold something other than numbers.
    [[nodiscard]] static std::optional<LocationBoundary> fromRow(const QJsonObject &row);
    // The usable boundaries of the rows in order. A row whose corners or numeric columns hold
    // something other than numbers makes the whole answer unreadable: an empty list.
    [[nodiscard]] static QList<LocationBoundary> fromRows(const QJsonArray &rows);
};
