/*
 * Follows the length of the sender's offline queue, signalling only when it differs from the last
 * one read, and replays the queue in a launched task that reads the length again after the flush.
 */
#include "pending_posts.h"

#include "services/queued/queued_data_sender.h"

PendingPosts::PendingPosts(QueuedDataSender &queue, QObject *parent)
    : QObject(parent)
    , m_queue(queue)
{
}

void PendingPosts::refresh()
{
    const int count = m_queue.queue().count();
    if (count == m_count)
        return;
    m_count = count;
    Q_EMIT changed();
}

void PendingPosts::replay()
{
    refresh();
    if (m_count > 0 && !m_queue.isFlushing())
        startReplay();
}

void PendingPosts::startReplay()
{
    launch(replayQueue());
}

LaunchedTask PendingPosts::replayQueue()
{
    auto replay = m_queue.flushPending();
    co_await replay;
    refresh();
}
