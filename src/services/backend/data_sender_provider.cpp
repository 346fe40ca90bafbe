/*
 * Owns the process's sender chain, a queued sender that owns the hosted-database sender beneath
 * it, and exposes its offline queue for replaying and counting.
 */
#include "data_sender_provider.h"

#include "services/queued/queued_data_sender.h"

DataSenderProvider::DataSenderProvider(SupabaseSender::Services services,
                                       PreferenceStore &preferences, Clock &clock)
    : m_sender(std::make_unique<QueuedDataSender>(std::make_unique<SupabaseSender>(services),
                                                  preferences, clock))
{
}

// Defined here because deleting through the unique_ptr needs the complete QueuedDataSender, which
// the header only declares.
DataSenderProvider::~DataSenderProvider() = default;

QCoro::Task<FlushResult> DataSenderProvider::flushDataQueue()
{
    const FlushResult result = co_await m_sender->flushPending();
    co_return result;
}

QCoro::Task<int> DataSenderProvider::pendingDataQueueCount()
{
    co_return m_sender->queue().count();
}
