/*
 * Feeds scripted fixes and failures into the PositionSource base class, which holds the waiting
 * requests. Each current-position request uses up one queued answer, at once or after a clock
 * timer; with none queued it waits for pushFix.
 */
#include "scripted_position_source.h"

#include "core/platform/clock.h"

ScriptedPositionSource::ScriptedPositionSource(Clock &clock, QObject *parent)
    : PositionSource(clock, parent)
{
}

ScriptedPositionSource::~ScriptedPositionSource() = default;

void ScriptedPositionSource::pushFix(const PositionFix &fix)
{
    // Dropped before delivery, so code that reacts to the new fix does not read the remembered
    // one.
    m_remembered.reset();
    deliverFix(fix);
}

std::optional<PositionFix> ScriptedPositionSource::lastKnownPosition() const
{
    return m_remembered ? m_remembered : PositionSource::lastKnownPosition();
}

void ScriptedPositionSource::enqueueAnswer(const Answer &answer)
{
    m_answers.push_back(answer);
}

void ScriptedPositionSource::fail(Error error)
{
    reportError(error);
}

Guarded<PositionSource::Permission> ScriptedPositionSource::requestPermission(Permission wanted)
{
    m_permissionRequests.append(wanted);
    // The limit caps what is granted, while the outer max keeps a permission already held from
    // being lowered by a smaller request or limit.
    m_permission = std::max(m_permission, std::min(wanted, m_grantLimit));
    co_return m_permission;
}

bool ScriptedPositionSource::startUpdates()
{
    if (!m_available) {
        reportError(Error::Unavailable);
        return false;
    }
    m_updating = true;
    return true;
}

void ScriptedPositionSource::requestCurrentPosition(std::chrono::milliseconds)
{
    ++m_currentPositionRequests;
    if (!m_available) {
        failPendingRequests();
        return;
    }
    if (m_answers.empty())
        return;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    if (answer.delay <= std::chrono::milliseconds(0)) {
        give(answer);
        return;
    }
    auto timer = clock().createTimer();
    timer->setSingleShot(true);
    connect(timer.get(), &ClockTimer::timeout, this, [this, answer] { give(answer); });
    timer->start(answer.delay);
    // Kept as a member because destroying the timer here would cancel the delayed answer.
    m_delayedAnswers.push_back(std::move(timer));
}

void ScriptedPositionSource::give(const Answer &answer)
{
    if (answer.fix) {
        m_remembered.reset();
        answerPendingRequests(*answer.fix);
    } else {
        failPendingRequests();
    }
}
