#pragma once

#include "core/models/gates/gate_crossing_ui_event.h"
#include "core/models/gates/gate_direction.h"
#include "core/models/gates/pending_gate_tap.h"
#include "core/models/trips/terminal_phase.h"
#include "core/places/transit_segment.h"
#include "core/platform/guarded.h"
#include "location_hub_action.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class CorvaneGeofenceService;
class GateLoader;

// What the driver work screen does with a location hub action once the controller lets it run;
// a coroutine of the host, which is a QObject.
class GateActionHost
{
public:
    virtual ~GateActionHost() = default;
    virtual Guarded<> onGateAction(LocationHubAction action) = 0;
};

// The gate state of the driver work screen as it saved it, to be restored.
struct PersistedGateState
{
    std::optional<GateDirection> gateAction{};
    QString lastAutoOutGateId{};
    QString locationName{};
    std::optional<QDateTime> onRoadStartedAt{};
    QString onRoadFrom{};
    std::optional<QDateTime> preservedTerminalStartedAt{};
    std::optional<QDateTime> terminalStartedAt{};
};

// The driver's gate state on the driver work screen: at a place (in) or on the road (out)
// and since when, the terminal clock of a visit, the open on-road segment between places, and
// the guard that keeps gate actions from running twice or too soon after one another: one
// exclusive action at a time, released after 20 s at the latest, and a 12 s pause after every
// manual gate action, during which the engine's automatic crossings pause too. It emits
// changed() after every change, so the gate module redraws.
class GateActionsController : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        CorvaneGeofenceService &geofence;
        Clock &clock;
        const GateLoader &places;
    };

    static constexpr std::chrono::milliseconds uiCooldown = std::chrono::seconds(12);
    static constexpr std::chrono::milliseconds busyWatchdog = std::chrono::seconds(20);
    // The redraw at the end of the pause comes just after it.
    static constexpr std::chrono::milliseconds cooldownEndDelay = std::chrono::milliseconds(50);
    // A clock started longer ago than this belongs to a shift that is over.
    static constexpr std::chrono::hours staleClock = std::chrono::hours(16);
    // The gate id of an automatic exit by the distance from a place, not through an exit pin.
    static constexpr QStringView anchorExitPrefix = u"anchor_out_";

    explicit GateActionsController(Services services, QObject *parent = nullptr);
    ~GateActionsController() override;

    // The state; the screen also sets some of it directly (its own restore, corrections and
    // dwell reports).
    // The way the last crossing went; none before the first.
    [[nodiscard]] std::optional<GateDirection> lastDirection() const { return m_lastDirection; }
    void setLastDirection(std::optional<GateDirection> direction) { m_lastDirection = direction; }
    [[nodiscard]] const QString &lastGateLocation() const { return m_lastGateLocation; }
    void setLastGateLocation(const QString &location) { m_lastGateLocation = location; }
    [[nodiscard]] const std::optional<QDateTime> &terminalStartedAt() const
    {
        return m_terminalStartedAt;
    }
    void setTerminalStartedAt(const std::optional<QDateTime> &at) { m_terminalStartedAt = at; }
    [[nodiscard]] const std::optional<QDateTime> &preservedTerminalStartedAt() const
    {
        return m_preservedTerminalStartedAt;
    }
    // The start of the visit the truck is in or has just left (until its next entry): a trip
    // finished at the exit counts its time at the place from it.
    [[nodiscard]] const std::optional<QDateTime> &lastVisitStartedAt() const
    {
        return m_terminalStartedAt ? m_terminalStartedAt : m_preservedTerminalStartedAt;
    }
    [[nodiscard]] const QString &lastAutoOutGateId() const { return m_lastAutoOutGateId; }
    void setLastAutoOutGateId(const QString &gateId) { m_lastAutoOutGateId = gateId; }
    [[nodiscard]] const QString &lastAutoInGateId() const { return m_lastAutoInGateId; }
    void setLastAutoInGateId(const QString &gateId) { m_lastAutoInGateId = gateId; }
    [[nodiscard]] bool highlightStatusCorrection() const { return m_highlightStatusCorrection; }
    void setHighlightStatusCorrection(bool highlight) { m_highlightStatusCorrection = highlight; }
    // The stage of the visit the driver marked last; every manual entry or exit and every queue
    // arrival starts over at the general one, automatic crossings leave it.
    [[nodiscard]] TerminalPhase terminalPhase() const { return m_terminalPhase; }
    void setTerminalPhase(TerminalPhase phase) { m_terminalPhase = phase; }
    [[nodiscard]] bool terminalDwellReported() const { return m_terminalDwellReported; }
    void setTerminalDwellReported(bool reported) { m_terminalDwellReported = reported; }
    [[nodiscard]] const std::optional<QDateTime> &onRoadStartedAt() const
    {
        return m_onRoadStartedAt;
    }
    [[nodiscard]] const QString &onRoadFromLocation() const { return m_onRoadFromLocation; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    // The tap being recorded, shown from the tap on; none once it is recorded or given up.
    [[nodiscard]] const std::optional<PendingGateTap> &pendingTap() const { return m_pendingTap; }
    void setPendingTap(const std::optional<PendingGateTap> &tap);
    [[nodiscard]] const std::optional<QDateTime> &uiCooldownUntil() const
    {
        return m_uiCooldownUntil;
    }
    // Bumped on every crossing-related change: work that awaited something compares it before
    // and after to notice a crossing meanwhile.
    [[nodiscard]] int stateEpoch() const { return m_stateEpoch; }
    void bumpStateEpoch() { ++m_stateEpoch; }

    // A crossing at the named place: the clock and the on-road segment follow.
    TransitGateEffect applyCrossing(GateDirection direction, const QString &locationName,
                                    bool automatic, const QString &gateId = {});
    TransitGateEffect applyAutoCrossing(const GateCrossingUiEvent &event);
    TransitGateEffect noteShiftStartOnRoad(const QString &locationName);
    TransitGateEffect noteShiftEndCloseTransit();

    // The on-road segment: opened unless one is open, restarted, closed at a place, dropped,
    // or restored as saved. It opens and closes at the crossing's moment: now, or the driver's
    // tap of a manual crossing placed since.
    std::optional<OpenTransitSegment> openOnRoad(const QString &locationName,
                                                 const std::optional<QDateTime> &at = std::nullopt);
    OpenTransitSegment restartOnRoad(const QString &locationName,
                                     const std::optional<QDateTime> &at = std::nullopt);
    std::optional<ClosedTransitSegment>
    closeOnRoad(const QString &locationName, const std::optional<QDateTime> &at = std::nullopt);
    void cancelOnRoad();
    void restoreOnRoad(const QString &locationName, const std::optional<QDateTime> &startedAt);
    [[nodiscard]] std::optional<OpenTransitSegment> openTransit() const;

    // The terminal clock of a visit.
    void ensureTerminalClock(const std::optional<QDateTime> &now = std::nullopt);
    void startFreshTerminalClock();
    // Over an exit the clock is put aside, for a correction that puts the driver back inside.
    void preserveTerminalClockOnOut();
    void restoreOrStartTerminalClock();
    void clearPreservedTerminalClock();

    // Whether the status chip shows the road, and the time it shows: on the road since the
    // segment started, at a place since the clock started less the paused time.
    [[nodiscard]] bool chipShowsOnRoad() const;
    [[nodiscard]] std::optional<std::chrono::milliseconds>
    chipElapsed(std::chrono::milliseconds paused) const;

    void beginUiCooldown();
    [[nodiscard]] bool inUiCooldown();
    [[nodiscard]] bool canAcceptUiAction();
    // Whether the screen must not restore the inside state from storage on resume now.
    [[nodiscard]] bool blockStaleResumeSync();
    // Right after the screen committed a manual entry, exit, queue arrival or correction.
    void noteManualGateCommitted();

    // Runs the work as the one exclusive gate action, or skips it while another runs or the
    // pause lasts. The slot is released when the work ends (also when the object it runs on goes
    // before it ends), or by the watchdog.
    Guarded<> runExclusive(std::function<QCoro::Task<>()> work);
    // Ends the exclusive phase early (before a dialog that waits for the driver).
    void releaseExclusive();
    // Routes a location hub action: those that change the gate state run exclusively, the
    // others at once.
    Guarded<> dispatch(LocationHubAction action, GateActionHost *host);

    void loadPersisted(const PersistedGateState &saved);

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] QString segmentName(const QString &locationName) const;
    void sanitizeClockState();
    void releaseBusy();
    // The exclusive run ended: it frees the slot unless the watchdog gave it to another run.
    void endExclusive(quint64 run);

    Services m_services;
    std::optional<GateDirection> m_lastDirection;
    QString m_lastGateLocation;
    std::optional<QDateTime> m_terminalStartedAt;
    std::optional<QDateTime> m_preservedTerminalStartedAt;
    QString m_lastAutoOutGateId;
    QString m_lastAutoInGateId;
    bool m_highlightStatusCorrection = false;
    bool m_terminalDwellReported = false;
    TerminalPhase m_terminalPhase = TerminalPhase::general;
    std::optional<QDateTime> m_onRoadStartedAt;
    QString m_onRoadFromLocation;
    bool m_busy = false;
    std::optional<PendingGateTap> m_pendingTap;
    // Which exclusive run holds the slot: a run the watchdog released must not release the next.
    quint64 m_exclusiveRun = 0;
    std::optional<QDateTime> m_uiCooldownUntil;
    int m_stateEpoch = 0;
    std::unique_ptr<ClockTimer> m_watchdog;
    std::unique_ptr<ClockTimer> m_cooldownEnd;
};
