#include "purge_schedule.h"

#include "database_pool.h"
#include "server_logging.h"

#include <QPointer>

using namespace Qt::StringLiterals;

PurgeSchedule::PurgeSchedule(DatabasePool &database, std::chrono::seconds interval,
                             int retentionHours, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_retentionHours(retentionHours)
{
    connect(&m_timer, &QTimer::timeout, this, &PurgeSchedule::purge);
    m_timer.start(interval);
}

QCoro::Task<> PurgeSchedule::purge()
{
    SqlStatement statement;
    statement << u"SELECT public.app_purge_operational_older_than("_s;
    statement.bind(m_retentionHours) << u")"_s;
    DatabaseRequest request{RequestContext{u"service_role"_s, R"({"role":"service_role"})", {}},
                            statement};
    auto running = m_database.run(std::move(request));
    const DatabaseResult result = co_await running;
    if (result.succeeded())
        qCInfo(lcServer).noquote() << "[Server] purge:" << result.row->text(0);
    else
        qCWarning(lcServer).noquote() << "[Server] purge failed:" << result.error.message;
}
