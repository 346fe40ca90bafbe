#include "purge_schedule.h"

#include "database_session.h"
#include "server_logging.h"

using namespace Qt::StringLiterals;

PurgeSchedule::PurgeSchedule(DatabaseSession &database, std::chrono::seconds interval,
                             int retentionHours, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_retentionHours(retentionHours)
{
    connect(&m_timer, &QTimer::timeout, this, &PurgeSchedule::purge);
    m_timer.start(interval);
}

void PurgeSchedule::purge()
{
    const Identity server{u"service_role"_s, R"({"role":"service_role"})", {}, false, {}};
    SqlStatement statement;
    statement << u"SELECT public.app_purge_operational_older_than("_s;
    statement.bind(m_retentionHours) << u")"_s;
    ApiError error;
    const auto row = m_database.run(server, statement, &error);
    if (row)
        qCInfo(lcServer).noquote() << "[Server] purge:" << row->value(0).toString();
    else
        qCWarning(lcServer).noquote() << "[Server] purge failed:" << error.message;
}
