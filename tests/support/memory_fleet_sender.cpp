/*
 * Answers fleet reads from the values a test set through the header's setters and records the
 * status and journal writes, which always succeed. Pushed statuses and logged events are kept
 * apart from the data the reads return.
 */
#include "memory_fleet_sender.h"

using namespace Qt::StringLiterals;

namespace {

// A set failure wins over the value. The value comes in by copy, so the stored data survives
// repeated reads.
template<typename T>
ReadResult<T> memoryFleetAnswer(const std::optional<ReadError> &failure, T value)
{
    if (failure)
        return *failure;
    return value;
}

} // namespace

QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
MemoryFleetSender::fetchLiveStatuses(LiveStatusQuery query)
{
    ++m_statusReads;
    m_queries.append(query);
    // Company ids are lowercased on both sides, so "ACME" in a query finds rows of "acme".
    QStringList companies{query.companyId.toLower()};
    for (const QString &linked : std::as_const(query.additionalCompanyIds))
        companies.append(linked.toLower());
    QList<LiveDriverStatus> rows;
    for (const LiveDriverStatus &status : std::as_const(m_statuses)) {
        if (query.includeAllCompanies || companies.contains(status.companyId.toLower()))
            rows.append(status);
    }
    co_return memoryFleetAnswer(m_statusFailure, rows);
}

QCoro::Task<ReadResult<QList<PlannedStop>>>
MemoryFleetSender::fetchCompanyPlannedStops(QString companyId, QString)
{
    // Recorded before the answer, so failed reads count too. A company without stops set gives an
    // empty list, not an error.
    m_stopReads.append(companyId);
    co_return memoryFleetAnswer(m_stopFailure, m_stops.value(companyId));
}

QCoro::Task<ReadResult<QList<QJsonObject>>> MemoryFleetSender::fetchTerminalEvents(QString)
{
    co_return memoryFleetAnswer(m_eventFailure, m_events);
}

QCoro::Task<WriteResult> MemoryFleetSender::pushLiveStatus(LiveDriverStatus status)
{
    m_pushed.append(status);
    co_return WriteResult{.stored = true};
}

QCoro::Task<WriteResult> MemoryFleetSender::logTerminalEvent(TerminalEvent event)
{
    m_logged.append(event);
    co_return WriteResult{.stored = true};
}
