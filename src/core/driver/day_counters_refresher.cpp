/*
 * Counts the day's trips and timers from the company's journal and keeps the results for the
 * screen. A refresh passes its gates first, then reads the counting rules, then the journal rows,
 * and only then replaces both results and emits changed(). The time of the last successful count
 * is what holds back unforced refreshes.
 */
#include "day_counters_refresher.h"

#include "core/platform/clock.h"
#include "driver_logging.h"
#include "services/backend/accounts_backend.h"
#include "services/backend/event_log_backend.h"

using namespace Qt::StringLiterals;

namespace {

LaunchedTask refreshDayCountersInBackground(DayCountersRefresher *owner, bool force)
{
    auto refreshing = owner->refresh(force);
    co_await refreshing;
}

QString readErrorText(const ReadError &error)
{
    // The detail text wins; without one the status stands in, for example "status 503".
    if (!error.detail.isEmpty())
        return error.detail;
    return u"status %1"_s.arg(error.status);
}

} // namespace

DayCountersRefresher::DayCountersRefresher(Services services, InputsSource inputs,
                                           RowsWritten rowsWritten, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_inputs(std::move(inputs))
    , m_rowsWritten(std::move(rowsWritten))
{
}

bool DayCountersRefresher::isDue(bool force, const std::optional<QDateTime> &countedAt,
                                 const QDateTime &now)
{
    // The comparison is strict: 300 seconds after the last count is not yet due, 301 is. A clock
    // set back gives a negative span, which is not due either unless forced.
    return force || !countedAt || countedAt->secsTo(now) > minInterval.count();
}

void DayCountersRefresher::startRefresh(bool force)
{
    launch(refreshDayCountersInBackground(this, force));
}

Guarded<> DayCountersRefresher::refresh(bool force)
{
    // This wait comes before the inputs and the journal are read, so both are as they stand after
    // the writes.
    if (force && m_rowsWritten) {
        auto writing = m_rowsWritten();
        co_await writing;
    }
    const Inputs inputs = m_inputs();
    if (!inputs.shiftOpen && !force)
        co_return;
    if (!isDue(force, m_countedAt, m_services.clock.now()))
        co_return;
    auto ruling = countRules(inputs.companyId);
    const TripCountRules rules = co_await ruling;
    auto reading = m_services.journal.fetchTerminalEvents(inputs.companyId);
    const ReadResult<QList<QJsonObject>> rows = co_await reading;
    // Leaving before m_countedAt is set keeps the old values and lets the next call try again
    // without waiting out the interval.
    if (!rows.ok()) {
        qCDebug(lcDriver).noquote()
            << u"[F76] day counters skipped: "_s + readErrorText(rows.error());
        co_return;
    }
    // The time is taken again after the reads, so both counts share one moment and the interval
    // runs from here.
    const QDateTime now = m_services.clock.now();
    m_counters = DayTripCounters::fromLogs(*rows, inputs.driverId, rules, now, m_services.places);
    m_timers = FleetDayTimers::fromLogs(*rows, now, m_services.places);
    m_countedAt = now;
    Q_EMIT changed();
}

Guarded<TripCountRules> DayCountersRefresher::countRules(QString companyId)
{
    auto reading = m_services.profiles.fetchCompanyProfile(companyId);
    const ReadResult<std::optional<CompanyProfile>> profile = co_await reading;
    // A failed read or an absent profile gives the default rules, so the count still goes ahead.
    if (!profile.ok() || !*profile)
        co_return TripCountRules{};
    co_return (*profile)->reportRules().tripCountRules;
}
