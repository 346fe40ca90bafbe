/*
 * Gives the system's time plus an atomic offset that only ever grows.
 */
#include "server_clock.h"

#include <QDateTime>

std::chrono::milliseconds ServerClock::now() const
{
    return std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch()
                                     + m_aheadMs.load(std::memory_order_relaxed));
}

qint64 ServerClock::nowSeconds() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(now()).count();
}

void ServerClock::advance(std::chrono::seconds step)
{
    if (step.count() <= 0)
        return;
    // The offset grows before the signal goes out, so a slot that calls now() already sees the new
    // time.
    m_aheadMs.fetch_add(std::chrono::milliseconds(step).count(), std::memory_order_relaxed);
    Q_EMIT advanced();
}
