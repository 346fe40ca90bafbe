// CMR cloud, vehicle, cargo card, maintenance and journal operations: forwarded to the
// delegate, none queued.
#include "queued_data_sender.h"

using namespace Qt::StringLiterals;

// Awaits the delegate and returns its flag unchanged. A false result is not retried or stored at
// this level, so reacting to it is up to the caller.
QCoro::Task<bool> QueuedDataSender::upsertCmrCloudRecord(CmrCloudRecord record)
{
    // The record is moved out within the awaited call, so the parameter must not be read once the
    // coroutine resumes.
    const bool stored = co_await m_delegate->upsertCmrCloudRecord(std::move(record));
    co_return stored;
}

// The list is returned as the delegate gave it, without sorting or trimming to the limit. An empty
// list passes through like any other result.
QCoro::Task<QList<CmrCloudRecord>> QueuedDataSender::fetchCmrCloudDocuments(QString companyId,
                                                                            int limit)
{
    const QList<CmrCloudRecord> records = co_await m_delegate->fetchCmrCloudDocuments(companyId,
                                                                                      limit);
    co_return records;
}

QCoro::Task<QList<CmrCloudRecord>> QueuedDataSender::fetchCmrCloudDocuments(QString companyId)
{
    const int limit = cmrCloudDocumentsLimit;
    // Calls the delegate directly with the default limit instead of going through the overload
    // above. Logic added to one of the two forms has to be added to the other as well.
    const QList<CmrCloudRecord> records = co_await m_delegate->fetchCmrCloudDocuments(companyId,
                                                                                      limit);
    co_return records;
}

QCoro::Task<std::optional<CmrCloudRecord>>
QueuedDataSender::fetchCmrCloudByContainer(QString companyId, QString containerNumber,
                                           QString tripId)
{
    // The trip id is part of the lookup along with the company and the container, and it is
    // forwarded even when empty. An empty optional from the delegate reaches the caller as it is.
    const std::optional<CmrCloudRecord> record = co_await m_delegate->fetchCmrCloudByContainer(
        companyId, containerNumber, tripId);
    co_return record;
}

QCoro::Task<bool> QueuedDataSender::deleteCmrCloudDocument(QString companyId,
                                                           QString containerNumber, QString tripId)
{
    // Takes the same three keys in the same order as fetchCmrCloudByContainer, so a caller can
    // delete with the values it used to fetch.
    const bool deleted = co_await m_delegate->deleteCmrCloudDocument(companyId, containerNumber,
                                                                     tripId);
    co_return deleted;
}

QCoro::Task<bool> QueuedDataSender::saveVehiclePair(VehiclePair pair)
{
    // The pair is handed over as one object in one call, so this class has no state in which only
    // half of it has been sent.
    const bool stored = co_await m_delegate->saveVehiclePair(std::move(pair));
    co_return stored;
}

QCoro::Task<std::optional<VehiclePair>> QueuedDataSender::lookupVehicle(QString companyId,
                                                                        QString number,
                                                                        VehicleType type)
{
    // The type travels with the number, since the delegate gets no other hint of which kind of
    // vehicle is meant.
    const std::optional<VehiclePair> pair = co_await m_delegate->lookupVehicle(companyId, number,
                                                                               type);
    co_return pair;
}

// Takes no company, unlike lookupVehicle: the number and the type are all the delegate receives,
// so the caller's company cannot narrow this lookup.
QCoro::Task<std::optional<VehicleUnit>> QueuedDataSender::lookupVehicleUnit(QString number,
                                                                            VehicleType type)
{
    const std::optional<VehicleUnit> unit = co_await m_delegate->lookupVehicleUnit(number, type);
    co_return unit;
}

QCoro::Task<std::optional<CargoCard>> QueuedDataSender::issueCargoCard(QString companyId,
                                                                       QString driverName,
                                                                       QString driverPhone)
{
    // Forwards on every call with no check for a card issued earlier, so a caller that repeats the
    // request makes a second call to the delegate.
    const std::optional<CargoCard> card = co_await m_delegate->issueCargoCard(companyId,
                                                                              driverName,
                                                                              driverPhone);
    co_return card;
}

QCoro::Task<std::optional<CargoCard>> QueuedDataSender::fetchCargoCard(CargoCardQuery query)
{
    // The search terms are bundled in the query object, which is moved on; a new term added to it
    // needs no change in this method.
    const std::optional<CargoCard> card = co_await m_delegate->fetchCargoCard(std::move(query));
    co_return card;
}

QCoro::Task<std::optional<CargoCard>> QueuedDataSender::linkCargoCard(QString cardNumber,
                                                                      QString companyId,
                                                                      QString driverName,
                                                                      QString driverPhone)
{
    // Four strings in a row: card, company, driver name, driver phone. The card number leads here,
    // while issueCargoCard begins with the company, so copying an argument list from one to the
    // other would shift the values.
    const std::optional<CargoCard> card = co_await m_delegate->linkCargoCard(
        cardNumber, companyId, driverName, driverPhone);
    co_return card;
}

QCoro::Task<std::optional<CargoCard>> QueuedDataSender::fetchCargoCardByNumber(QString cardNumber)
{
    // The card number is the only key; no company is passed along to restrict the result.
    const std::optional<CargoCard> card = co_await m_delegate->fetchCargoCardByNumber(cardNumber);
    co_return card;
}

QCoro::Task<QList<MaintenanceReport>> QueuedDataSender::fetchMaintenanceReports(QString companyId,
                                                                               int limit)
{
    const QList<MaintenanceReport> reports = co_await m_delegate->fetchMaintenanceReports(
        companyId, limit);
    co_return reports;
}

QCoro::Task<QList<MaintenanceReport>> QueuedDataSender::fetchMaintenanceReports(QString companyId)
{
    // The default applies only to this short form. For example, a caller that passes 5 to the
    // two-argument form gets 5 sent to the delegate, whatever this constant holds.
    const int limit = maintenanceReportsLimit;
    const QList<MaintenanceReport> reports = co_await m_delegate->fetchMaintenanceReports(
        companyId, limit);
    co_return reports;
}

QCoro::Task<bool> QueuedDataSender::submitMaintenanceReport(MaintenanceSubmission report)
{
    const bool stored = co_await m_delegate->submitMaintenanceReport(std::move(report));
    co_return stored;
}

QCoro::Task<bool> QueuedDataSender::updateMaintenanceReport(MaintenanceUpdate update)
{
    // Takes a MaintenanceUpdate, a different type from the MaintenanceSubmission of a new report,
    // so the compiler keeps the two writes apart.
    const bool stored = co_await m_delegate->updateMaintenanceReport(std::move(update));
    co_return stored;
}

QCoro::Task<> QueuedDataSender::logAuditEvent(AuditEvent event)
{
    // Replaces any table name the caller supplied, so an event cannot be filed under another table
    // through this method. It must run before the event is moved away on the next line.
    event.targetTable = u"vehicle_maintenance"_s;
    // There is no value to return, so the coroutine simply ends after the await. Awaiting still
    // matters: the caller's task completes only once the delegate's has, and an exception from it
    // is passed on.
    co_await m_delegate->logAuditEvent(std::move(event));
}

QCoro::Task<std::optional<BoardJournalEntry>>
QueuedDataSender::addBoardJournalEntry(BoardJournalEntry entry)
{
    // The result is the entry the delegate hands back, not the one passed in, which has been moved
    // from. Callers should go on with the returned entry, after checking that there is one.
    const std::optional<BoardJournalEntry> stored = co_await m_delegate->addBoardJournalEntry(
        std::move(entry));
    co_return stored;
}

QCoro::Task<QList<BoardJournalEntry>> QueuedDataSender::fetchBoardJournal(QString companyId,
                                                                         QString unitLabel,
                                                                         QString unitType,
                                                                         int limit)
{
    // Label and type together pick the unit, and both are plain strings, so their order has to
    // match the delegate's.
    const QList<BoardJournalEntry> entries = co_await m_delegate->fetchBoardJournal(
        companyId, unitLabel, unitType, limit);
    co_return entries;
}

QCoro::Task<QList<BoardJournalEntry>> QueuedDataSender::fetchBoardJournal(QString companyId,
                                                                         QString unitLabel,
                                                                         QString unitType)
{
    // A separate constant from the company-wide one below, so the two journal limits can be
    // changed independently.
    const int limit = boardJournalLimit;
    const QList<BoardJournalEntry> entries = co_await m_delegate->fetchBoardJournal(
        companyId, unitLabel, unitType, limit);
    co_return entries;
}

QCoro::Task<QList<BoardJournalEntry>> QueuedDataSender::fetchCompanyBoardJournal(QString companyId,
                                                                                int limit)
{
    const QList<BoardJournalEntry> entries = co_await m_delegate->fetchCompanyBoardJournal(
        companyId, limit);
    co_return entries;
}

QCoro::Task<QList<BoardJournalEntry>> QueuedDataSender::fetchCompanyBoardJournal(QString companyId)
{
    const int limit = companyBoardJournalLimit;
    const QList<BoardJournalEntry> entries = co_await m_delegate->fetchCompanyBoardJournal(
        companyId, limit);
    co_return entries;
}

QCoro::Task<QList<FleetUnitRef>> QueuedDataSender::fetchCompanyFleetUnits(QString companyId)
{
    // Takes no limit, unlike the journal and report fetches, so the size of the result is entirely
    // the delegate's choice.
    const QList<FleetUnitRef> units = co_await m_delegate->fetchCompanyFleetUnits(companyId);
    co_return units;
}
