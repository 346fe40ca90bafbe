#pragma once

#include "core/models/trips/rig_numbers.h"
#include "driver_state_storage.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The driver screen's own state of the shift, beside the gate state of GateActionsController:
// whether a shift is open and since when, the place the truck is inside with its position, the
// destination the driver chose and the rig. The shift's start, resume and close change it; the
// screen shows it and stores it (ShiftRecords).
struct ShiftScene
{
    bool shiftActive = false;
    std::optional<QDateTime> shiftStartedAt{};
    // Where the truck was when it entered the place it is inside, and the place's name.
    std::optional<double> insideLat{};
    std::optional<double> insideLng{};
    QString insideName{};
    bool destinationActive = false;
    QString destinationName{};
    QString destinationKey{};
    QString visitedPlannedStopId{};
    RigNumbers rig{};

    friend bool operator==(const ShiftScene &, const ShiftScene &) = default;
};
