#pragma once

#include "core/platform/clock.h"

#include <QList>

class VirtualTimer;

// A clock whose time moves only when the test advances it; timers due on the way fire
// in order of their due time, so a 45 s delay runs without waiting.
class VirtualClock final : public Clock
{
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    ~VirtualClock() override;

    [[nodiscard]] QDateTime now() const override { return m_now; }
    [[nodiscard]] std::unique_ptr<ClockTimer> createTimer() override;

    // Moves time forward, firing every timer that comes due on the way.
    void advance(std::chrono::milliseconds by);
    [[nodiscard]] int activeTimerCount() const;

private:
    friend class VirtualTimer;
    [[nodiscard]] VirtualTimer *nextDue(const QDateTime &until) const;

    QDateTime m_now;
    QList<VirtualTimer *> m_timers;
};
