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

HttpServer::HttpServer(HttpServerSettings settings, QList<HttpLoop *> loops, QObject *parent)
    : QTcpServer(parent)
    , m_settings(std::move(settings))
    , m_loops(std::move(loops))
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

HttpLoop *HttpServer::leastBusyLoop()
{
    HttpLoop *chosen = nullptr;
    for (qsizetype i = 0; i < m_loops.size(); ++i) {
        HttpLoop *const loop = m_loops.at((m_nextLoop + i) % m_loops.size());
        if (!chosen || loop->openConnections() < chosen->openConnections())
            chosen = loop;
    }
    m_nextLoop = (m_nextLoop + 1) % m_loops.size();
    return chosen;
}

void HttpServer::incomingConnection(qintptr descriptor)
{
    // Only this thread adds connections, so the count cannot pass the cap between the check
    // and the handover.
    int open = 0;
    for (const HttpLoop *loop : std::as_const(m_loops))
        open += loop->openConnections();
    if (open >= m_settings.maxConnections) {
        refuse(descriptor);
        return;
    }
    leastBusyLoop()->adopt(descriptor);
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
