#pragma once

#include "core/models/gates/gate_direction.h"

#include <QString>

#include <optional>

class GateLoader;

// What is known of the driver's place when a container is picked up or dropped.
struct CargoYardContext
{
    bool engineHasInsideAnchor = false; // the geofence engine holds an inside key
    QString engineInsideDisplayName{}; // the engine's inside name, trimmed
    std::optional<GateDirection> lastGateAction{}; // the gate state's
    QString lastGateLocation{}; // the gate state's last place
    QString statusLocationLabel{}; // the trip's live status place; empty without a status
};

// The place a container pickup or drop is logged at, by display name: the place just entered,
// else the engine's inside place, else the live status place, else the last gate place; empty
// when none is known.
[[nodiscard]] QString cargoYardForLog(const GateLoader &places, const CargoYardContext &context);
