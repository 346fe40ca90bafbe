/*
 * Settles one wait for a position through finish(), called with an answer or by the timer that the
 * constructor starts.
 */
#include "pending_position_request.h"

#include "core/platform/clock.h"

PendingPositionRequest::PendingPositionRequest(Clock &clock, std::chrono::milliseconds limit)
    : m_deadline(clock.createTimer())
{
    m_deadline->setSingleShot(true);
    connect(m_deadline.get(), &ClockTimer::timeout, this, [this] { finish(std::nullopt); });
    m_deadline->start(limit);
}

PendingPositionRequest::~PendingPositionRequest() = default;

void PendingPositionRequest::finish(const std::optional<PositionFix> &fix)
{
    if (m_finished)
        return;
    // Flag and result are set before the signal, so a slot that reads them sees the outcome.
    m_finished = true;
    m_result = fix;
    m_deadline->stop();
    Q_EMIT finished();
}
