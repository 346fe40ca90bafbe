#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class Clock;
class ClockTimer;

// The driver screen's heartbeat: every 10 s it repaints the clocks, checks the terminal dwell,
// keeps the position pipeline alive and refreshes the planned route; while a shift is open it
// also restarts a stopped engine, pushes the live status, looks for the owner's company switch
// and saves the gate state while inside. Every sixth tick of an open shift adds the heavier
// work. Each step only starts its work; nothing is awaited, and a step left unset is skipped.
class DriverTicker : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void()>;
    using Condition = std::function<bool()>;

    struct Steps
    {
        Action checkTerminalDwell{};
        // What waits in the offline post queue goes out once the backend takes it again.
        Action replayPendingPosts{};
        Action keepPositionPipelineAlive{};
        Action reloadPlannedStops{};
        Condition shiftOpen{};
        // With an open shift:
        Condition engineTracking{};
        Action ensureGeofenceRunning{};
        Action pushLiveStatus{};
        Action pollOwnerSwitch{};
        Condition inside{};
        Action persistGateState{};
        // Every heavyEvery-th tick of an open shift:
        Action reloadGates{};
        Action askAboutExpiredJams{};
        Action refreshDayCounters{};
    };

    static constexpr std::chrono::milliseconds interval = std::chrono::seconds(10);
    static constexpr int heavyEvery = 6;

    DriverTicker(Clock &clock, Steps steps, QObject *parent = nullptr);
    ~DriverTicker() override;

    // Ticks every interval from now until stop() or the ticker's end.
    void start();
    void stop();
    void tick();

    // The ticks of open shifts so far; never reset, so a new shift goes on from it.
    [[nodiscard]] int shiftTickCount() const { return m_shiftTicks; }

Q_SIGNALS:
    // Every tick, first: the clocks on the screen move on.
    void ticked();

private:
    Steps m_steps;
    std::unique_ptr<ClockTimer> m_timer;
    int m_shiftTicks = 0;
};
