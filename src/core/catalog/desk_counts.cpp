/*
 * Hands out one DeskCount for each company and kind of number, made on the first request and
 * returned by reference afterwards. The read captures a pointer to the sender, so the sender must
 * outlive these counts.
 */
#include "desk_counts.h"

#include "services/queued/queued_data_sender.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<ReadResult<int>> openOf(QCoro::Task<ReadResult<QList<MaintenanceReport>>> reading)
{
    const ReadResult<QList<MaintenanceReport>> reports = co_await reading;
    const auto open = [](const QList<MaintenanceReport> &all) {
        return int(std::ranges::count_if(all, &MaintenanceReport::isOpen));
    };
    co_return reports.map(open);
}

} // namespace

DeskCounts::DeskCounts(DataSender &sender)
    : m_sender(sender)
{
}

DeskCounts::~DeskCounts() = default;

DeskCount &DeskCounts::openMaintenanceReports(const QString &companyId)
{
    DataSender *const sender = &m_sender;
    const DeskCount::Read read = [sender, companyId] {
        return openOf(
            sender->fetchMaintenanceReports(companyId, QueuedDataSender::maintenanceReportsLimit));
    };
    return kept({companyId, u"open maintenance reports"_s}, read);
}

DeskCount &DeskCounts::kept(const Key &key, DeskCount::Read read)
{
    // The lookup inserts an empty slot for a new key, filled below. For a known key the new read
    // is dropped.
    std::unique_ptr<DeskCount> &count = m_counts[key];
    if (!count)
        count = std::make_unique<DeskCount>(std::move(read));
    return *count;
}
