#pragma once

#include "core/models/gates/gate_direction.h"
#include "core/models/trips/terminal_phase.h"
#include "core/models/trips/trip_state.h"

#include <QString>

#include <optional>

// What the driver work screen knows of where the driver is, for the zone label of its location
// hub.
struct DriverZoneFacts
{
    std::optional<GateDirection> lastGateAction{};
    TerminalPhase phase = TerminalPhase::general;
    bool chipShowsOnRoad = false;
    TripState tripState = TripState::idle;
    bool shiftOpen = false;
    bool tripOpen = false;
};

// The short label of the zone the driver is in: the terminal (or its stage) while inside, the
// road, or the wait for entry in a queue or with a trip running outside; empty otherwise.
[[nodiscard]] QString driverZoneLabel(const DriverZoneFacts &facts);
