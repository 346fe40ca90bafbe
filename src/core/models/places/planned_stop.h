#pragma once

#include "location_type.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One stop a planner put on a driver's route (a planned_stops row). A stop is active while it
// waits ("pending") or the driver is there ("arrived", "at_location", "in"); any other status,
// such as "done", is finished.
struct PlannedStop
{
    QString id{};
    QString locationName{};
    QString locationId{}; // the key of the place; may be empty
    QString driverPhone{};
    LocationType locationType = LocationType::terminal;
    int sortOrder = 0;
    QString status = QStringLiteral("pending");
    std::optional<QDateTime> scheduledAt{}; // local time; none when not planned

    bool operator==(const PlannedStop &) const = default;

    [[nodiscard]] bool isPending() const;
    [[nodiscard]] bool isArrived() const;
    [[nodiscard]] bool isActive() const { return isPending() || isArrived(); }

    [[nodiscard]] PlannedStop copyWith(const QString &newStatus) const;

    // Nothing when "sort_order" holds something other than a number.
    [[nodiscard]] static std::optional<PlannedStop> fromRow(const QJsonObject &row);
};
