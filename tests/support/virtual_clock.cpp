/*
 * Time here is a stored value that timers are checked against only inside advance. Each timer adds
 * itself to the clock's list when built and removes itself when destroyed, and either side can go
 * first. advance fires the earliest due timer, processes events and looks again until none is due
 * within the span.
 */
#include "virtual_clock.h"

#include <QCoreApplication>

class VirtualTimer final : public ClockTimer
{
public:
    explicit VirtualTimer(VirtualClock &clock)
        : m_clock(&clock)
    {
        m_clock->m_timers.append(this);
    }
    ~VirtualTimer() override
    {
        if (m_clock)
            m_clock->m_timers.removeOne(this);
    }

    void start(std::chrono::milliseconds interval) override
    {
        // A timer that outlived its clock never comes due.
        if (!m_clock)
            return;
        m_interval = interval;
        m_due = m_clock->now().addMSecs(interval.count());
        m_active = true;
    }
    void stop() override { m_active = false; }
    [[nodiscard]] bool isActive() const override { return m_active; }

    [[nodiscard]] QDateTime due() const { return m_due; }

    // The next state is set before timeout goes out, so a receiver's own stop or start has the
    // last word. A repeating timer moves on by at least 1 ms: with an interval of 0 its due time
    // would stand still and advance would never end.
    void fire()
    {
        if (isSingleShot())
            m_active = false;
        else
            m_due = m_due.addMSecs(std::max<qint64>(m_interval.count(), 1));
        Q_EMIT timeout();
    }

private:
    friend class VirtualClock;
    VirtualClock *m_clock;
    std::chrono::milliseconds m_interval{0};
    QDateTime m_due;
    bool m_active = false;
};

VirtualClock::VirtualClock(QDateTime start)
    : m_now(std::move(start))
{
}

VirtualClock::~VirtualClock()
{
    // Timers deleted later than their clock (a pending request's, deleted by the event loop)
    // let go of it.
    for (VirtualTimer *timer : std::as_const(m_timers))
        timer->m_clock = nullptr;
}

std::unique_ptr<ClockTimer> VirtualClock::createTimer()
{
    return std::make_unique<VirtualTimer>(*this);
}

VirtualTimer *VirtualClock::nextDue(const QDateTime &until) const
{
    VirtualTimer *next = nullptr;
    for (VirtualTimer *timer : m_timers) {
        // The strict comparison makes timers due at the same moment fire in order of creation.
        if (timer->isActive() && timer->due() <= until && (!next || timer->due() < next->due()))
            next = timer;
    }
    return next;
}

void VirtualClock::advance(std::chrono::milliseconds by)
{
    const QDateTime until = m_now.addMSecs(by.count());
    while (VirtualTimer *timer = nextDue(until)) {
        // Set before firing, so a timer started by a receiver counts from here: in a 10 s advance,
        // a 4 s timer started at 3 s fires at 7 s.
        m_now = timer->due();
        timer->fire();
        // Let continuations queued by the timer's receivers run at this point in time.
        QCoreApplication::processEvents();
    }
    m_now = until;
}

int VirtualClock::activeTimerCount() const
{
    return int(std::count_if(m_timers.cbegin(), m_timers.cend(),
                             [](const VirtualTimer *timer) { return timer->isActive(); }));
}
