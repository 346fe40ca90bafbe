#include "guarded_tcp_server.h"

#include "server_logging.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Room for the request line and headers on top of the body limit.
constexpr qint64 headerAllowance = 64 * 1024;
const char *const receivedProperty = "trabbetReceivedBytes";
constexpr std::chrono::seconds drainTime{2};

} // namespace

GuardedTcpServer::GuardedTcpServer(qint64 limit, QByteArray refusalBody, QObject *parent)
    : QTcpServer(parent)
    , m_limit(limit)
    , m_refusalBody(std::move(refusalBody))
{
}

quint16 GuardedTcpServer::listen(QAbstractHttpServer &httpServer, const QHostAddress &address,
                                 quint16 port, qint64 maxBodyBytes, QByteArray refusalBody)
{
    auto *server
        = new GuardedTcpServer(maxBodyBytes + headerAllowance, std::move(refusalBody), &httpServer);
    if (!server->QTcpServer::listen(address, port)) {
        qCCritical(lcServer).noquote() << "[Server] cannot listen:" << server->errorString();
        delete server;
        return 0;
    }
    httpServer.bind(server);
    return server->serverPort();
}

void GuardedTcpServer::startNextRequest(QTcpSocket *socket)
{
    socket->setProperty(receivedProperty, 0);
}

QTcpSocket *GuardedTcpServer::nextPendingConnection()
{
    QTcpSocket *socket = QTcpServer::nextPendingConnection();
    if (!socket)
        return nullptr;
    // Answers go out at once rather than waiting to be merged with later writes.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Connected before the HTTP parser's own slot, so it runs first on every read.
    connect(socket, &QTcpSocket::readyRead, socket,
            [socket, limit = m_limit, body = m_refusalBody] {
                const qint64 received
                    = socket->property(receivedProperty).toLongLong() + socket->bytesAvailable();
                socket->setProperty(receivedProperty, received);
                if (received <= limit)
                    return;
                // The parser hears no more of this connection. What still arrives is read and
                // dropped for a moment, so the client gets to read the answer before the close
                // (closing on unread data would reset the connection under it).
                QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
                // The parser's read transaction would keep every dropped byte; end it first.
                if (socket->isTransactionStarted())
                    socket->commitTransaction();
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
                socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json\r\n"
                              "Connection: close\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->readAll();
                QTimer::singleShot(drainTime, socket, [socket] { socket->disconnectFromHost(); });
            });
    return socket;
}
