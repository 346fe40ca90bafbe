#pragma once

#include "driver_action_host.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class Clock;
class ClockTimer;

// The busy flag of the driver's actions, with a watchdog that releases a flag left set, and the
// stamp of the journal rows they write.
class DriverBusyState : public QObject, public DriverActionHost
{
    Q_OBJECT
public:
    using StampSource = std::function<DriverLogStamp()>;

    // A driver action left busy for this long is released by force.
    static constexpr std::chrono::milliseconds sendingLogWatchdog = std::chrono::seconds(20);

    DriverBusyState(Clock &clock, StampSource stamp, QObject *parent = nullptr);
    ~DriverBusyState() override;

    [[nodiscard]] bool isSendingLog() const override { return m_sendingLog; }
    // Setting it (re)arms the watchdog.
    void setSendingLog(bool sending) override;
    [[nodiscard]] DriverLogStamp logStamp() const override { return m_stamp(); }

Q_SIGNALS:
    void changed();

private:
    StampSource m_stamp;
    std::unique_ptr<ClockTimer> m_watchdog;
    bool m_sendingLog = false;
};
