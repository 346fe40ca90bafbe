/*
 * Picks what the context map shows from several competing sources: the driver's point, the
 * destination's text and the destination's point. The label is settled first, because without one
 * no destination point is looked for, and mapInput then gathers the results for the map view.
 * Nothing is cached, so each call reads the fields as they stand.
 */
#include "driver_context_map_sources.h"

#include "core/places/gate_loader.h"

std::optional<GeoPoint> DriverContextMapSources::driverPoint() const
{
    if (const std::optional<GeoPoint> live = GeoPoint::fromText(statusCoordinates))
        return live;
    // The entry point counts only while inside, so one left over from an earlier place is not used
    // on the road.
    return inside ? insidePoint : std::nullopt;
}

const PlannedStop *DriverContextMapSources::firstStop() const
{
    // The pointer leads into plannedStops and holds only while that list is unchanged; it is null
    // for an empty route.
    return plannedStops.isEmpty() ? nullptr : &plannedStops.first();
}

QString DriverContextMapSources::destinationLabel() const
{
    if (inside && !lastGateLocation.isEmpty())
        return lastGateLocation;
    if (const QString heading = destinationName.trimmed(); !heading.isEmpty())
        return heading;
    if (const PlannedStop *stop = firstStop())
        return stop->locationName;
    return {};
}

std::optional<GeoPoint>
DriverContextMapSources::destinationPoint(const QList<GateDefinition> &gates,
                                          const GateLoader &places) const
{
    const QString label = destinationLabel();
    if (label.isEmpty())
        return std::nullopt;
    const PlannedStop *stop = firstStop();
    const QString key = !destinationKey.trimmed().isEmpty() ? destinationKey.trimmed()
        : stop                                              ? stop->locationId.trimmed()
                                                            : QString();
    // Keys are compared trimmed and the first gate with the key wins. A key that no gate has does
    // not end the search: the name is tried next.
    if (!key.isEmpty()) {
        for (const GateDefinition &gate : gates) {
            if (gate.locationId.trimmed() == key)
                return GeoPoint{gate.lat, gate.lng};
        }
    }
    const QString wanted = places.displayLocationName(label).toLower();
    // An empty name would be the beginning of every gate's name and so match the first one.
    if (wanted.isEmpty())
        return std::nullopt;
    // Either name may be the longer one: "north quay" and "north quay gate 2" match both ways
    // round. The first match wins, so the order of the gates decides between several.
    for (const GateDefinition &gate : gates) {
        const QString shown = places.displayLocationName(gate.name).toLower();
        // A gate without a place name would be the beginning of every name.
        if (!shown.isEmpty() && (shown.startsWith(wanted) || wanted.startsWith(shown)))
            return GeoPoint{gate.lat, gate.lng};
    }
    return std::nullopt;
}

DriverContextMapInput DriverContextMapSources::mapInput(const QList<GateDefinition> &gates,
                                                        const GateLoader &places) const
{
    DriverContextMapInput input{.destLabel = destinationLabel()};
    // Latitude and longitude are set together or not at all, as the map view needs both for a
    // point.
    if (const std::optional<GeoPoint> driver = driverPoint()) {
        input.driverLat = driver->lat;
        input.driverLng = driver->lng;
    }
    if (const std::optional<GeoPoint> destination = destinationPoint(gates, places)) {
        input.destLat = destination->lat;
        input.destLng = destination->lng;
    }
    return input;
}
