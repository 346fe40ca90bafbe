#pragma once

#include "guarded.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <memory>

// A timer that fires on its clock's time: a QTimer on the system clock, a scheduled
// entry on a virtual clock that tests advance by hand.
class ClockTimer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    [[nodiscard]] bool isSingleShot() const { return m_singleShot; }

Q_SIGNALS:
    void timeout();

private:
    bool m_singleShot = false;
};

// The source of the current time and of timers. Time-dependent logic takes a Clock so
// that tests drive it in virtual time instead of waiting.
class Clock : public QObject
{
public:
    ~Clock() override = default;

    [[nodiscard]] virtual QDateTime now() const = 0;
    [[nodiscard]] virtual std::unique_ptr<ClockTimer> createTimer() = 0;

    // Completes after the given time on this clock.
    Guarded<> sleep(std::chrono::milliseconds duration);
};

class SystemClock final : public Clock
{
public:
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] std::unique_ptr<ClockTimer> createTimer() override;
};

// The system clock that can be run faster from a moment on, so that the developer's replay of a
// recorded drive plays a shift of hours in minutes. The time goes on without a jump when the
// rate changes; a timer started afterwards fires after its interval divided by the rate.
class FastForwardClock final : public Clock
{
public:
    FastForwardClock();

    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] std::unique_ptr<ClockTimer> createTimer() override;

    // From now on, time goes rate times as fast as the system's (1: the system's pace).
    void setRate(double rate);
    [[nodiscard]] double rate() const { return m_rate; }

private:
    // The time when the rate last changed, and the real time since.
    QDateTime m_rateSetAt;
    QElapsedTimer m_sinceRateSet;
    double m_rate = 1;
};
