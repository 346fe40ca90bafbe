#pragma once

#include "core/models/fleet/board_journal_entry.h"
#include "core/models/fleet/maintenance_report.h"

#include <QDateTime>
#include <QString>

// The reports and journal entries the maintenance tests start from.
namespace MaintenanceTestRecords {

inline const QDateTime filedAt(QDate(2025, 3, 7), QTime(12, 5), Qt::UTC);

// Petro's report "Brakes squeal" on a truck, filed at filedAt.
inline MaintenanceReport report(const QString &id, const QString &status, const QString &unitLabel,
                                MaintenanceSeverity severity = MaintenanceSeverity::critical)
{
    MaintenanceReport report;
    report.id = id;
    report.driverPhone = QStringLiteral("31611100001");
    report.driverName = QStringLiteral("Petro");
    report.unitType = QStringLiteral("truck");
    report.unitLabel = unitLabel;
    report.description = QStringLiteral("Brakes squeal");
    report.status = status;
    report.severity = severity;
    report.createdAt = filedAt;
    return report;
}

// An entry of a truck of the company "acme" whose label and plate are the unit, made at filedAt.
inline BoardJournalEntry entry(const QString &unit, BoardJournalEntryType type, const QString &body)
{
    BoardJournalEntry entry;
    entry.companyId = QStringLiteral("acme");
    entry.unitType = QStringLiteral("truck");
    entry.unitLabel = unit;
    entry.unitPlate = unit;
    entry.entryType = type;
    entry.entryAt = filedAt;
    entry.body = body;
    return entry;
}

} // namespace MaintenanceTestRecords
