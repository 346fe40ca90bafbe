#pragma once

#include "anonymous_writes.h"
#include "authenticator.h"
#include "cors_policy.h"
#include "http_request.h"
#include "http_response.h"
#include "photo_storage.h"

#include <QObject>

#include <qcoro/qcorotask.h>

class RestApi;
class ServerClock;

// The HTTP front of the local backend: routes /rest/v1 and /storage/v1 requests, checks the
// caller's key and token, answers browsers' preflight requests and adds the CORS headers for
// the allowed origins. It serves the requests of one event loop, concurrently: one waiting for
// the database holds up no other.
class RestServer final : public QObject
{
    Q_OBJECT
public:
    // The storage and the anonymous writes' budgets are the process's, shared by its loops.
    RestServer(RestApi &api, PhotoStorage &storage, AnonymousWrites &anonymousWrites,
               Authenticator authenticator, CorsPolicy cors, const ServerClock &clock,
               QObject *parent = nullptr);

    QCoro::Task<HttpResponse> handle(HttpRequest request);

    // The answer of any error refused before it reaches a route, in the service's form.
    static HttpResponse refusal(int status, const QString &message);

private:
    QCoro::Task<HttpResponse> route(HttpRequest request);
    QCoro::Task<HttpResponse> rest(HttpRequest request, QStringList segments);
    QCoro::Task<HttpResponse> storage(HttpRequest request, QStringList segments);
    // The signed-in caller of a storage request, its session confirmed; none, with the answer
    // in *refusal, for anyone else.
    QCoro::Task<std::optional<Identity>> storageIdentity(HttpRequest request,
                                                         HttpResponse *refusal);
    // A signed-in caller's storage request, its session confirmed.
    [[nodiscard]] HttpResponse storageAnswer(const HttpRequest &request,
                                             const QStringList &segments,
                                             const Identity &identity) const;
    [[nodiscard]] static PhotoStorage::CompanyCheck companyCheck(const Identity &identity);
    [[nodiscard]] std::optional<Identity> identify(const HttpRequest &request,
                                                   HttpResponse *refusal) const;
    // Why a write without a session is refused (too large, or its address's budget spent);
    // none for one that may go ahead, which counts against the budget when it writes a table.
    [[nodiscard]] std::optional<HttpResponse> anonymousWriteRefusal(const HttpRequest &request,
                                                                    bool writesTable);

    RestApi &m_api;
    PhotoStorage &m_storage;
    AnonymousWrites &m_anonymousWrites;
    Authenticator m_authenticator;
    CorsPolicy m_cors;
    const ServerClock &m_clock;
};
