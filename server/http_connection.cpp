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
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(readBufferBytes);
    // Answers go out at once rather than waiting to be merged with later writes.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequests);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &HttpConnection::closeIfIdle);
    m_quietSince = m_services.clock.now();
    m_idleTimer.start(idleLimit());
    readRequests();
}

HttpConnection::~HttpConnection()
{
    m_services.capacity.releaseRequestBytes(m_unfinishedBytes);
}

void HttpConnection::readRequests()
{
    if (m_busy)
        return;
    const QByteArray received = m_socket->readAll();
    if (!m_services.capacity.holdRequestBytes(received.size())) {
        refuse(503, u"The server is receiving too many requests at once"_s);
        return;
    }
    m_unfinishedBytes += received.size();
    m_buffer += received;
    if (m_buffer.isEmpty())
        return;
    switch (m_parser.parse(m_buffer)) {
    case HttpRequestParser::Progress::NeedMore:
        if (m_parser.takeContinueRequest())
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        return;
    case HttpRequestParser::Progress::Refused:
        refuse(m_parser.refusal().status, m_parser.refusal().message);
        return;
    case HttpRequestParser::Progress::Complete:
        break;
    }
    m_busy = true;
    releaseFinishedRequestBytes();
    HttpRequest request = m_parser.takeRequest();
    request.clientAddress = m_clientAddress;
    serve(std::move(request));
}

QCoro::Task<> HttpConnection::serve(HttpRequest request)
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
    m_busy = false;
    m_quietSince = m_services.clock.now();
    // A request the client sent before this answer waits in the buffers; read it on the next
    // turn, so that many of them cannot nest answers on the stack.
    if (!m_buffer.isEmpty() || m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::readRequests, Qt::QueuedConnection);
}

// The timer is not moved at every request (two timer registrations each time, on the hot path):
// when it fires, it looks at how long the connection has really been quiet.
void HttpConnection::closeIfIdle()
{
    // Refused and closing already.
    if (!m_socket)
        return;
    if (m_busy) {
        m_idleTimer.start(idleLimit());
        return;
    }
    const std::chrono::milliseconds limit = idleLimit();
    const std::chrono::milliseconds quiet = m_services.clock.now() - m_quietSince;
    if (quiet < limit) {
        m_idleTimer.start(limit - quiet);
        return;
    }
    // A request begun but not finished in time is told so; an idle connection just closes.
    if (m_parser.isMidRequest() || !m_buffer.isEmpty())
        refuse(408, u"The request did not arrive in time"_s);
    else
        m_socket->disconnectFromHost();
}

std::chrono::milliseconds HttpConnection::idleLimit() const
{
    return m_services.capacity.isCrowded()
        ? std::min(m_settings.idleTimeout, m_settings.crowdedIdleTimeout)
        : m_settings.idleTimeout;
}

void HttpConnection::releaseFinishedRequestBytes()
{
    // What is left in the buffer belongs to the requests that follow.
    m_services.capacity.releaseRequestBytes(m_unfinishedBytes - m_buffer.size());
    m_unfinishedBytes = m_buffer.size();
}

void HttpConnection::refuse(int status, const QString &message)
{
    m_idleTimer.stop();
    m_busy = true;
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
    socket->write(serialized(answer, false, false, 1));
    socket->flush();
    socket->readAll();
    QTimer::singleShot(drainTime, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}
