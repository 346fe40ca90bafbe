#pragma once

#include "services/supabase/supabase_sender.h"

#include <QCoro/QCoroTask>

#include <memory>

class Clock;
class PreferenceStore;
class QueuedDataSender;
struct FlushResult;

// The one data sender of the process: the queued sender over a hosted-database sender, built
// by the composition root with the process's services.
class DataSenderProvider
{
public:
    DataSenderProvider(SupabaseSender::Services services, PreferenceStore &preferences,
                       Clock &clock);
    ~DataSenderProvider();

    [[nodiscard]] QueuedDataSender &dataSender() { return *m_sender; }
    // Replays the offline post queue now.
    QCoro::Task<FlushResult> flushDataQueue();
    // The number of writes waiting in the offline post queue.
    QCoro::Task<int> pendingDataQueueCount();

private:
    std::unique_ptr<QueuedDataSender> m_sender;
};
