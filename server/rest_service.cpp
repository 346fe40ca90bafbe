#include "rest_service.h"

RestService::RestService(const Settings &settings, SchemaCatalogue catalogue, PhotoStorage &storage,
                         Authenticator authenticator, CorsPolicy cors, const ServerClock &clock,
                         QObject *parent)
    : QObject(parent)
    , m_database(settings.database, settings.databaseConnections)
    , m_api(m_database, std::move(catalogue), settings.limits)
    , m_server(m_api, storage, std::move(authenticator), std::move(cors), clock)
{
    m_database.open();
    if (settings.purgeEvery.count() > 0)
        m_purges = std::make_unique<PurgeSchedule>(m_database, clock, settings.purgeEvery,
                                                   settings.purgeRetentionHours);
}

RestService::~RestService() = default;

QCoro::Task<HttpResponse> RestService::handle(HttpRequest request)
{
    return m_server.handle(std::move(request));
}
