#pragma once

#include "core/models/places/planned_stop.h"
#include "core/place_services/navigation_launcher.h"
#include "core/places/geo_point.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DayTimes;
class GateLoader;

// What the driver screen shows and opens of its route: the estimate of the rest of the route
// for the location hub, and the place the navigation action heads for. Rules over the screen's
// values; the caller gives the day's times, the clock and the engine's entry positions.
struct DriverRouteDisplay
{
    // The entry position of a place key (the mean of its entry pins), none when unknown.
    using EntryPosition = std::function<std::optional<GeoPoint>(const QString &placeKey)>;

    bool shiftOpen = false;
    // The last gate action is an entry.
    bool inside = false;
    QString lastGateLocation{};
    // Where the truck was when it entered the place it is inside.
    std::optional<GeoPoint> insidePoint{};
    QString destinationName{};
    QString destinationKey{};
    QList<PlannedStop> stops{};
    std::optional<QDateTime> terminalStartedAt{};
    std::optional<QDateTime> onRoadStartedAt{};
    // Where the truck is now, when known.
    std::optional<GeoPoint> driverPoint{};

    // Minutes for the rest of the route, the way to the first active stop's entry position
    // included when both ends are known; none with the shift closed or no active stop.
    [[nodiscard]] std::optional<int> etaMinutes(const DayTimes &times, const QDateTime &now,
                                                const EntryPosition &entryPosition = {}) const;
    // Inside: the place and where the truck entered it. On the road: the destination, else the
    // first stop, at the entry position of its key. None without a place.
    [[nodiscard]] std::optional<NavigationTarget>
    navigationTarget(const EntryPosition &entryPosition, const GateLoader &places) const;
};
