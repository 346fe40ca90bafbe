/*
 * Supplies the time and timers at the system's pace or at a chosen rate. Both clocks hand out the
 * same QTimer wrapper; the faster one gives it a function that reads the current rate. sleep()
 * goes through createTimer(), so it follows whichever clock it is called on.
 */
#include "clock.h"

#include <QCoro/QCoroSignal>
#include <QTimer>

#include <functional>

namespace {

// A QTimer whose interval is the clock's interval divided by the rate the clock runs at.
class SystemTimer final : public ClockTimer
{
public:
    explicit SystemTimer(std::function<double()> rate = {})
        : m_rate(std::move(rate))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout);
    }

    void start(std::chrono::milliseconds interval) override
    {
        // The flag is copied to the QTimer only here, so it must be set before start().
        m_timer.setSingleShot(isSingleShot());
        // At rate 60, an interval of 60000 ms becomes 1000 ms. A timer already running keeps its
        // old interval when the rate changes.
        if (m_rate)
            interval = std::chrono::milliseconds(qint64(double(interval.count()) / m_rate()));
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

private:
    std::function<double()> m_rate;
    QTimer m_timer;
};

} // namespace

Guarded<> Clock::sleep(std::chrono::milliseconds duration)
{
    // The coroutine frame owns the timer, which therefore lives until the wait ends.
    const std::unique_ptr<ClockTimer> timer = createTimer();
    timer->setSingleShot(true);
    timer->start(duration);
    co_await qCoro(timer.get(), &ClockTimer::timeout);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

std::unique_ptr<ClockTimer> SystemClock::createTimer()
{
    return std::make_unique<SystemTimer>();
}

FastForwardClock::FastForwardClock()
    : m_rateSetAt(QDateTime::currentDateTime())
{
    m_sinceRateSet.start();
}

QDateTime FastForwardClock::now() const
{
    // Ten real seconds at rate 60 move the time on by 600 seconds.
    return m_rateSetAt.addMSecs(qint64(double(m_sinceRateSet.elapsed()) * m_rate));
}

std::unique_ptr<ClockTimer> FastForwardClock::createTimer()
{
    // The function refers to this clock, so the clock must still exist whenever such a timer is
    // started.
    return std::make_unique<SystemTimer>([this] { return m_rate; });
}

void FastForwardClock::setRate(double rate)
{
    // Must come first: now() still needs the old rate and the old elapsed time to fix the point
    // from which the new rate counts.
    m_rateSetAt = now();
    m_sinceRateSet.restart();
    m_rate = rate;
}
