#pragma once

#include "core/models/places/location_type.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One stop the planner typed in the batch dialog: the place's display name, its kind and the
// time the driver is asked to be there, if any (local time), with the key of the known place it
// stands for (empty: the key of its name).
struct PlannerBatchStopDraft
{
    QString name{};
    LocationType type = LocationType::terminal;
    std::optional<QDateTime> scheduledAt{};
    QString locationId{};

    friend bool operator==(const PlannerBatchStopDraft &, const PlannerBatchStopDraft &) = default;
};
