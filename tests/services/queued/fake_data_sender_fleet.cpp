// Neutral answers for the CMR cloud, vehicle, cargo card, maintenance and journal operations.
#include "fake_data_sender.h"

// The record is discarded and reported as not stored, in line with the two fetches below, which
// find no document.
QCoro::Task<bool> FakeDataSender::upsertCmrCloudRecord(CmrCloudRecord)
{
    co_return false;
}

QCoro::Task<QList<CmrCloudRecord>> FakeDataSender::fetchCmrCloudDocuments(QString, int)
{
    co_return {};
}

QCoro::Task<std::optional<CmrCloudRecord>> FakeDataSender::fetchCmrCloudByContainer(QString,
                                                                                    QString,
                                                                                    QString)
{
    co_return std::nullopt;
}

// With nothing kept there is nothing to delete, so the answer is false for every set of arguments.
QCoro::Task<bool> FakeDataSender::deleteCmrCloudDocument(QString, QString, QString)
{
    co_return false;
}

QCoro::Task<bool> FakeDataSender::saveVehiclePair(VehiclePair)
{
    co_return false;
}

// The vehicle type makes no difference: the lookup comes back without a value for each one, also
// after a saveVehiclePair() call, which keeps nothing.
QCoro::Task<std::optional<VehiclePair>> FakeDataSender::lookupVehicle(QString, QString,
                                                                      VehicleType)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<VehicleUnit>> FakeDataSender::lookupVehicleUnit(QString, QString,
                                                                          VehicleType)
{
    co_return std::nullopt;
}

// Issuing yields no card, so a caller has to handle the absent value before it reads a card's
// fields.
QCoro::Task<std::optional<CargoCard>> FakeDataSender::issueCargoCard(QString, QString, QString)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<CargoCard>> FakeDataSender::fetchCargoCard(CargoCardQuery)
{
    co_return std::nullopt;
}

// Linking creates no card either; the reply matches fetchCargoCard(), which has none to offer.
QCoro::Task<std::optional<CargoCard>> FakeDataSender::linkCargoCard(QString, QString, QString,
                                                                    QString)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<CargoCard>> FakeDataSender::fetchCargoCardByNumber(QString)
{
    co_return std::nullopt;
}

QCoro::Task<QList<MaintenanceReport>> FakeDataSender::fetchMaintenanceReports(QString, int)
{
    co_return {};
}

QCoro::Task<bool> FakeDataSender::submitMaintenanceReport(MaintenanceSubmission)
{
    co_return false;
}

QCoro::Task<bool> FakeDataSender::updateMaintenanceReport(MaintenanceUpdate)
{
    co_return false;
}

// The bare co_return is what makes this body a coroutine. Without it the function would be an
// ordinary one that ends without returning its task.
QCoro::Task<> FakeDataSender::logAuditEvent(AuditEvent)
{
    co_return;
}

// The entry is not echoed back: the caller gets no value, and the journal fetches below stay
// empty.
QCoro::Task<std::optional<BoardJournalEntry>> FakeDataSender::addBoardJournalEntry(BoardJournalEntry)
{
    co_return std::nullopt;
}

QCoro::Task<QList<BoardJournalEntry>> FakeDataSender::fetchBoardJournal(QString, QString, QString,
                                                                        int)
{
    co_return {};
}

QCoro::Task<QList<BoardJournalEntry>> FakeDataSender::fetchCompanyBoardJournal(QString, int)
{
    co_return {};
}

// An empty list for every company, so code that walks the fleet sees zero units.
QCoro::Task<QList<FleetUnitRef>> FakeDataSender::fetchCompanyFleetUnits(QString)
{
    co_return {};
}
