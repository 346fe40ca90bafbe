/*
 * Holds the state of a planner's live driver table: rows, day totals, selection, search text and
 * loading or error state. start() launches a first read and starts the timer; timeouts and
 * refreshNow() launch further ones. Each refresh reads the fleet, then the day totals, and puts
 * both in place together. changed() tells listeners to fetch the state again, while filtered() and
 * selected() are worked out from the current rows on each call.
 */
#include "desktop_planner_board.h"

#include "core/l10n/read_notice.h"
#include "core/platform/clock.h"
#include "planning_logging.h"
#include "services/backend/event_log_backend.h"

#include <algorithm>

using namespace Qt::StringLiterals;

DesktopPlannerBoard::DesktopPlannerBoard(const AuthSession &session, Services services,
                                         QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_scope(FleetScope::of(session))
    , m_timer(services.fleet.clock.createTimer())
{
    // Timer refreshes are silent: the loading flag and any error text stay as they are until the
    // read has ended.
    connect(m_timer.get(), &ClockTimer::timeout, this, [this] { launch(refresh(true)); });
}

DesktopPlannerBoard::~DesktopPlannerBoard() = default;

void DesktopPlannerBoard::start()
{
    launch(refresh(false));
    m_timer->start(refreshInterval);
}

void DesktopPlannerBoard::refreshNow()
{
    launch(refresh(false));
}

QList<LiveDriverStatus> DesktopPlannerBoard::filtered() const
{
    // matchesSearch() lowers only the row's text, so the query has to arrive trimmed and in lower
    // case.
    const QString query = m_searchText.trimmed().toLower();
    QList<LiveDriverStatus> matching;
    std::ranges::copy_if(
        m_rows, std::back_inserter(matching),
        [&query](const LiveDriverStatus &row) { return matchesSearch(row, query); });
    return matching;
}

bool DesktopPlannerBoard::matchesSearch(const LiveDriverStatus &row, const QString &query)
{
    if (query.isEmpty())
        return true;
    const QStringList values{row.plannerDriverLabel(),
                             row.driverId,
                             row.driverName,
                             row.companyId,
                             row.displayTruck(),
                             row.displayChassis(),
                             row.rig.container.number,
                             TripStates::label(row.tripState),
                             row.plannerLastActionLabel(),
                             row.coordinates,
                             row.addressGps};
    // Joining the values lets a query run across neighbouring fields: id "ab12" followed by name
    // "Ivan" is found by "12 iv".
    return values.join(u' ').toLower().contains(query);
}

std::optional<LiveDriverStatus> DesktopPlannerBoard::selected() const
{
    if (!m_selectedId)
        return std::nullopt;
    // Looked up by id each time, because a refresh replaces the rows; an id that is not among them
    // gives nothing.
    const auto found = std::ranges::find(m_rows, *m_selectedId, &LiveDriverStatus::driverId);
    return found == m_rows.end() ? std::nullopt : std::optional(*found);
}

void DesktopPlannerBoard::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT changed();
}

void DesktopPlannerBoard::select(const QString &driverId)
{
    if (m_selectedId == driverId)
        return;
    // The id is not checked against the rows. One that is missing there stays selected until a
    // successful refresh runs keepSelectionIn().
    m_selectedId = driverId;
    Q_EMIT changed();
}

void DesktopPlannerBoard::keepSelectionIn(const QList<LiveDriverStatus> &rows)
{
    if (!m_selectedId)
        return;
    if (std::ranges::find(rows, *m_selectedId, &LiveDriverStatus::driverId) != rows.end())
        return;
    // The selected driver is gone, so the first row takes over, or nothing when no rows are left.
    m_selectedId = rows.isEmpty() ? std::nullopt : std::optional(rows.first().driverId);
}

// Refreshes neither wait for nor cancel one another: each that ends shows what it read.
LaunchedTask DesktopPlannerBoard::refresh(bool silent)
{
    if (!silent) {
        m_loading = true;
        m_errorText.clear();
        Q_EMIT changed();
    }
    auto reading = LiveFleetReader::read(m_services.fleet, m_scope);
    const LiveFleet fleet = co_await reading;
    if (!fleet.rows.ok()) {
        qCWarning(lcPlanning).noquote() << u"[Live] board rows not read: "_s + fleet.rows.detail();
        // Rows, totals and the last refresh time are left alone, so the earlier data stays on the
        // board beside the error.
        m_loading = false;
        m_errorText = ReadNotice::couldNotLoad();
        Q_EMIT changed();
        co_return;
    }
    auto totalsReading = readDayTotals();
    const FleetDayTimerTotals totals = co_await totalsReading;

    // Nothing is stored until both reads have ended, so listeners do not see new rows with old
    // totals.
    m_rows = *fleet.rows;
    m_awaitingUnknown = !fleet.awaitingKnown;
    m_dayTotals = totals;
    m_loading = false;
    m_lastRefresh = m_services.fleet.clock.now();
    m_errorText.clear();
    // Must come before changed(), or listeners could find a selection whose driver has left the
    // rows.
    keepSelectionIn(m_rows);
    Q_EMIT changed();
}

Guarded<FleetDayTimerTotals> DesktopPlannerBoard::readDayTotals()
{
    // The root's services: the read may outlive the board.
    Clock *const clock = &m_services.fleet.clock;
    const GateLoader *const places = &m_services.places;
    // Copied before the wait, so that the coroutine does not reach into the board afterwards.
    const QString companyId = m_scope.companyId;
    const ReadResult<QList<QJsonObject>> events
        = co_await m_services.fleet.liveStatuses.fetchTerminalEvents(companyId);
    // The totals are optional: a failed read gives empty ones, and refresh() still shows the rows.
    if (!events.ok()) {
        qCInfo(lcPlanning).noquote() << u"[Live] F25 day timers skipped: "_s + events.detail();
        co_return FleetDayTimerTotals{};
    }
    co_return FleetDayTimers::fromLogs(*events, clock->now(), *places);
}
