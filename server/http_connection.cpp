#include "http_connection.h"

#include "http_capacity.h"
#include "server_clock.h"

#include <QPointer>
#include <QTcpSocket>

#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {

// How long a refused client gets to read its answer before the socket closes.
constexpr std::chrono::seconds drainTime{2};
// Socket data held while a request is being answered; beyond it the client waits (TCP flow
// control) instead of filling the server's memory.
constexpr qint64 readBufferBytes = 256 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return status < 400 ? "OK" : "Error";
    }
}

// Status line, headers and (unless only the head is asked for) the body, as one write.
QByteArray serialized(const HttpResponse &response, bool headOnly, bool keepOpen, int minorVersion)
{
    QByteArray out;
    out.reserve(256 + (headOnly ? 0 : response.body.size()));
    out += "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
        + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // A 204 carries no body and, by the protocol, no length either.
    if (response.status != 204)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (!keepOpen)
        out += "Connection: close\r\n";
    else if (minorVersion == 0)
        out += "Connection: keep-alive\r\n";
    out += "\r\n";
    if (!headOnly)
        out += response.body;
    return out;
}

} // namespace

HttpResponse refusalAnswer(const HttpServerSettings &settings, int status, const QString &message)
{
    HttpResponse answer = settings.refusal(status, message);
    if (status == 503)
        answer.setHeader("Retry-After", "1");
    return answer;
}

HttpConnection::HttpConnection(QTcpSocket *socket, const QHostAddress &client,
                               const HttpServerSettings &settings, HttpServices services,
                               const HttpHandler &handler, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_settings(settings)
    , m_services(services)
    , m_parser(settings.limits)
    , m_handler(handler)
    , m_clientAddress(client.toString())
    , m_held(services.capacity.hold())
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(readBufferBytes);
    // Answers go out at once rather than waiting to be merged with later writes.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequests);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &HttpConnection::closeIfOverdue);
    enter(Phase::idle);
    readRequests();
}

void HttpConnection::readRequests()
{
    if (m_phase == Phase::busy)
        return;
    const QByteArray received = m_socket->readAll();
    if (!m_held.grow(received.size())) {
        refuse(503, u"The server is receiving too many requests at once"_s);
        return;
    }
    m_buffer += received;
    if (m_buffer.isEmpty())
        return;
    if (m_phase == Phase::idle)
        enter(Phase::head);
    switch (m_parser.parse(m_buffer)) {
    case HttpRequestParser::Progress::NeedMore:
        if (m_phase == Phase::head && m_parser.isMidRequest())
            enter(Phase::body);
        if (m_parser.takeContinueRequest())
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        return;
    case HttpRequestParser::Progress::Refused:
        refuse(m_parser.refusal().status, m_parser.refusal().message);
        return;
    case HttpRequestParser::Progress::Complete:
        break;
    }
    enter(Phase::busy);
    HttpRequest request = m_parser.takeRequest();
    request.clientAddress = m_clientAddress;
    // What is left in the buffer belongs to the requests that follow.
    serve(std::move(request), m_held.split(m_held.bytes() - m_buffer.size()));
}

QCoro::Task<> HttpConnection::serve(HttpRequest request, [[maybe_unused]] HttpCapacity::Hold held)
{
    // The answer is computed even when the client goes away meanwhile; it is written only if
    // the connection is still there.
    const QPointer<HttpConnection> self(this);
    const bool headOnly = request.method == HttpMethod::Head;
    const bool keepOpen = request.keepsConnection();
    const int minorVersion = request.minorVersion;
    auto answer = m_handler(std::move(request));
    const HttpResponse response = co_await answer;
    if (self)
        finish(response, headOnly, keepOpen, minorVersion);
}

void HttpConnection::finish(const HttpResponse &response, bool headOnly, bool keepOpen,
                            int minorVersion)
{
    m_socket->write(serialized(response, headOnly, keepOpen, minorVersion));
    // Sent now rather than on the next turn of the event loop.
    m_socket->flush();
    if (!keepOpen) {
        m_socket->disconnectFromHost();
        return;
    }
    enter(Phase::idle);
    // A request the client sent before this answer waits in the buffers; read it on the next
    // turn, so that many of them cannot nest answers on the stack.
    if (!m_buffer.isEmpty() || m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::readRequests, Qt::QueuedConnection);
}

void HttpConnection::enter(Phase phase)
{
    m_phase = phase;
    m_phaseSince = m_services.clock.now();
    // The timer is not moved at every phase (two timer registrations each time, on the hot
    // path): only when this phase ends sooner than it would fire. When it fires, it looks at
    // how long the phase has really lasted.
    const auto limit = limitOf(phase);
    if (limit && (!m_deadline.isActive() || m_deadlineAt > m_phaseSince + *limit))
        startDeadline(*limit);
}

void HttpConnection::startDeadline(std::chrono::milliseconds after)
{
    m_deadlineAt = m_services.clock.now() + after;
    m_deadline.start(after);
}

std::optional<std::chrono::milliseconds> HttpConnection::limitOf(Phase phase) const
{
    switch (phase) {
    case Phase::idle:
        return m_services.capacity.isCrowded()
            ? std::min(m_settings.idleTimeout, m_settings.crowdedIdleTimeout)
            : m_settings.idleTimeout;
    case Phase::head:
        return m_settings.headTimeout;
    case Phase::body:
        return m_settings.bodyTimeout;
    case Phase::busy:
        return std::nullopt;
    }
    return std::nullopt;
}

void HttpConnection::closeIfOverdue()
{
    // Refused and closing already.
    if (!m_socket)
        return;
    const auto limit = limitOf(m_phase);
    if (!limit) {
        startDeadline(m_settings.idleTimeout);
        return;
    }
    const std::chrono::milliseconds lasted = m_services.clock.now() - m_phaseSince;
    if (lasted < *limit) {
        startDeadline(*limit - lasted);
        return;
    }
    // A request begun but not finished in time is told so; an idle connection just closes.
    if (m_phase == Phase::idle)
        m_socket->disconnectFromHost();
    else
        refuse(408, u"The request did not arrive in time"_s);
}

void HttpConnection::refuse(int status, const QString &message)
{
    m_deadline.stop();
    m_phase = Phase::busy;
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->setParent(nullptr);
    refuseAndClose(m_socket, refusalAnswer(m_settings, status, message));
    m_socket = nullptr;
    deleteLater();
}

void HttpConnection::refuseAndClose(QTcpSocket *socket, const HttpResponse &answer)
{
    socket->setReadBufferSize(0);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Once the answer is out, the client hears the end of the stream at once, while the rest
    // of what it sends is still read and dropped.
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    });
    socket->write(closingAnswer(answer));
    socket->flush();
    socket->readAll();
    QTimer::singleShot(drainTime, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

QByteArray HttpConnection::closingAnswer(const HttpResponse &answer)
{
    return serialized(answer, false, false, 1);
}
