#include "purge_schedule.h"

#include "database_pool.h"
#include "server_clock.h"
#include "server_logging.h"

using namespace Qt::StringLiterals;

PurgeSchedule::PurgeSchedule(DatabasePool &database, const ServerClock &clock,
                             std::chrono::seconds interval, int retentionHours, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_clock(clock)
    , m_interval(interval)
    , m_retentionHours(retentionHours)
    , m_due(clock.now() + m_interval)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PurgeSchedule::purgeWhenDue);
    // A move of the clock is answered only once the loops have taken a turn after it
    // (ClockControl), by which the schedule, on a loop's thread, has looked at it: whoever moved
    // it knows whether a purge has started by then.
    connect(&clock, &ServerClock::advanced, this, &PurgeSchedule::purgeWhenDue);
    m_timer.start(m_interval);
}

void PurgeSchedule::purgeWhenDue()
{
    const std::chrono::milliseconds now = m_clock.now();
    if (now >= m_due) {
        m_due = now + m_interval;
        purge();
    }
    m_timer.start(m_due - now);
}

QCoro::Task<> PurgeSchedule::purge()
{
    SqlStatement statement;
    statement << u"SELECT public.app_purge_operational_older_than("_s;
    statement.bind(m_retentionHours) << u")"_s;
    DatabaseRequest request{
        RequestContext{u"service_role"_s, R"({"role":"service_role"})", {}, m_clock.nowSeconds()},
        statement};
    auto running = m_database.run(std::move(request));
    const DatabaseResult result = co_await running;
    if (result.succeeded())
        qCInfo(lcServer).noquote() << "[Server] purge:" << result.row->text(0);
    else
        qCWarning(lcServer).noquote() << "[Server] purge failed:" << result.error.message;
}
