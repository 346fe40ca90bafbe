#pragma once

#include "core/platform/launched_task.h"

#include <QObject>

class QueuedDataSender;

// The entries of the offline post queue as the driver screen shows them: how many wait, and
// their replay once the backend is back, not only at the program's next start.
class PendingPosts : public QObject
{
    Q_OBJECT
public:
    explicit PendingPosts(QueuedDataSender &queue, QObject *parent = nullptr);

    [[nodiscard]] int count() const { return m_count; }
    // Reads the length of the queue again.
    void refresh();
    // Reads the length again and, while entries wait, replays the queue.
    void replay();
    // Replays the queue whatever its length was when last read.
    void startReplay();

Q_SIGNALS:
    void changed();

private:
    LaunchedTask replayQueue();

    QueuedDataSender &m_queue;
    int m_count = 0;
};
