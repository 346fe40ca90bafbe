#pragma once

#include "http_connection.h"

#include <QHostAddress>
#include <QTcpServer>

// Accepts HTTP connections and serves each with an HttpConnection, all on one event loop.
class HttpServer final : public QTcpServer
{
    Q_OBJECT
public:
    HttpServer(HttpServerSettings settings, HttpHandler handler, QObject *parent = nullptr);

    // The port listened on, 0 when listening failed.
    quint16 listenOn(const QHostAddress &address, quint16 port);

    // The most connections the process can hold besides the reserve it keeps for its own
    // files, database connections and refusals; raises the soft descriptor limit to the hard
    // one first.
    [[nodiscard]] static int connectionCapacity(int reserve);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void refuse(qintptr descriptor);
    void pauseAfterAcceptError();

    HttpServerSettings m_settings;
    HttpHandler m_handler;
    int m_open = 0;
    int m_refusing = 0;
};
