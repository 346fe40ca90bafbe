// CMR cloud, vehicle, cargo card, maintenance and journal operations: forwarded to the
// delegate, none queued.
#include "queued_data_sender.h"

using namespace Qt::StringLiterals;

// This is a plain function, not a coroutine: it hands back the delegate's own task, so the caller
// awaits the delegate directly. The parameters here end when the function returns, so that task
// has to own whatever it still needs after its first suspension.
QCoro::Task<bool> QueuedDataSender::upsertCmrCloudRecord(CmrCloudRecord record)
{
    // The record belongs to this call alone, so it can be given away; nothing may read it after
    // the move.
    return m_delegate->upsertCmrCloudRecord(std::move(record));
}

// The limit goes on as given. There is no clamping here, so zero or a negative number reaches the
// delegate too.
QCoro::Task<QList<CmrCloudRecord>> QueuedDataSender::fetchCmrCloudDocuments(QString companyId,
                                                                            int limit)
{
    return m_delegate->fetchCmrCloudDocuments(companyId, limit);
}

QCoro::Task<QList<CmrCloudRecord>> QueuedDataSender::fetchCmrCloudDocuments(QString companyId)
{
    // Fills in the default limit and calls the delegate's two-argument form directly, not the
    // overload above, so a check added to that overload would not cover this path.
    return m_delegate->fetchCmrCloudDocuments(companyId, cmrCloudDocumentsLimit);
}

QCoro::Task<std::optional<CmrCloudRecord>>
QueuedDataSender::fetchCmrCloudByContainer(QString companyId, QString containerNumber,
                                           QString tripId)
{
    // All three keys are strings, so a swapped pair would still compile. The order is company,
    // container, trip, the same as in deleteCmrCloudDocument.
    return m_delegate->fetchCmrCloudByContainer(companyId, containerNumber, tripId);
}

QCoro::Task<bool> QueuedDataSender::deleteCmrCloudDocument(QString companyId,
                                                           QString containerNumber, QString tripId)
{
    return m_delegate->deleteCmrCloudDocument(companyId, containerNumber, tripId);
}

QCoro::Task<bool> QueuedDataSender::saveVehiclePair(VehiclePair pair)
{
    return m_delegate->saveVehiclePair(std::move(pair));
}

QCoro::Task<std::optional<VehiclePair>>
QueuedDataSender::lookupVehicle(QString companyId, QString number, VehicleType type)
{
    // The number is passed on exactly as received; trimming or changing its case is not done at
    // this level.
    return m_delegate->lookupVehicle(companyId, number, type);
}

QCoro::Task<std::optional<VehicleUnit>>
QueuedDataSender::lookupVehicleUnit(QString companyId, QString number, VehicleType type)
{
    // Takes the same arguments as lookupVehicle but yields a single VehicleUnit instead of a
    // VehiclePair, so the two calls are not interchangeable.
    return m_delegate->lookupVehicleUnit(companyId, number, type);
}

QCoro::Task<std::optional<CargoCard>>
QueuedDataSender::issueCargoCard(QString companyId, QString driverName, QString driverPhone)
{
    return m_delegate->issueCargoCard(companyId, driverName, driverPhone);
}

QCoro::Task<std::optional<CargoCard>> QueuedDataSender::fetchCargoCard(CargoCardQuery query)
{
    return m_delegate->fetchCargoCard(std::move(query));
}

QCoro::Task<std::optional<CargoCard>> QueuedDataSender::linkCargoCard(QString cardNumber,
                                                                      QString companyId,
                                                                      QString driverName,
                                                                      QString driverPhone)
{
    // The card number comes first and the company second, whereas issueCargoCard starts with the
    // company.
    return m_delegate->linkCargoCard(cardNumber, companyId, driverName, driverPhone);
}

QCoro::Task<std::optional<CargoCard>> QueuedDataSender::fetchCargoCardByNumber(QString cardNumber)
{
    return m_delegate->fetchCargoCardByNumber(cardNumber);
}

QCoro::Task<QList<MaintenanceReport>> QueuedDataSender::fetchMaintenanceReports(QString companyId,
                                                                                int limit)
{
    return m_delegate->fetchMaintenanceReports(companyId, limit);
}

QCoro::Task<QList<MaintenanceReport>> QueuedDataSender::fetchMaintenanceReports(QString companyId)
{
    return m_delegate->fetchMaintenanceReports(companyId, maintenanceReportsLimit);
}

QCoro::Task<bool> QueuedDataSender::submitMaintenanceReport(MaintenanceSubmission report)
{
    return m_delegate->submitMaintenanceReport(std::move(report));
}

QCoro::Task<bool> QueuedDataSender::updateMaintenanceReport(MaintenanceUpdate update)
{
    return m_delegate->updateMaintenanceReport(std::move(update));
}

QCoro::Task<> QueuedDataSender::logAuditEvent(AuditEvent event)
{
    // Overwrites whatever table the caller set: an event that arrives with "users" leaves with
    // "vehicle_maintenance". The event is a by-value parameter, so the caller's own object keeps
    // its value. The assignment has to stay ahead of the move below.
    event.targetTable = u"vehicle_maintenance"_s;
    // Task<> carries no value, so the caller can wait for the end but gets no stored-or-not flag,
    // unlike the bool writes.
    return m_delegate->logAuditEvent(std::move(event));
}

QCoro::Task<std::optional<BoardJournalEntry>>
QueuedDataSender::addBoardJournalEntry(BoardJournalEntry entry)
{
    return m_delegate->addBoardJournalEntry(std::move(entry));
}

QCoro::Task<QList<BoardJournalEntry>> QueuedDataSender::fetchBoardJournal(QString companyId,
                                                                          QString unitLabel,
                                                                          QString unitType,
                                                                          int limit)
{
    return m_delegate->fetchBoardJournal(companyId, unitLabel, unitType, limit);
}

QCoro::Task<QList<BoardJournalEntry>>
QueuedDataSender::fetchBoardJournal(QString companyId, QString unitLabel, QString unitType)
{
    // The default limit is the fourth argument, after the unit label and unit type, which are both
    // strings and must keep their order.
    return m_delegate->fetchBoardJournal(companyId, unitLabel, unitType, boardJournalLimit);
}

QCoro::Task<QList<BoardJournalEntry>> QueuedDataSender::fetchCompanyBoardJournal(QString companyId,
                                                                                 int limit)
{
    return m_delegate->fetchCompanyBoardJournal(companyId, limit);
}

QCoro::Task<QList<BoardJournalEntry>> QueuedDataSender::fetchCompanyBoardJournal(QString companyId)
{
    // Uses a limit constant of its own, so changing the one for a single unit's journal leaves the
    // company-wide journal as it is.
    return m_delegate->fetchCompanyBoardJournal(companyId, companyBoardJournalLimit);
}

QCoro::Task<QList<FleetUnitRef>> QueuedDataSender::fetchCompanyFleetUnits(QString companyId)
{
    return m_delegate->fetchCompanyFleetUnits(companyId);
}
