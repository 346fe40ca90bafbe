#pragma once

#include <QByteArray>
#include <QTcpServer>

class QAbstractHttpServer;
class QHostAddress;

// Counts what each connection sends towards its current request and cuts it off once that
// passes the limit, so an oversized body is refused with 413 before it is all held in memory.
// The count starts again with every request answered (startNextRequest).
class GuardedTcpServer final : public QTcpServer
{
public:
    // Binds a guarded server to the HTTP server and listens on the address; the port listened
    // on, 0 when listening failed. The limit covers the body; the request line and headers get
    // room of their own on top. refusalBody is the JSON of the 413 answer.
    static quint16 listen(QAbstractHttpServer &httpServer, const QHostAddress &address,
                          quint16 port, qint64 maxBodyBytes, QByteArray refusalBody);

    // Called once the connection's current request is answered.
    static void startNextRequest(QTcpSocket *socket);

    QTcpSocket *nextPendingConnection() override;

private:
    GuardedTcpServer(qint64 limit, QByteArray refusalBody, QObject *parent);

    qint64 m_limit;
    QByteArray m_refusalBody;
};
