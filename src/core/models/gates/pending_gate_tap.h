#pragma once

#include "gate_direction.h"

#include <QDateTime>

// A manual entry or exit the driver tapped and the screen has not yet recorded: its position
// and its place are still being found.
struct PendingGateTap
{
    GateDirection direction = GateDirection::in;
    QDateTime at{};

    friend bool operator==(const PendingGateTap &, const PendingGateTap &) = default;
};
