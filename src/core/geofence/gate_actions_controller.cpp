/*
 * Keeps the driver's gate state and lets one state-changing action run at a time. A crossing goes
 * through applyCrossing(), which switches between the terminal clock of a visit and the on-road
 * segment and returns the segment it opened or closed. Actions arrive through dispatch(), which
 * hands the state-changing ones to runExclusive(); the busy flag and the cooldown decide there
 * whether the work runs, and the watchdog bounds how long it holds the slot. Times and timers come
 * from the injected clock.
 */
#include "gate_actions_controller.h"

#include "core/places/gate_loader.h"
#include "core/platform/clock.h"
#include "corvane_geofence_service.h"
#include "geofence_logging.h"

#include <QPointer>
#include <QScopeGuard>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

[[nodiscard]] QString yesNo(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// An action missing from this list runs in dispatch() without taking the busy slot or heeding the
// cooldown, so an action that changes the gate state has to be listed here.
[[nodiscard]] bool changesGateState(LocationHubAction action)
{
    switch (action) {
    case LocationHubAction::correctStatus:
    case LocationHubAction::undoFalseIn:
    case LocationHubAction::gateIn:
    case LocationHubAction::gateOut:
    case LocationHubAction::arrivalMenu:
    case LocationHubAction::departureMenu:
        return true;
    default:
        return false;
    }
}

// The host's action as the exclusive work; it belongs to the host.
QCoro::Task<> actionOf(GateActionHost *host, LocationHubAction action)
{
    // The host pointer and the action are copied into this coroutine's frame, so they stay valid
    // after the lambda that made the call is gone.
    auto acting = host->onGateAction(action);
    co_await acting;
}

} // namespace

GateActionsController::GateActionsController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_watchdog(services.clock.createTimer())
    , m_cooldownEnd(services.clock.createTimer())
{
    m_watchdog->setSingleShot(true);
    // Only the slot is freed here. The work is not cancelled and may still finish later, which is
    // why endExclusive() compares run numbers.
    connect(m_watchdog.get(), &ClockTimer::timeout, this, [this] {
        if (!m_busy)
            return;
        qCWarning(lcGateActions).noquote() << u"[GateActions] B42 busy watchdog — force release"_s;
        releaseBusy();
    });
    m_cooldownEnd->setSingleShot(true);
    // This timer does not end the pause, as inUiCooldown() decides that by the clock; it only
    // brings the redraw that shows the buttons' new state.
    connect(m_cooldownEnd.get(), &ClockTimer::timeout, this, &GateActionsController::changed);
}

GateActionsController::~GateActionsController() = default;

QDateTime GateActionsController::now() const
{
    return m_services.clock.now();
}

// Falls back to the trimmed input when the loader gives an empty display name, so a segment keeps
// the name it was given.
QString GateActionsController::segmentName(const QString &locationName) const
{
    const QString display = m_services.places.displayLocationName(locationName);
    return display.isEmpty() ? locationName.trimmed() : display;
}

// An entry closes the road and starts a new visit clock; an exit puts the clock aside and restarts
// the road. The restart replaces a segment that is still open without reporting it as closed, so
// after two exits in a row the road counts from the second.
TransitGateEffect GateActionsController::applyCrossing(GateDirection direction,
                                                       const QString &locationName, bool automatic,
                                                       const QString &gateId)
{
    const QString place = m_services.places.displayLocationName(locationName);
    m_lastDirection = direction;
    m_lastGateLocation = place;
    // Bumped before changed() is emitted, so its listeners already see the new epoch.
    bumpStateEpoch();
    TransitGateEffect effect;
    if (direction == GateDirection::in) {
        effect.closed = closeOnRoad(place);
        startFreshTerminalClock();
        // Reset on entry and exit alike, so that a dwell reported before the crossing does not
        // count for what follows it.
        m_terminalDwellReported = false;
        m_highlightStatusCorrection = false;
        m_lastAutoOutGateId.clear();
        if (automatic && !gateId.isEmpty())
            m_lastAutoInGateId = gateId;
    } else {
        preserveTerminalClockOnOut();
        effect.opened = restartOnRoad(place);
        m_terminalDwellReported = false;
        if (automatic) {
            m_highlightStatusCorrection = true;
            // An exit judged by distance carries an id that begins with the anchor prefix and
            // names no pin, so the service's last exit gate stands in for it. With none known the
            // id becomes empty.
            m_lastAutoOutGateId = !gateId.isEmpty() && !gateId.startsWith(anchorExitPrefix)
                ? gateId
                : m_services.geofence.lastExitGateId().value_or(QString());
        } else {
            m_highlightStatusCorrection = false;
        }
    }
    Q_EMIT changed();
    return effect;
}

TransitGateEffect GateActionsController::applyAutoCrossing(const GateCrossingUiEvent &event)
{
    return applyCrossing(event.direction, event.label, true, event.gateId);
}

TransitGateEffect GateActionsController::noteShiftStartOnRoad(const QString &locationName)
{
    // With a road already open there is no effect and no signal, so a repeated call cannot move
    // the road's start.
    TransitGateEffect effect;
    effect.opened = openOnRoad(locationName);
    if (effect.opened)
        Q_EMIT changed();
    return effect;
}

TransitGateEffect GateActionsController::noteShiftEndCloseTransit()
{
    TransitGateEffect effect;
    // A marker in place of a location: the road ended with the shift, not at a gate.
    effect.closed = closeOnRoad(u"SHIFT_END"_s);
    if (effect.closed)
        Q_EMIT changed();
    return effect;
}

std::optional<OpenTransitSegment>
GateActionsController::openOnRoad(const QString &locationName, const std::optional<QDateTime> &at)
{
    if (m_onRoadStartedAt)
        return std::nullopt;
    return restartOnRoad(locationName, at);
}

OpenTransitSegment GateActionsController::restartOnRoad(const QString &locationName,
                                                        const std::optional<QDateTime> &at)
{
    const OpenTransitSegment segment{segmentName(locationName), at.value_or(now())};
    m_onRoadStartedAt = segment.startedAt;
    m_onRoadFromLocation = segment.from;
    return segment;
}

std::optional<ClosedTransitSegment>
GateActionsController::closeOnRoad(const QString &locationName, const std::optional<QDateTime> &at)
{
    // Taken as a copy before cancelOnRoad() clears the members it is built from.
    const std::optional<OpenTransitSegment> open = openTransit();
    if (!open)
        return std::nullopt;
    cancelOnRoad();
    // A tap before the segment's start (a clock set back meanwhile) gives a road of no length.
    const QDateTime endedAt = std::max(at.value_or(now()), open->startedAt);
    // For a segment started at 10:05 and a tap at 10:02, both ends are 10:05.
    return ClosedTransitSegment{open->from, segmentName(locationName), open->startedAt, endedAt};
}

void GateActionsController::cancelOnRoad()
{
    m_onRoadStartedAt.reset();
    m_onRoadFromLocation.clear();
}

// Stores the name as given, unlike restartOnRoad(), so the caller converts it first. Without a
// start time no road counts as open, whatever the name.
void GateActionsController::restoreOnRoad(const QString &locationName,
                                          const std::optional<QDateTime> &startedAt)
{
    m_onRoadStartedAt = startedAt;
    m_onRoadFromLocation = locationName;
}

std::optional<OpenTransitSegment> GateActionsController::openTransit() const
{
    if (!m_onRoadStartedAt)
        return std::nullopt;
    return OpenTransitSegment{m_onRoadFromLocation, *m_onRoadStartedAt};
}

void GateActionsController::ensureTerminalClock(const std::optional<QDateTime> &at)
{
    // A running clock keeps its start; the given time counts only when none is set.
    if (!m_terminalStartedAt)
        m_terminalStartedAt = at.value_or(now());
}

void GateActionsController::startFreshTerminalClock()
{
    // The start put aside goes too, so a later correction cannot bring back the clock of an
    // earlier visit.
    m_preservedTerminalStartedAt.reset();
    m_terminalStartedAt = now();
}

void GateActionsController::preserveTerminalClockOnOut()
{
    // On a second exit without an entry in between, the start put aside by the first one is kept.
    if (!m_terminalStartedAt)
        return;
    m_preservedTerminalStartedAt = m_terminalStartedAt;
    m_terminalStartedAt.reset();
}

void GateActionsController::restoreOrStartTerminalClock()
{
    // The start is moved back, not copied, so it serves one correction. After an entry at 08:00
    // and an exit at 08:40, a correction at 08:45 shows 45 minutes at the place, not zero.
    if (m_preservedTerminalStartedAt) {
        m_terminalStartedAt = m_preservedTerminalStartedAt;
        m_preservedTerminalStartedAt.reset();
        return;
    }
    ensureTerminalClock();
}

void GateActionsController::clearPreservedTerminalClock()
{
    m_preservedTerminalStartedAt.reset();
    m_lastAutoOutGateId.clear();
}

// A last crossing inwards wins over an open segment. Before the first crossing an open segment is
// enough, as after noteShiftStartOnRoad().
bool GateActionsController::chipShowsOnRoad() const
{
    if (m_lastDirection == GateDirection::in)
        return false;
    return m_onRoadStartedAt || m_lastDirection == GateDirection::out;
}

std::optional<std::chrono::milliseconds>
GateActionsController::chipElapsed(std::chrono::milliseconds paused) const
{
    using std::chrono::milliseconds;
    const QDateTime current = now();
    if (chipShowsOnRoad()) {
        // An exit without a known road start shows zero instead of no time.
        const qint64 onRoad = m_onRoadStartedAt ? m_onRoadStartedAt->msecsTo(current) : 0;
        return milliseconds(std::max<qint64>(onRoad, 0));
    }
    if (m_lastDirection == GateDirection::in && m_terminalStartedAt) {
        // Entered 30 minutes ago with 12 minutes paused gives 18 minutes; a pause longer than the
        // visit gives zero.
        const qint64 atPlace = m_terminalStartedAt->msecsTo(current) - paused.count();
        return milliseconds(std::max<qint64>(atPlace, 0));
    }
    return std::nullopt;
}

void GateActionsController::beginUiCooldown()
{
    m_uiCooldownUntil = now().addMSecs(uiCooldown.count());
}

// Clears an end that has passed, so it cannot be const. At the exact end the pause is already
// over.
bool GateActionsController::inUiCooldown()
{
    if (!m_uiCooldownUntil)
        return false;
    if (now() < *m_uiCooldownUntil)
        return true;
    m_uiCooldownUntil.reset();
    return false;
}

bool GateActionsController::canAcceptUiAction()
{
    return !m_busy && !inUiCooldown();
}

bool GateActionsController::blockStaleResumeSync()
{
    return m_busy || inUiCooldown();
}

void GateActionsController::noteManualGateCommitted()
{
    bumpStateEpoch();
    beginUiCooldown();
    m_services.geofence.suppressAutoCrossingsFor();
    Q_EMIT changed();
    // Measured again because the calls above may have taken time. With 11,990 ms left the timer is
    // set to 12,040 ms, so the redraw finds the pause over.
    const qint64 remaining = now().msecsTo(*m_uiCooldownUntil);
    if (remaining > 0)
        m_cooldownEnd->start(std::chrono::milliseconds(remaining) + cooldownEndDelay);
}

Guarded<> GateActionsController::runExclusive(std::function<QCoro::Task<>()> work)
{
    const bool cooldown = inUiCooldown();
    if (m_busy || cooldown) {
        qCDebug(lcGateActions).noquote()
            << u"[GateActions] skip — busy=%1 cooldown=%2"_s.arg(yesNo(m_busy), yesNo(cooldown));
        co_return;
    }
    m_busy = true;
    // The number identifies this run to endExclusive(), even after the slot has gone to another
    // one.
    const quint64 run = ++m_exclusiveRun;
    Q_EMIT changed();
    m_watchdog->start(busyWatchdog);
    // Runs when the frame ends or unwinds; a controller that is gone has no slot to free.
    const auto slotFreed = qScopeGuard([controller = QPointer(this), run] {
        if (controller)
            controller->endExclusive(run);
    });
    try {
        // Calling work() inside the try also covers what it throws before it has returned a task.
        auto task = work();
        co_await task;
    } catch (const OwnerGuard::OwnerGone &) {
        // Passed on ahead of the general handlers, so the unwinding continues instead of being
        // logged as failed work. Other exceptions end here, and the caller cannot tell such a run
        // from a successful one.
        throw;
    } catch (const std::exception &error) {
        qCWarning(lcGateActions).noquote()
            << u"[GateActions] exclusive work error: "_s + QString::fromUtf8(error.what());
    } catch (...) {
        qCWarning(lcGateActions).noquote()
            << u"[GateActions] exclusive work error: unknown error"_s;
    }
}

void GateActionsController::endExclusive(quint64 run)
{
    // If run 1 times out and run 2 takes the slot, the end of run 1 finds 2 here and leaves the
    // watchdog and busy flag of run 2 alone.
    if (m_exclusiveRun != run)
        return;
    m_watchdog->stop();
    // The slot may have been released early; a second changed() is then left out.
    if (m_busy)
        releaseBusy();
}

void GateActionsController::setPendingTap(const std::optional<PendingGateTap> &tap)
{
    if (tap == m_pendingTap)
        return;
    m_pendingTap = tap;
    Q_EMIT changed();
}

void GateActionsController::releaseBusy()
{
    m_busy = false;
    Q_EMIT changed();
}

// The work goes on after this, and another action may start beside it once no pause holds it back.
// The run number stays, so the later end of this work finds either a free slot or a newer run.
void GateActionsController::releaseExclusive()
{
    m_watchdog->stop();
    if (m_busy)
        releaseBusy();
}

Guarded<> GateActionsController::dispatch(LocationHubAction action, GateActionHost *host)
{
    if (!changesGateState(action)) {
        // No exception is caught on this path, whereas runExclusive() logs those of exclusive
        // work.
        auto direct = host->onGateAction(action);
        co_await direct;
        co_return;
    }
    const bool cooldown = inUiCooldown();
    if (m_busy || cooldown) {
        qCDebug(lcGateActions).noquote()
            << u"[GateActions] skip gate UI — busy=%1 cooldown=%2"_s.arg(yesNo(m_busy),
                                                                         yesNo(cooldown));
        co_return;
    }
    const std::function<QCoro::Task<>()> work = [host, action] { return actionOf(host, action); };
    auto exclusive = runExclusive(work);
    co_await exclusive;
}

// Saved direction, location and exit gate replace the current ones when present, while clocks and
// the road only fill gaps, so a clock already running survives a late restore. The direction comes
// first because the road depends on it.
void GateActionsController::loadPersisted(const PersistedGateState &saved)
{
    if (saved.gateAction)
        m_lastDirection = saved.gateAction;
    if (!saved.locationName.isEmpty())
        m_lastGateLocation = m_services.places.displayLocationName(saved.locationName);
    if (!m_terminalStartedAt)
        m_terminalStartedAt = saved.terminalStartedAt;
    if (!m_preservedTerminalStartedAt)
        m_preservedTerminalStartedAt = saved.preservedTerminalStartedAt;
    if (!saved.lastAutoOutGateId.isEmpty())
        m_lastAutoOutGateId = saved.lastAutoOutGateId;
    if (m_lastDirection == GateDirection::in) {
        cancelOnRoad();
    } else if (!m_onRoadStartedAt && saved.onRoadStartedAt) {
        const QString from = saved.onRoadFrom.isEmpty()
            ? QString()
            : m_services.places.displayLocationName(saved.onRoadFrom);
        restoreOnRoad(from, saved.onRoadStartedAt);
    }
    sanitizeClockState();
    Q_EMIT changed();
}

// Examines the clock that belongs to the current direction; without a direction that is the
// road's.
void GateActionsController::sanitizeClockState()
{
    std::optional<QDateTime> &examined
        = m_lastDirection == GateDirection::in ? m_terminalStartedAt : m_onRoadStartedAt;
    if (m_lastDirection == GateDirection::in)
        cancelOnRoad();
    const QDateTime current = now();
    // A stale clock restarts at the present instead of being dropped: one started 17 hours ago
    // counts from zero, one of exactly 16 hours is kept.
    if (examined && examined->secsTo(current) > std::chrono::seconds(staleClock).count())
        examined = current;
}
