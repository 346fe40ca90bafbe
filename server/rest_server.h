#pragma once

#include "authenticator.h"
#include "http_response.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

class PhotoStorage;
class RestApi;

// The HTTP front of the local backend: routes /rest/v1 and /storage/v1 requests, checks the
// caller's key and token, and keeps request bodies within the size limit. One event loop
// serves every connection.
class RestServer final : public QAbstractHttpServer
{
    Q_OBJECT
public:
    RestServer(RestApi &api, PhotoStorage &storage, Authenticator authenticator,
               qint64 maxBodyBytes, QObject *parent = nullptr);

    // The port listened on, 0 when listening failed.
    quint16 listenOn(const QHostAddress &address, quint16 port);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    [[nodiscard]] HttpResponse route(const QHttpServerRequest &request) const;
    [[nodiscard]] HttpResponse rest(const QHttpServerRequest &request,
                                    const QStringList &segments) const;
    [[nodiscard]] HttpResponse storage(const QHttpServerRequest &request,
                                       const QStringList &segments) const;
    [[nodiscard]] std::optional<Identity> identify(const QHttpServerRequest &request,
                                                   HttpResponse *refusal) const;

    RestApi &m_api;
    PhotoStorage &m_storage;
    Authenticator m_authenticator;
    qint64 m_maxBodyBytes;
};
