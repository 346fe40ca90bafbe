#pragma once

#include "core/models/places/planned_stop.h"
#include "core/models/trips/live_driver_status.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

// The planner's overlay of "awaiting a task" over the live statuses: a driver on an open shift
// with none of the company's open planned stops is waiting for one.

// The phone digits of the stops' drivers; a stop without digits adds nothing.
[[nodiscard]] QSet<QString> phonesWithPendingPlannedStops(const QList<PlannedStop> &stops);

// Each status with its hint set from the phones (LiveDriverStatus::withAwaitingFromRoute), in the
// same order; every status keeps the time of its last update.
[[nodiscard]] QList<LiveDriverStatus>
applyAwaitingAssignmentHints(const QList<LiveDriverStatus> &statuses,
                             const QSet<QString> &phonesWithOpenStops);

// The statuses without the unavailable stubs ("off:" ids) of drivers whose own row the same
// company has: a closed shift writes both, and the driver's own row tells the same and more.
[[nodiscard]] QList<LiveDriverStatus> oneRowPerDriver(const QList<LiveDriverStatus> &statuses);

// The order the office lists drivers in: those awaiting a task first, newest update first
// within each part.
void sortAwaitingFirst(QList<LiveDriverStatus> &statuses);
