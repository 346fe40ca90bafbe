#include "rest_server.h"

#include "guarded_tcp_server.h"
#include "photo_storage.h"
#include "rest_api.h"
#include "server_logging.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

ApiError payloadTooLarge()
{
    return ApiError::plain(413, u"Payload too large"_s);
}

QString decoded(const QString &segment)
{
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    return QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method)));
}

// An IPv4 peer reached over a dual-stack socket counts under its IPv4 address.
QString addressText(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4).toString() : address.toString();
}

} // namespace

RestServer::RestServer(RestApi &api, PhotoStorage &storage, Authenticator authenticator,
                       qint64 maxBodyBytes, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_api(api)
    , m_storage(storage)
    , m_authenticator(std::move(authenticator))
    , m_maxBodyBytes(maxBodyBytes)
{
}

quint16 RestServer::listenOn(const QHostAddress &address, quint16 port)
{
    return GuardedTcpServer::listen(*this, address, port, m_maxBodyBytes,
                                    payloadTooLarge().toJson());
}

std::optional<Identity> RestServer::identify(const QHttpServerRequest &request,
                                             HttpResponse *refusal) const
{
    ApiError error;
    auto identity
        = m_authenticator.identify(request.value("apikey"), request.value("authorization"),
                                   QDateTime::currentSecsSinceEpoch(), &error);
    if (!identity) {
        *refusal = HttpResponse::error(error);
        return identity;
    }
    identity->clientAddress = addressText(request.remoteAddress());
    return identity;
}

HttpResponse RestServer::rest(const QHttpServerRequest &request, const QStringList &segments) const
{
    HttpResponse refusal;
    const auto identity = identify(request, &refusal);
    if (!identity)
        return refusal;
    const auto items = QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded);
    if (segments.size() == 4) {
        return m_api.table(*identity, request.method(), decoded(segments.at(3)), items,
                           Preferences::parse(request.value("prefer")), request.body());
    }
    if (segments.size() == 5 && segments.at(3) == "rpc"_L1)
        return m_api.call(*identity, request.method(), decoded(segments.at(4)), request.body());
    return HttpResponse::error(ApiError::plain(404, u"Not found"_s));
}

HttpResponse RestServer::storage(const QHttpServerRequest &request,
                                 const QStringList &segments) const
{
    // Public objects are read without a key, as through the hosted service's public URLs.
    if (segments.at(4) == "public"_L1) {
        if (request.method() != QHttpServerRequest::Method::Get)
            return HttpResponse::error(ApiError::plain(405, u"Method not allowed"_s));
        return m_storage.read(segments.mid(5));
    }
    if (request.method() != QHttpServerRequest::Method::Post)
        return HttpResponse::error(ApiError::plain(405, u"Method not allowed"_s));
    HttpResponse refusal;
    const auto identity = identify(request, &refusal);
    if (!identity)
        return refusal;
    if (identity->isAnonymous())
        return HttpResponse::error(ApiError::plain(401, u"Sign in to upload"_s));
    // An upload is filed under the uploader's company, the path's first folder.
    return m_storage.upload(
        segments.mid(4), request.body(), request.value("x-upsert").trimmed().toLower() == "true",
        [&identity](const QString &company) { return identity->actsFor(company); });
}

HttpResponse RestServer::route(const QHttpServerRequest &request) const
{
    if (request.body().size() > m_maxBodyBytes)
        return HttpResponse::error(payloadTooLarge());
    // Split while still encoded, so an encoded "/" cannot make a segment of its own.
    const QStringList segments = request.url().path(QUrl::FullyEncoded).split(u'/');
    if (segments.size() >= 4 && segments.at(1) == "rest"_L1 && segments.at(2) == "v1"_L1)
        return rest(request, segments);
    if (segments.size() >= 5 && segments.at(1) == "storage"_L1 && segments.at(2) == "v1"_L1
        && segments.at(3) == "object"_L1)
        return storage(request, segments);
    return HttpResponse::error(ApiError::plain(404, u"Not found"_s));
}

bool RestServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    GuardedTcpServer::startNextRequest(socket);
    QElapsedTimer elapsed;
    elapsed.start();
    const HttpResponse response = route(request);
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(response.status));
    if (!response.contentType.isEmpty())
        responder.writeHeader("Content-Type", response.contentType);
    for (const auto &[name, value] : response.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    responder.writeBody(response.body);
    // Sent now rather than on the next turn of the event loop.
    socket->flush();
    if (request.value("connection").trimmed().toLower() == "close")
        socket->disconnectFromHost();
    qCDebug(lcServer).noquote() << "[Server]" << methodName(request.method())
                                << request.url().path() << response.status
                                << elapsed.nsecsElapsed() / 1000 << "µs";
    return true;
}

void RestServer::missingHandler(const QHttpServerRequest &, QTcpSocket *) { }
