#pragma once

#include "http_capacity.h"
#include "http_request_parser.h"
#include "http_response.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QTcpSocket;
class ServerClock;

// What answers a request; it may take its time (awaiting the database) while other
// connections are served.
using HttpHandler = std::function<QCoro::Task<HttpResponse>(HttpRequest)>;

struct HttpServerSettings
{
    HttpLimits limits;
    // How long a connection may stay silent between requests.
    std::chrono::milliseconds idleTimeout{30000};
    // The idle time while the server is crowded (HttpCapacity), so that silent clients make
    // room for new ones before the cap is reached.
    std::chrono::milliseconds crowdedIdleTimeout{5000};
    // How long a request's head may take to arrive from its first byte, and its body from the
    // end of the head: a client that trickles its request is answered 408 and cut off.
    std::chrono::milliseconds headTimeout{10000};
    std::chrono::milliseconds bodyTimeout{60000};
    // Connections served at once; further ones are answered 503 and closed. Kept below the
    // descriptor limit, so that accepting never fails for want of descriptors.
    int maxConnections = 1000;
    // Connections from one address at once, so that a few clients cannot take the whole cap;
    // while the server is crowded an address gets fewer (HttpCapacity).
    int maxConnectionsPerAddress = 32;
    // The bytes that requests not yet answered may hold together; a request whose bytes would
    // pass it is answered 503, so that large bodies cannot fill the server's memory.
    qint64 maxUnfinishedRequestBytes = 256 * 1024 * 1024;
    // The answer to a request refused before it reaches the handler, in the service's form.
    std::function<HttpResponse(int status, const QString &message)> refusal;
};

// What the connections of every event loop share.
struct HttpServices
{
    HttpCapacity &capacity;
    // Idle times are measured by it, so that a test run can move them on.
    const ServerClock &clock;
};

// The answer to a request or connection refused with the status; one refused for want of room
// says when to try again.
[[nodiscard]] HttpResponse refusalAnswer(const HttpServerSettings &settings, int status,
                                         const QString &message);

// One client connection: reads its requests one at a time, hands each to the handler and
// writes the answers in order. It keeps the connection open between requests as HTTP/1.1 and
// the client's Connection header say, and closes it when the client stays silent longer than
// the idle time, takes longer than the head or body time to send a request, or sends one that
// cannot be read safely. It deletes itself once the connection is closed.
class HttpConnection final : public QObject
{
    Q_OBJECT
public:
    // Takes the socket over from the client's address; the settings, the services and the
    // handler must outlive the connection.
    HttpConnection(QTcpSocket *socket, const QHostAddress &client,
                   const HttpServerSettings &settings, HttpServices services,
                   const HttpHandler &handler, QObject *parent = nullptr);

    // Closes the connection when it has been silent for the idle time (which is shorter while
    // the server is crowded), or answers 408 when its request is overdue.
    void closeIfOverdue();

    // Writes the answer, lets the client read it while what it still sends is read and dropped,
    // then closes the socket and deletes it. Closing at once on unread data would reset the
    // connection under the client before it read the answer.
    static void refuseAndClose(QTcpSocket *socket, const HttpResponse &answer);
    // The bytes of an answer after which the connection closes.
    [[nodiscard]] static QByteArray closingAnswer(const HttpResponse &answer);

private:
    // What the connection waits for: the next request, the rest of a request's head or body,
    // or the handler's answer.
    enum class Phase { idle, head, body, busy };

    void readRequests();
    // The held bytes of the request count until its answer is written.
    QCoro::Task<> serve(HttpRequest request, HttpCapacity::Hold held);
    void finish(const HttpResponse &response, bool headOnly, bool keepOpen, int minorVersion);
    void refuse(int status, const QString &message);
    void enter(Phase phase);
    void startDeadline(std::chrono::milliseconds after);
    // How long the connection may stay in the phase; none while it is busy.
    [[nodiscard]] std::optional<std::chrono::milliseconds> limitOf(Phase phase) const;

    QTcpSocket *m_socket;
    const HttpServerSettings &m_settings;
    HttpServices m_services;
    HttpRequestParser m_parser;
    const HttpHandler &m_handler;
    const QString m_clientAddress;
    QByteArray m_buffer;
    // The bytes received for requests not yet handed to the handler, held in the capacity.
    HttpCapacity::Hold m_held;
    // Fires at the latest when the phase's time may be up, at m_deadlineAt on the clock.
    QTimer m_deadline;
    std::chrono::milliseconds m_deadlineAt{0};
    Phase m_phase = Phase::idle;
    // The clock's time the phase began.
    std::chrono::milliseconds m_phaseSince{0};
};
