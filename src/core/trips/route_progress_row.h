#pragma once

#include "core/models/places/planned_stop.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One driver on the route progress board: who, with which truck, the planned stops (sorted by
// their order), whether the driver waits for a task and since when, and the estimate of the
// minutes the rest of the route takes (none while waiting).
struct RouteProgressRow
{
    QString phoneKey{}; // the phone digits of the driver
    QString driverLabel{}; // the driver's name; "+" and the phone without one
    QString truckLabel{};
    QList<PlannedStop> stops{};
    bool awaiting = false;
    std::optional<QDateTime> awaitSince{};
    std::optional<int> etaMinutes{};

    [[nodiscard]] int remainingCount() const; // the active stops
    [[nodiscard]] int awaitingMinutes(const QDateTime &now) const;
    [[nodiscard]] QString phone() const;
    // The driver's label, else "+" and the phone, else "—".
    [[nodiscard]] QString displayName() const;
    // Highest first on the board: waiting drivers (and those without an open stop), the longest
    // waiting first; then the fewest remaining stops, the shortest estimate first.
    [[nodiscard]] double boardSortScore(const QDateTime &now) const;

    friend bool operator==(const RouteProgressRow &, const RouteProgressRow &) = default;
};
