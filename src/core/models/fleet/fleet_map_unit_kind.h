#pragma once

#include <QObject>

// The kind of marker a live status gets on the planner's fleet map.
namespace FleetMapUnitKinds {
Q_NAMESPACE

enum class FleetMapUnitKind {
    singleTruck,
    emptyChassis,
    chassisWithContainer,
    truckWithChassis,
    truckChassisContainer,
};
Q_ENUM_NS(FleetMapUnitKind)

} // namespace FleetMapUnitKinds

using FleetMapUnitKinds::FleetMapUnitKind;
