#pragma once

#include "database_pool.h"
#include "database_shares.h"
#include "purge_schedule.h"
#include "rest_api.h"
#include "rest_server.h"

#include <QObject>

#include <chrono>
#include <memory>

// What one event loop of the server answers its requests with: database connections of its
// own, the API over them and the routes in front of it, and, on one loop of the process only,
// the server's own purge schedule.
class RestService final : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        DatabaseSettings database;
        int databaseConnections = 1;
        RestApi::Limits limits;
        // Zero: this loop runs no purges.
        std::chrono::seconds purgeEvery{0};
        int purgeRetentionHours = 48;
    };

    // What the loops of the process share; it outlives them.
    struct Shared
    {
        PhotoStorage &storage;
        AnonymousWrites &anonymousWrites;
        DatabaseShares &databaseShares;
        const ServerClock &clock;
    };

    // Starts connecting to the database at once; requests wait for a connection meanwhile.
    RestService(const Settings &settings, SchemaCatalogue catalogue, Authenticator authenticator,
                CorsPolicy cors, const Shared &shared, QObject *parent = nullptr);
    ~RestService() override;

    QCoro::Task<HttpResponse> handle(HttpRequest request);

private:
    DatabasePool m_database;
    RestApi m_api;
    RestServer m_server;
    std::unique_ptr<PurgeSchedule> m_purges;
};
