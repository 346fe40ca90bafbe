#pragma once

#include <QObject>

// The role of a gate pin within its place.
namespace GateRoles {
Q_NAMESPACE

enum class GateRole {
    entry,
    exit,
    queue,
    parking,
    office,
    inspection,
    dock,
    custom, // a point of the place's own kind, named by its point label
};
Q_ENUM_NS(GateRole)

} // namespace GateRoles

using GateRoles::GateRole;

// How the geofence engine treats a pin inside a yard.
namespace GateRoleYard {

// A pin that lies inside the place rather than on its boundary.
[[nodiscard]] constexpr bool isInnerPoint(GateRole role)
{
    return role != GateRole::entry && role != GateRole::exit;
}

// Standing near such a pin keeps the engine from taking an automatic exit; a queue is the one
// inner point that does not.
[[nodiscard]] constexpr bool blocksAutoOutNearby(GateRole role)
{
    return isInnerPoint(role) && role != GateRole::queue;
}

} // namespace GateRoleYard
