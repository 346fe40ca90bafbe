/*
 * Runs optional callbacks in a fixed order on each timer tick, in three tiers: the first steps
 * regardless of the shift, the next behind shiftOpen, the last behind the count of open-shift
 * ticks as well.
 */
#include "driver_ticker.h"

#include "core/platform/clock.h"

namespace {

void runTickStep(const DriverTicker::Action &step)
{
    if (step)
        step();
}

// An unset condition counts as false: without shiftOpen the tick ends early, and without
// engineTracking each open-shift tick calls ensureGeofenceRunning.
bool holdsForTick(const DriverTicker::Condition &condition)
{
    return condition && condition();
}

} // namespace

DriverTicker::DriverTicker(Clock &clock, Steps steps, QObject *parent)
    : QObject(parent)
    , m_steps(std::move(steps))
    , m_timer(clock.createTimer())
{
    connect(m_timer.get(), &ClockTimer::timeout, this, &DriverTicker::tick);
}

DriverTicker::~DriverTicker()
{
    m_timer->stop();
}

void DriverTicker::start()
{
    m_timer->start(interval);
}

void DriverTicker::stop()
{
    m_timer->stop();
}

void DriverTicker::tick()
{
    Q_EMIT ticked();
    runTickStep(m_steps.checkTerminalDwell);
    runTickStep(m_steps.replayPendingPosts);
    runTickStep(m_steps.keepPositionPipelineAlive);
    runTickStep(m_steps.reloadPlannedStops);
    if (!holdsForTick(m_steps.shiftOpen))
        return;
    if (!holdsForTick(m_steps.engineTracking))
        runTickStep(m_steps.ensureGeofenceRunning);
    runTickStep(m_steps.pushLiveStatus);
    runTickStep(m_steps.pollOwnerSwitch);
    if (holdsForTick(m_steps.inside))
        runTickStep(m_steps.persistGateState);
    ++m_shiftTicks;
    // Counted up before this test, so ticks 1 to 5 end here and tick 6 goes on.
    if (m_shiftTicks % heavyEvery != 0)
        return;
    runTickStep(m_steps.reloadGates);
    runTickStep(m_steps.askAboutExpiredJams);
    runTickStep(m_steps.refreshDayCounters);
}
