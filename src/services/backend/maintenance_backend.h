#pragma once

#include "backend_area.h"
#include "core/models/fleet/board_journal_entry.h"
#include "core/models/fleet/fleet_unit_ref.h"
#include "core/models/fleet/maintenance_report.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Maintenance reports of the fleet, the audit log of their changes and the vehicles' board
// journal.
class MaintenanceBackend : public BackendArea<MaintenanceBackend>
{
public:
    // A new maintenance report; history holds MaintenanceHistoryEvent::toJson objects.
    struct MaintenanceSubmission
    {
        QString category;
        QString companyId;
        QString description;
        QString driverName;
        QString driverPhone;
        QList<QJsonObject> history;
        QStringList imageUrls;
        QString severity;
        QString unitLabel;
        QString unitType;
    };
    // A mechanic's change of a report; the event (a MaintenanceHistoryEvent::toJson object) is
    // appended to the history the backend holds, so that changes made at the same moment all
    // keep theirs.
    struct MaintenanceUpdate
    {
        QJsonObject event;
        QString reportId;
        QString status;
        QString updatedByPhone;
        std::optional<QString> mechanicNote;
        std::optional<QString> severity;
    };
    struct AuditEvent
    {
        QString action;
        QString actorPhone;
        QString companyId;
        QJsonObject details;
        QString targetTable;
        QString targetId;
    };

    // Newest first; the limit is clamped to 1..200.
    virtual QCoro::Task<ReadResult<QList<MaintenanceReport>>>
    fetchMaintenanceReports(QString companyId, int limit);
    virtual QCoro::Task<bool> submitMaintenanceReport(MaintenanceSubmission report);
    virtual QCoro::Task<bool> updateMaintenanceReport(MaintenanceUpdate update);
    virtual QCoro::Task<> logAuditEvent(AuditEvent event);
    // The stored entry (kept locally when the backend does not take it); nullopt when its type
    // is not allowed for the unit, or when neither the backend nor the local store kept it.
    virtual QCoro::Task<std::optional<BoardJournalEntry>>
    addBoardJournalEntry(BoardJournalEntry entry);
    // The backend's entries with those kept on the device that the backend does not hold,
    // newest first. When the backend read fails the outcome is that failure; the entries kept on
    // the device are still in the BoardJournalLocalStore.
    virtual QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
    fetchBoardJournal(QString companyId, QString unitLabel, QString unitType, int limit);
    virtual QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
    fetchCompanyBoardJournal(QString companyId, int limit);
    // Sorted by unit type, then by title.
    virtual QCoro::Task<ReadResult<QList<FleetUnitRef>>> fetchCompanyFleetUnits(QString companyId);

protected:
    using BackendArea::BackendArea;
    virtual ~MaintenanceBackend() = default;
};
