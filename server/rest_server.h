#pragma once

#include "authenticator.h"
#include "cors_policy.h"
#include "http_server.h"

#include <QHostAddress>
#include <QObject>

#include <qcoro/qcorotask.h>

class PhotoStorage;
class RestApi;

// The HTTP front of the local backend: routes /rest/v1 and /storage/v1 requests, checks the
// caller's key and token, answers browsers' preflight requests and adds the CORS headers for
// the allowed origins. Requests are answered concurrently on one event loop: one waiting for
// the database holds up no other.
class RestServer final : public QObject
{
    Q_OBJECT
public:
    RestServer(RestApi &api, PhotoStorage &storage, Authenticator authenticator, CorsPolicy cors,
               HttpServerSettings http, QObject *parent = nullptr);

    // The port listened on, 0 when listening failed.
    quint16 listenOn(const QHostAddress &address, quint16 port);

    // The answer of any error refused before it reaches a route, in the service's form.
    static HttpResponse refusal(int status, const QString &message);

private:
    QCoro::Task<HttpResponse> handle(HttpRequest request);
    QCoro::Task<HttpResponse> route(HttpRequest request);
    QCoro::Task<HttpResponse> rest(HttpRequest request, QStringList segments);
    [[nodiscard]] HttpResponse storage(const HttpRequest &request,
                                       const QStringList &segments) const;
    [[nodiscard]] std::optional<Identity> identify(const HttpRequest &request,
                                                   HttpResponse *refusal) const;

    RestApi &m_api;
    PhotoStorage &m_storage;
    Authenticator m_authenticator;
    CorsPolicy m_cors;
    HttpServer m_http;
};
