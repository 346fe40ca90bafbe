/*
 * Builds the board by awaiting three kinds of read in turn: live statuses, planned stops company
 * by company, and terminal log rows. Rows and day totals are replaced only after the last read, so
 * a failed status or stops read leaves the previous board in place beside the error. Once started,
 * a clock timer repeats the load silently, and changed announces loading, failure and new data
 * alike.
 */
#include "route_progress_board_model.h"

#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/clock.h"
#include "core/trips/fleet_day_times.h"
#include "core/trips/route_progress_math.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

namespace {

// An average of zero minutes still prints as 0; the dash is only for a missing one.
QString progressAverageText(std::optional<int> minutes)
{
    return minutes ? QString::number(*minutes) : u"—"_s;
}

} // namespace

// The timer is created from m_services, so that member must stay declared before m_timer.
RouteProgressBoardModel::RouteProgressBoardModel(AuthSession session, Services services,
                                                 QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_services(services)
    , m_timer(m_services.clock.createTimer())
{
    connect(m_timer.get(), &ClockTimer::timeout, this, [this] { refresh(true); });
}

// Defaulted here because the header only forward-declares ClockTimer, and unique_ptr needs the
// complete type to delete it.
RouteProgressBoardModel::~RouteProgressBoardModel() = default;

void RouteProgressBoardModel::start()
{
    refresh();
    m_timer->start(refreshInterval);
}

void RouteProgressBoardModel::refresh(bool silent)
{
    launch(load(silent));
}

QString RouteProgressBoardModel::averagesLine() const
{
    return u"Ø термінал: "_s + progressAverageText(m_dayTotals.avgTerminalMinutes())
        + u" хв · Ø дорога: "_s + progressAverageText(m_dayTotals.avgRoadMinutes()) + u" хв"_s;
}

QHash<QString, QList<PlannedStop>>
RouteProgressBoardModel::stopsByPhone(const QList<PlannedStop> &stops)
{
    // Stops keep their incoming order under each driver, so the session company's stops precede
    // those of linked groups.
    QHash<QString, QList<PlannedStop>> byPhone;
    for (const PlannedStop &stop : stops) {
        const QString digits = InputNormalizer::cleanPhone(stop.driverPhone);
        if (!digits.isEmpty())
            byPhone[digits].append(stop);
    }
    return byPhone;
}

LaunchedTask RouteProgressBoardModel::load(bool silent)
{
    // A silent load leaves an earlier error standing until it succeeds.
    if (!silent) {
        m_loading = true;
        m_error.reset();
        Q_EMIT changed();
    }
    const QString company = m_session.companyId();
    const LiveStatusQuery query{.companyId = company,
                                .additionalCompanyIds = m_session.linkedGroups(),
                                .includeAllCompanies
                                = RoleAccess::hasSuperAdmin(m_session.effectiveRoles())
                                    || m_session.isPlatformMode()};
    const ReadResult<QList<LiveDriverStatus>> statuses
        = co_await m_services.backend.fetchLiveStatuses(query);
    if (!statuses.ok()) {
        fail(S::u(u"Не вдалося завантажити live-статуси"_s));
        co_return;
    }
    QList<PlannedStop> stops;
    // One failed company abandons the whole load, since a partial list would understate the
    // drivers' remaining work.
    for (const QString &companyId : QStringList{company} + m_session.linkedGroups()) {
        const ReadResult<QList<PlannedStop>> read
            = co_await m_services.backend.fetchCompanyPlannedStops(companyId, QString());
        if (!read.ok()) {
            fail(S::u(u"Не вдалося завантажити заплановані точки"_s));
            co_return;
        }
        stops.append(*read);
    }
    const QHash<QString, QList<PlannedStop>> byPhone = stopsByPhone(stops);
    // A phone gets a key only with its first stop, so these are exactly the drivers who have
    // planned stops.
    const QSet<QString> withStops(byPhone.keyBegin(), byPhone.keyEnd());
    QList<LiveDriverStatus> hinted;
    for (const LiveDriverStatus &status : *statuses)
        hinted.append(status.withAwaitingFromRoute(withStops));
    // A day without its log rows estimates with the default minutes.
    const ReadResult<QList<QJsonObject>> logRows
        = co_await m_services.backend.fetchTerminalEvents(company);
    // Taken once, after the reads, so totals and rows are measured against the same moment.
    const QDateTime loadedAt = m_services.clock.now();
    m_dayTotals = FleetDayTimers::fromLogs(logRows.valueOr({}), loadedAt, m_services.places);
    const FleetDayTimes times(m_dayTotals, m_services.places);
    m_rows = RouteProgressMath::buildRows(times, hinted, byPhone, loadedAt);
    m_loading = false;
    m_error.reset();
    Q_EMIT changed();
}

void RouteProgressBoardModel::fail(const QString &why)
{
    m_error = why;
    m_loading = false;
    Q_EMIT changed();
}
