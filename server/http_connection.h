#pragma once

#include "http_request_parser.h"
#include "http_response.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class QTcpSocket;

// What answers a request; it may take its time (awaiting the database) while other
// connections are served.
using HttpHandler = std::function<QCoro::Task<HttpResponse>(HttpRequest)>;

struct HttpServerSettings
{
    HttpLimits limits;
    // How long a connection may stay silent between requests (or while its request arrives).
    std::chrono::milliseconds idleTimeout{30000};
    // Connections served at once; further ones are answered 503 and closed. Kept below the
    // descriptor limit, so that accepting never fails for want of descriptors.
    int maxConnections = 1000;
    // The answer to a request refused before it reaches the handler, in the service's form.
    std::function<HttpResponse(int status, const QString &message)> refusal;
};

// One client connection: reads its requests one at a time, hands each to the handler and
// writes the answers in order. It keeps the connection open between requests as HTTP/1.1 and
// the client's Connection header say, and closes it when the client stays silent longer than
// the idle time or sends a request that cannot be read safely. It deletes itself once the
// connection is closed.
class HttpConnection final : public QObject
{
    Q_OBJECT
public:
    // Takes the socket over; the settings and the handler must outlive the connection.
    HttpConnection(QTcpSocket *socket, const HttpServerSettings &settings,
                   const HttpHandler &handler, QObject *parent = nullptr);

    // Writes the answer, lets the client read it while what it still sends is read and dropped,
    // then closes the socket and deletes it. Closing at once on unread data would reset the
    // connection under the client before it read the answer.
    static void refuseAndClose(QTcpSocket *socket, const HttpResponse &answer);

private:
    void readRequests();
    QCoro::Task<> serve(HttpRequest request);
    void finish(const HttpResponse &response, bool headOnly, bool keepOpen, int minorVersion);
    void closeIdle();
    void refuse(int status, const QString &message);

    QTcpSocket *m_socket;
    const HttpServerSettings &m_settings;
    HttpRequestParser m_parser;
    const HttpHandler &m_handler;
    const QString m_clientAddress;
    QByteArray m_buffer;
    // Fires at the latest when the connection may have been quiet for the idle time.
    QTimer m_idleTimer;
    // Since the last answer (or the connection's start).
    QElapsedTimer m_quietSince;
    bool m_busy = false;
};
