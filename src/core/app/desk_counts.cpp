/*
 * Turns backend reads into numbers for the desktop shell and keeps one counter per company and
 * key. An app id selects a read, the read is wrapped in a coroutine that reduces the list to a
 * number, and the counter made from it is stored in a shared map. Asking again for the same key
 * gives the same counter.
 */
#include "desk_counts.h"

#include "services/queued/queued_data_sender.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

template<typename Record>
QCoro::Task<ReadResult<int>> sizeOf(QCoro::Task<ReadResult<QList<Record>>> reading)
{
    const ReadResult<QList<Record>> records = co_await reading;
    const auto size = [](const QList<Record> &list) { return int(list.size()); };
    co_return records.map(size);
}

// Filters after the read, so the open reports are counted among those the limited read returned: 3
// open out of 10 returned gives 3.
QCoro::Task<ReadResult<int>> openOf(QCoro::Task<ReadResult<QList<MaintenanceReport>>> reading)
{
    const ReadResult<QList<MaintenanceReport>> reports = co_await reading;
    const auto open = [](const QList<MaintenanceReport> &all) {
        return int(std::ranges::count_if(all, &MaintenanceReport::isOpen));
    };
    co_return reports.map(open);
}

// How the records of an app are read and counted; none for an app without records. The limits
// are those the shared sender fixes for every caller.
std::optional<DeskCount::Read> recordsRead(const QString &appId, DataSender *sender,
                                           const QString &company)
{
    // Nothing is fetched here. The closures are called later, so they hold the sender's pointer
    // and their own copy of the company; the sender must outlive them.
    if (appId == u"live")
        return [sender, company] {
            LiveStatusQuery query;
            query.companyId = company;
            return sizeOf(sender->fetchLiveStatuses(query));
        };
    if (appId == u"cmr")
        return [sender, company] {
            return sizeOf(
                sender->fetchCmrCloudDocuments(company, QueuedDataSender::cmrCloudDocumentsLimit));
        };
    if (appId == u"map")
        return [sender] { return sizeOf(sender->fetchGates()); };
    // Both ids use the same read but stay separate keys, so each gets its own counter.
    if (appId == u"mechanic" || appId == u"mechanic_queue")
        return [sender, company] {
            return sizeOf(sender->fetchMaintenanceReports(
                company, QueuedDataSender::maintenanceReportsLimit));
        };
    if (appId == u"mechanic_fleet" || appId == u"mechanic_history" || appId == u"board_journal"
        || appId == u"repair_history")
        return [sender, company] {
            return sizeOf(sender->fetchCompanyBoardJournal(
                company, QueuedDataSender::companyBoardJournalLimit));
        };
    return std::nullopt;
}

} // namespace

DeskCounts::DeskCounts(DataSender &sender)
    : m_sender(sender)
{
}

DeskCounts::~DeskCounts() = default;

DeskCount *DeskCounts::records(const QString &appId, const QString &companyId)
{
    std::optional<DeskCount::Read> read = recordsRead(appId, &m_sender, companyId);
    // An app without records leaves no entry in the map.
    if (!read)
        return nullptr;
    return &kept({companyId, appId}, std::move(*read));
}

DeskCount &DeskCounts::openMaintenanceReports(const QString &companyId)
{
    DataSender *const sender = &m_sender;
    const DeskCount::Read read = [sender, companyId] {
        return openOf(
            sender->fetchMaintenanceReports(companyId, QueuedDataSender::maintenanceReportsLimit));
    };
    // Not an app id, so no app's count shares it.
    return kept({companyId, u"open maintenance reports"_s}, read);
}

DeskCount &DeskCounts::kept(const Key &key, DeskCount::Read read)
{
    // The lookup inserts an empty pointer for a new key, which is filled just below. For a known
    // key the passed read is dropped and the existing counter, with its first read, is returned.
    // The counter lives on the heap, owned by the map's entry.
    std::unique_ptr<DeskCount> &count = m_counts[key];
    if (!count)
        count = std::make_unique<DeskCount>(std::move(read));
    return *count;
}
