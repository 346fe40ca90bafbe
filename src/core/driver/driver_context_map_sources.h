#pragma once

#include "core/models/gates/gate_definition.h"
#include "core/models/places/planned_stop.h"
#include "core/places/geo_point.h"
#include "driver_context_map_view.h"

#include <QList>
#include <QString>

#include <optional>

class GateLoader;

// What the driver work screen knows that the context map is made of: the live status, the gate
// state and the route. The rules below pick the map's points and caption from them, each from
// the first source that has one.
struct DriverContextMapSources
{
    // The live status's "latitude, longitude"; empty without a status.
    QString statusCoordinates{};
    // The last gate action is an entry.
    bool inside = false;
    QString lastGateLocation{};
    // Where the truck was when it entered the place it is inside.
    std::optional<GeoPoint> insidePoint{};
    // The place the driver heads for, with its location key when one is known.
    QString destinationName{};
    QString destinationKey{};
    // The open stops of the driver's route, in their order.
    QList<PlannedStop> plannedStops{};

    // The live status's position, else, while inside, where the truck entered.
    [[nodiscard]] std::optional<GeoPoint> driverPoint() const;
    // The place inside, else the destination, else the first planned stop; empty without one.
    [[nodiscard]] QString destinationLabel() const;
    // A gate of the labelled place: by the destination's (else the first stop's) location key
    // when there is one, else by the place's display name.
    [[nodiscard]] std::optional<GeoPoint> destinationPoint(const QList<GateDefinition> &gates,
                                                           const GateLoader &places) const;
    [[nodiscard]] DriverContextMapInput mapInput(const QList<GateDefinition> &gates,
                                                 const GateLoader &places) const;

private:
    [[nodiscard]] const PlannedStop *firstStop() const;
};
