#include "data_sender_provider.h"

#include "core/platform/app_context.h"
#include "services/queued/queued_data_sender.h"
#include "services/supabase/supabase_sender.h"

QueuedDataSender &DataSenderProvider::dataSender()
{
    static QueuedDataSender shared(std::make_unique<SupabaseSender>(), AppContext::preferences(),
                                   AppContext::clock());
    return shared;
}

QCoro::Task<> DataSenderProvider::flushDataQueue()
{
    co_await dataSender().flushPending();
}

QCoro::Task<int> DataSenderProvider::pendingDataQueueCount()
{
    co_return dataSender().queue().count();
}
