/*
 * Supplies the default bodies for maintenance reports, audit events and the board journal. Each
 * one names its own member to forwardOrNeutral and returns the resulting task at once, without
 * awaiting it. The bodies keep no state and check no argument, so limits and unit types go on
 * unchanged.
 */
#include "maintenance_backend.h"

QCoro::Task<ReadResult<QList<MaintenanceReport>>>
MaintenanceBackend::fetchMaintenanceReports(QString companyId, int limit)
{
    return forwardOrNeutral(&MaintenanceBackend::fetchMaintenanceReports, companyId, limit);
}

QCoro::Task<bool> MaintenanceBackend::submitMaintenanceReport(MaintenanceSubmission report)
{
    return forwardOrNeutral(&MaintenanceBackend::submitMaintenanceReport, report);
}

QCoro::Task<bool> MaintenanceBackend::updateMaintenanceReport(MaintenanceUpdate update)
{
    return forwardOrNeutral(&MaintenanceBackend::updateMaintenanceReport, update);
}

QCoro::Task<> MaintenanceBackend::logAuditEvent(AuditEvent event)
{
    // The task carries no value, so unlike the bool operations above it cannot tell the caller
    // through its result whether the event was recorded.
    return forwardOrNeutral(&MaintenanceBackend::logAuditEvent, event);
}

QCoro::Task<std::optional<BoardJournalEntry>>
MaintenanceBackend::addBoardJournalEntry(BoardJournalEntry entry)
{
    return forwardOrNeutral(&MaintenanceBackend::addBoardJournalEntry, entry);
}

QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
MaintenanceBackend::fetchBoardJournal(QString companyId, QString unitLabel, QString unitType,
                                      int limit)
{
    // The label goes before the type; both are QString, so the compiler would not notice them
    // reversed.
    return forwardOrNeutral(&MaintenanceBackend::fetchBoardJournal, companyId, unitLabel, unitType,
                            limit);
}

QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
MaintenanceBackend::fetchCompanyBoardJournal(QString companyId, int limit)
{
    return forwardOrNeutral(&MaintenanceBackend::fetchCompanyBoardJournal, companyId, limit);
}

QCoro::Task<ReadResult<QList<FleetUnitRef>>>
MaintenanceBackend::fetchCompanyFleetUnits(QString companyId)
{
    return forwardOrNeutral(&MaintenanceBackend::fetchCompanyFleetUnits, companyId);
}
