/*
 * Builds the layers one event loop answers with, each holding a reference to the one below. The
 * header's member order therefore matters: database, API and server are constructed in that order
 * and destroyed in reverse, after the purge schedule.
 */
#include "rest_service.h"

RestService::RestService(const Settings &settings, SchemaCatalogue catalogue,
                         Authenticator authenticator, CorsPolicy cors, const Shared &shared,
                         QObject *parent)
    : QObject(parent)
    , m_database(settings.database, settings.databaseConnections, &shared.databaseShares)
    , m_api(m_database, std::move(catalogue), settings.limits)
    , m_server(m_api, shared.storage, shared.anonymousWrites, std::move(authenticator),
               std::move(cors), shared.clock)
{
    m_database.open();
    // Otherwise m_purges stays null and this loop schedules no purge.
    if (settings.purgeEvery.count() > 0)
        m_purges = std::make_unique<PurgeSchedule>(m_database, shared.clock, settings.purgeEvery,
                                                   settings.purgeRetentionHours);
}

RestService::~RestService() = default;

QCoro::Task<HttpResponse> RestService::handle(HttpRequest request)
{
    return m_server.handle(std::move(request));
}
