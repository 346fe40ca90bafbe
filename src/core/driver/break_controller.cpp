/*
 * Runs a break from tap to end and keeps three things in step: the pause tracker, the live board
 * and the event journal. A start takes effect at the tap, and the position is filled in later; the
 * end comes from a second tap or from the watch timer, whose checks compare the truck's position.
 * The tracker is changed before a journal row is built, because the row reads its minutes from
 * there. Launched writes do not hold up the break itself.
 */
#include "break_controller.h"

#include "busy_flag.h"
#include "core/geofence/position_request.h"
#include "core/platform/clock.h"
#include "core/positioning/position_source.h"
#include "core/trips/trip_controller.h"
#include "driver_event_log.h"
#include "driver_logging.h"
#include "live_status_pusher.h"
#include "services/backend/write_result.h"

using namespace Qt::StringLiterals;

BreakController::BreakController(Services services, SituationSource situation, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_situation(std::move(situation))
    , m_pauses(services.clock)
    , m_watch(services.clock.createTimer())
{
    connect(m_watch.get(), &ClockTimer::timeout, this, &BreakController::onWatchTick);
}

BreakController::~BreakController()
{
    m_watch->stop();
}

Guarded<> BreakController::toggle()
{
    // A second tap while the start waits for the position is the same tap again.
    if (!m_situation().shiftOpen || m_starting)
        co_return;
    // The guard on m_starting has to come first: the tracker already runs while a start waits for
    // its position, so a double tap would otherwise land here and end the break.
    if (running()) {
        endByHand();
        co_return;
    }
    auto starting = start();
    co_await starting;
}

Guarded<> BreakController::start()
{
    // The break runs, counts and is in the journal from the tap; the position may take up to
    // the limit and only places it. A process that ends meanwhile still sends the held row.
    const QDateTime tappedAt = m_services.clock.now();
    m_pauses.start(std::nullopt, tappedAt);
    m_watch->start(watchInterval);
    const QString heldId = m_services.log.hold(breakEntry(true, {}, tappedAt));
    BusyFlag starting(this, [this](bool waiting) {
        m_starting = waiting;
        Q_EMIT changed();
    });
    auto locating = PositionRequest::pointOrLastKnown(&m_services.positions, positionLimit);
    const std::optional<GeoPoint> at = co_await locating;
    starting.release();
    // The wait can last up to 10 s, and the break may be reset meanwhile. Comparing the start time
    // keeps a late position from being put on a break other than the one this tap began.
    if (at && m_pauses.startedAt() == tappedAt)
        m_pauses.placeAt(*at);
    else if (!at)
        qCDebug(lcDriver).noquote() << u"[Pause] no position: the break runs unplaced"_s;
    // Without a position the journal row gets empty coordinates, while the live status below keeps
    // the ones it had.
    const QString coordinates = at ? at->toText() : QString();
    const LiveDriverStatus shell = m_services.liveStatus.ensureShell();
    m_services.liveStatus.startSend(shell.copyWith(
        {
            .lastAction = TripAction::breakStart,
            .locationLabel = placeOr(shell.locationLabel),
            .coordinates = coordinates.isEmpty() ? shell.coordinates : coordinates,
        },
        m_services.clock.now()));
    DriverEventLog::Entry placed = breakEntry(true, coordinates, tappedAt);
    // Ties this row to the one held at the tap; both carry tappedAt as their time, however long
    // the position took.
    placed.heldId = heldId;
    launch(writeBreak(placed));
    Q_EMIT changed();
}

void BreakController::endByHand()
{
    // Stopped before breakEntry is called below, so the minutes it reads are those of the ended
    // break.
    m_pauses.stop();
    m_watch->stop();
    // The board is updated by copying the trip's status, so without one this step is skipped; the
    // journal row is written all the same.
    if (const std::optional<LiveDriverStatus> &status = m_services.trip.status()) {
        m_services.liveStatus.startSend(status->copyWith(
            {.lastAction = TripAction::breakEnd, .locationLabel = placeOr(status->locationLabel)},
            m_services.clock.now()));
    }
    launch(writeBreak(breakEntry(false, {})));
    Q_EMIT changed();
}

void BreakController::resetForNewVisit()
{
    m_watch->stop();
    m_pauses.reset();
    Q_EMIT changed();
}

void BreakController::onWatchTick()
{
    // A check still waiting for its position is not doubled.
    if (!m_checking)
        launch(checkMovement());
}

LaunchedTask BreakController::checkMovement()
{
    if (!running())
        co_return;
    // Ticks come every 8 s but a position may take 10 s. If a check starts at 8 s and gets its
    // answer at 18 s, the tick at 16 s is ignored and the next check starts at 24 s.
    m_checking = true;
    auto locating = PositionRequest::pointOrLastKnown(&m_services.positions, positionLimit);
    const std::optional<GeoPoint> at = co_await locating;
    m_checking = false;
    // No position proves nothing about movement, so the break goes on and the next tick tries
    // again.
    if (!at || !m_pauses.checkMovement(*at))
        co_return;
    m_watch->stop();
    if (const std::optional<LiveDriverStatus> &status = m_services.trip.status()) {
        m_services.liveStatus.startSend(
            status->copyWith({.lastAction = TripAction::breakEnd}, m_services.clock.now()));
    }
    launch(writeBreak(breakEntry(false, at->toText())));
    Q_EMIT changed();
}

DriverEventLog::Entry BreakController::breakEntry(bool isStart, const QString &coordinates,
                                                  const QDateTime &happenedAt) const
{
    const QString place = m_situation().lastGateLocation;
    // A start always reports 0. An end with 12 excluded minutes gives "pause_end;
    // pause_excl_min=12".
    const QString minutes = QString::number(isStart ? 0 : m_pauses.billableExcludedMinutes());
    return {
        .kind = isStart ? DayEventKind::breakStart : DayEventKind::breakEnd,
        .eventType = isStart ? u"☕ BREAK_START"_s : u"▶️ BREAK_END"_s,
        .terminalName = place.isEmpty() ? u"pause"_s : place,
        .coordinates = coordinates,
        .addressGps
        = (isStart ? u"pause_start; pause_excl_min="_s : u"pause_end; pause_excl_min="_s) + minutes,
        .happenedAt = happenedAt,
    };
}

LaunchedTask BreakController::writeBreak(DriverEventLog::Entry entry)
{
    auto writing = m_services.log.write(entry);
    const WriteResult written = co_await writing;
    // A refused write is logged and not retried here, and the break's state stays as it is.
    if (!written.accepted())
        qCDebug(lcDriver).noquote() << u"[Pause] break log failed: not stored"_s;
}

QString BreakController::placeOr(const QString &label) const
{
    const QString place = m_situation().lastGateLocation;
    // On the road the last gate place is empty, so the label the status already had is kept.
    return place.isEmpty() ? label : place;
}
