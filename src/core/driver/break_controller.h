#pragma once

#include "core/places/geo_point.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "driver_event_log.h"
#include "terminal_pause_tracker.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class LiveStatusPusher;
class PositionSource;
class TripController;

// The driver's breaks on the shift: started and ended from the shift tile's menu, or ended by
// themselves when the truck drives off (a check every watchInterval). Every start and end shows
// on the live board and goes into the event journal with the paused minutes of the terminal
// visit, which the waiting time at the terminal leaves out (TerminalPauseTracker).
class BreakController : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        LiveStatusPusher &liveStatus;
        TripController &trip;
        DriverEventLog &log;
        PositionSource &positions;
        Clock &clock;
    };
    // What the screen knows when a break starts or ends.
    struct Situation
    {
        bool shiftOpen = false;
        // The place the truck was last at; empty on the road.
        QString lastGateLocation{};
    };
    using SituationSource = std::function<Situation()>;

    static constexpr std::chrono::milliseconds watchInterval = std::chrono::seconds(8);
    // How long a break start or a movement check waits for the device's position before it
    // takes the last known one.
    static constexpr std::chrono::milliseconds positionLimit = std::chrono::seconds(10);

    BreakController(Services services, SituationSource situation, QObject *parent = nullptr);
    ~BreakController() override;

    [[nodiscard]] const TerminalPauseTracker &pauses() const { return m_pauses; }
    [[nodiscard]] bool running() const { return m_pauses.active(); }
    // A break the driver started whose position is still awaited.
    [[nodiscard]] bool starting() const { return m_starting; }
    // What the shift tile shows: the break from the driver's tap on.
    [[nodiscard]] bool shownRunning() const { return running() || m_starting; }

    // Ends a running break by hand, or starts one from the tap, placed at the device's position
    // once it comes (unplaced without one); nothing without an open shift, nor while a start
    // waits for its position.
    Guarded<> toggle();
    // The truck entered a place: a running break ends unlogged, the visit's breaks are gone.
    void resetForNewVisit();

Q_SIGNALS:
    void changed();

private:
    Guarded<> start();
    void endByHand();
    void onWatchTick();
    LaunchedTask checkMovement();
    // The journal row of a break's start or end; happenedAt: when the driver tapped, invalid:
    // when written.
    [[nodiscard]] DriverEventLog::Entry breakEntry(bool isStart, const QString &coordinates,
                                                   const QDateTime &happenedAt = {}) const;
    LaunchedTask writeBreak(DriverEventLog::Entry entry);
    [[nodiscard]] QString placeOr(const QString &label) const;

    Services m_services;
    SituationSource m_situation;
    TerminalPauseTracker m_pauses;
    std::unique_ptr<ClockTimer> m_watch;
    bool m_checking = false;
    bool m_starting = false;
};
