#pragma once

#include "core/models/fleet/maintenance_report.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

// How the service queue shows a maintenance report: the severity's label and colour, the unit's
// badge, the driver line and the history rows.
namespace MaintenanceCard {

// The four severities in the order they are offered.
[[nodiscard]] QList<MaintenanceSeverity> severities();
// Shown as written in every language.
[[nodiscard]] QString severityLabel(MaintenanceSeverity severity);
[[nodiscard]] QColor severityColor(MaintenanceSeverity severity);

// The badge's severity: a closed report is ok whatever severity is stored.
[[nodiscard]] MaintenanceSeverity shownSeverity(const MaintenanceReport &report);
// "Шасі", "Контейнер" or "Трак", as written.
[[nodiscard]] QString unitTypeLabel(const QString &unitType);
// The unit label, else the unit type code.
[[nodiscard]] QString unitTitle(const MaintenanceReport &report);
// The driver's name (else phone), with " · " and the local creation time when there is one.
[[nodiscard]] QString driverLine(const MaintenanceReport &report);
// yyyy-MM-dd HH:mm in local time.
[[nodiscard]] QString localTime(const QDateTime &at);

// The history newest first; a report without one shows its opening, made up from the report.
[[nodiscard]] QList<MaintenanceHistoryEvent> historyNewestFirst(const MaintenanceReport &report,
                                                                const QDateTime &now);
// "<local time> · <name or phone> · <action>", and the text on a line of its own.
[[nodiscard]] QString historyLine(const MaintenanceHistoryEvent &event);

} // namespace MaintenanceCard
