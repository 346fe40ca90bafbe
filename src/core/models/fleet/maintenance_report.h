#pragma once

#include "maintenance_history_event.h"
#include "maintenance_severity.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A defect a driver reported on a truck or chassis (a vehicle_maintenance row), with its
// severity, the mechanic's note and the history of what was done.
struct MaintenanceReport
{
    QString id{};
    QString driverPhone{};
    QString driverName{};
    QString unitType = QStringLiteral("truck"); // or "chassis"
    QString unitLabel{}; // the vehicle's number as shown
    QString description{};
    QString status = QStringLiteral("open"); // "in_progress"; "done" closes the report
    MaintenanceSeverity severity = MaintenanceSeverity::repairSoon;
    QString mechanicNote{};
    QList<MaintenanceHistoryEvent> history{}; // in order
    std::optional<QDateTime> createdAt{};

    bool operator==(const MaintenanceReport &) const = default;

    [[nodiscard]] bool isOpen() const;

    // The severity comes from "severity", else from the older "category" column; history items
    // that are not maps are skipped, and a history item without a readable time happened now.
    [[nodiscard]] static MaintenanceReport fromRow(const QJsonObject &row, const QDateTime &now);
};
