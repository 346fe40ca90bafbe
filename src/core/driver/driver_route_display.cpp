/*
 * Prepares two things for the route display: the estimated minutes and the target for navigation.
 * Both start from the driver's place and stops and find positions through a callback supplied by
 * the caller, keyed by location id or, without one, by a slug of the name. The estimate itself is
 * left to RouteProgressMath; the code here gathers its input and gives none when the shift is
 * closed or no stop is active.
 */
#include "driver_route_display.h"

#include "core/places/gate_loader.h"
#include "core/places/location_map_similarity.h"
#include "core/trips/day_times.h"
#include "core/trips/route_progress_math.h"

namespace {

std::optional<double> metresToStop(const std::optional<GeoPoint> &from, const PlannedStop &stop,
                                   const DriverRouteDisplay::EntryPosition &entryPosition)
{
    // Without a truck position or a callback the distance is absent rather than zero, which would
    // read as having arrived.
    if (!from || !entryPosition)
        return std::nullopt;
    const QString id = stop.locationId.trimmed();
    const std::optional<GeoPoint> to
        = entryPosition(id.isEmpty() ? GateLoader::slug(stop.locationName.trimmed()) : id);
    return LocationMapSimilarity::distanceMeters(from, to);
}

} // namespace

std::optional<int> DriverRouteDisplay::etaMinutes(const DayTimes &times, const QDateTime &now,
                                                  const EntryPosition &entryPosition) const
{
    if (!shiftOpen)
        return std::nullopt;
    const auto active = std::count_if(stops.cbegin(), stops.cend(),
                                      [](const PlannedStop &stop) { return stop.isActive(); });
    // This also guarantees that the search for the first active stop below finds one, as its
    // result is dereferenced without a test.
    if (active == 0)
        return std::nullopt;
    // Stays empty on the road. Inside, the last gate's location comes first, then the arrived
    // stop's id, or its name when it has no id.
    std::optional<QString> currentPlace;
    if (inside && !lastGateLocation.isEmpty()) {
        currentPlace = lastGateLocation;
    } else if (inside) {
        const auto arrived = std::find_if(stops.cbegin(), stops.cend(),
                                          [](const PlannedStop &stop) { return stop.isArrived(); });
        if (arrived != stops.cend())
            currentPlace
                = arrived->locationId.isEmpty() ? arrived->locationName : arrived->locationId;
    }
    // The segment's start follows the same flag as isAtTerminal, so time in a place is not counted
    // from the start of the drive.
    RoutePosition position{
        .stops = stops,
        .isAtTerminal = inside,
        .segmentStartedAt = inside ? terminalStartedAt : onRoadStartedAt,
        .currentLocationId = currentPlace,
    };
    const auto firstActive = std::find_if(stops.cbegin(), stops.cend(),
                                          [](const PlannedStop &stop) { return stop.isActive(); });
    // Measured to the first active stop, not the head of the list: if the first stop is no longer
    // active and the second is, the second counts.
    position.metresToFirstStop = metresToStop(driverPoint, *firstActive, entryPosition);
    return RouteProgressMath::estimateEtaMinutes(times, int(active), position, now);
}

std::optional<NavigationTarget>
DriverRouteDisplay::navigationTarget(const EntryPosition &entryPosition,
                                     const GateLoader &places) const
{
    const QString head = stops.isEmpty() ? QString() : stops.constFirst().locationName.trimmed();
    // The name falls from the current place to the destination to the first stop; only when all
    // are empty is there no target.
    QString place = inside ? lastGateLocation : QString();
    if (place.isEmpty())
        place = destinationName.trimmed();
    if (place.isEmpty())
        place = head;
    if (place.isEmpty())
        return std::nullopt;
    NavigationTarget target{.label = places.displayLocationName(place)};
    std::optional<GeoPoint> at = inside ? insidePoint : std::nullopt;
    // Inside, the recorded entry point is used as it is and no key is looked up.
    if (!at) {
        QString key = destinationKey.trimmed();
        if (key.isEmpty() && !stops.isEmpty())
            key = stops.constFirst().locationId.trimmed();
        // With no id at hand the slug is made from the place's own name, not from the display
        // label.
        if (key.isEmpty())
            key = GateLoader::slug(place);
        at = entryPosition(key);
    }
    // A place without a known position still gives a target, with just its label filled in.
    if (at) {
        target.lat = at->lat;
        target.lng = at->lng;
    }
    return target;
}
