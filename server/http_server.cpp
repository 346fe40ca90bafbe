#include "http_server.h"

#include "server_logging.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Refusals under way at once; beyond them a connection is closed without an answer.
constexpr int maxRefusing = 64;
constexpr std::chrono::milliseconds acceptPause{200};

} // namespace

HttpServer::HttpServer(HttpServerSettings settings, HttpHandler handler, QObject *parent)
    : QTcpServer(parent)
    , m_settings(std::move(settings))
    , m_handler(std::move(handler))
{
    // A failed accept leaves the connection waiting in the queue; trying again at once would
    // spin. Pause, then go on.
    connect(this, &QTcpServer::acceptError, this, &HttpServer::pauseAfterAcceptError);
}

quint16 HttpServer::listenOn(const QHostAddress &address, quint16 port)
{
    if (!listen(address, port)) {
        qCCritical(lcServer).noquote() << "[Server] cannot listen:" << errorString();
        return 0;
    }
    return serverPort();
}

int HttpServer::connectionCapacity(int reserve)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    const rlim_t available = limit.rlim_cur > rlim_t(reserve) ? limit.rlim_cur - reserve : 1;
    return int(std::min<rlim_t>(available, rlim_t(std::numeric_limits<int>::max())));
}

void HttpServer::incomingConnection(qintptr descriptor)
{
    if (m_open >= m_settings.maxConnections) {
        refuse(descriptor);
        return;
    }
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    auto *connection = new HttpConnection(socket, m_settings, m_handler, this);
    ++m_open;
    connect(connection, &QObject::destroyed, this, [this] { --m_open; });
}

void HttpServer::refuse(qintptr descriptor)
{
    qCWarning(lcServer).noquote() << "[Server] connection limit reached; refusing connections";
    if (m_refusing >= maxRefusing) {
        ::close(int(descriptor));
        return;
    }
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    ++m_refusing;
    connect(socket, &QObject::destroyed, this, [this] { --m_refusing; });
    HttpResponse busy = m_settings.refusal(503, QStringLiteral("Too many connections"));
    busy.setHeader("Retry-After", "1");
    HttpConnection::refuseAndClose(socket, busy);
}

void HttpServer::pauseAfterAcceptError()
{
    qCWarning(lcServer).noquote() << "[Server] cannot accept a connection:" << errorString();
    pauseAccepting();
    QTimer::singleShot(acceptPause, this, &HttpServer::resumeAccepting);
}
