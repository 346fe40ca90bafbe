#pragma once

#include <QCoro/QCoroTask>

class QueuedDataSender;

// The one shared data sender of the process, created on first use with a hosted-database
// sender as its delegate and the process's preference store and clock.
namespace DataSenderProvider {

[[nodiscard]] QueuedDataSender &dataSender();
// Replays the offline post queue now.
QCoro::Task<> flushDataQueue();
// The number of writes waiting in the offline post queue.
QCoro::Task<int> pendingDataQueueCount();

} // namespace DataSenderProvider
