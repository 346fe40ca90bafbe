/*
 * Keeps one running break beside the sum of the finished ones and reads the clock at each query,
 * so the totals grow without a timer.
 */
#include "terminal_pause_tracker.h"

#include "core/platform/clock.h"

TerminalPauseTracker::TerminalPauseTracker(const Clock &clock)
    : m_clock(&clock)
{
}

void TerminalPauseTracker::start(std::optional<GeoPoint> at, const std::optional<QDateTime> &since)
{
    m_startedAt = since.value_or(m_clock->now());
    m_startPoint = at;
}

void TerminalPauseTracker::placeAt(GeoPoint at)
{
    if (m_startedAt)
        m_startPoint = at;
}

void TerminalPauseTracker::stop()
{
    // Added before the start is cleared, since currentSegment() gives zero without one.
    m_accumulated += currentSegment();
    m_startedAt.reset();
    m_startPoint.reset();
}

bool TerminalPauseTracker::checkMovement(GeoPoint at)
{
    // A distance of exactly 45 m already ends the break.
    if (!m_startPoint || greatCircleMeters(*m_startPoint, at) < movedAwayMeters)
        return false;
    stop();
    return true;
}

void TerminalPauseTracker::reset()
{
    m_startedAt.reset();
    m_startPoint.reset();
    m_accumulated = std::chrono::milliseconds::zero();
}

std::chrono::milliseconds TerminalPauseTracker::currentSegment() const
{
    if (!m_startedAt)
        return std::chrono::milliseconds::zero();
    return std::chrono::milliseconds(m_startedAt->msecsTo(m_clock->now()));
}

std::chrono::milliseconds TerminalPauseTracker::billableExcluded() const
{
    return m_accumulated + currentSegment();
}

int TerminalPauseTracker::billableExcludedMinutes() const
{
    // Rounds down once, over the whole sum: two breaks of 90 s give 3 minutes, not 2.
    return int(std::chrono::duration_cast<std::chrono::minutes>(billableExcluded()).count());
}
