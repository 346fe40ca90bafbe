#include "http_server.h"

#include "http_capacity.h"
#include "server_logging.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Refusals that wait for their client to read the answer, at once; beyond them a refusal is
// answered and closed on the spot.
constexpr int maxDraining = 64;
constexpr std::chrono::milliseconds acceptPause{200};
// Connects the kernel queues until they are accepted (it lowers this to net.core.somaxconn).
// With Qt's 50, a burst of new clients beyond them has its connects dropped, and each waits a
// second or more for its connect to be sent again, even when the server has room for it.
constexpr int acceptQueue = 4096;

// The client's address; an IPv4 client reached over a dual-stack socket counts under its IPv4
// address.
QHostAddress peerAddress(qintptr descriptor)
{
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&peer), &size) != 0)
        return {};
    const QHostAddress address(reinterpret_cast<const sockaddr *>(&peer));
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4) : address;
}

// Writes the answer and closes at once: what the client sent so far is read first, so that
// closing resets the connection only if the client sends more before it reads the answer.
void answerAndClose(qintptr descriptor, const QByteArray &answer)
{
    const int socket = int(descriptor);
    char dropped[4096];
    while (::recv(socket, dropped, sizeof dropped, MSG_DONTWAIT) > 0)
        continue;
    ::send(socket, answer.constData(), std::size_t(answer.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}

} // namespace

HttpServer::HttpServer(HttpServerSettings settings, HttpCapacity &capacity, QList<HttpLoop *> loops,
                       QObject *parent)
    : QTcpServer(parent)
    , m_settings(std::move(settings))
    , m_capacity(capacity)
    , m_loops(std::move(loops))
{
    // A failed accept leaves the connection waiting in the queue; trying again at once would
    // spin. Pause, then go on.
    connect(this, &QTcpServer::acceptError, this, &HttpServer::pauseAfterAcceptError);
}

quint16 HttpServer::listenOn(const QHostAddress &address, quint16 port)
{
    setListenBacklogSize(acceptQueue);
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
    // Only this thread admits connections, so the counts cannot pass the limits between the
    // check and the handover.
    const QHostAddress client = peerAddress(descriptor);
    switch (m_capacity.admit(client)) {
    case HttpCapacity::Admission::Admitted:
        leastBusyLoop()->adopt(descriptor, client);
        return;
    case HttpCapacity::Admission::ServerFull:
        qCWarning(lcServer).noquote() << "[Server] connection limit reached; refusing connections";
        refuse(descriptor, QStringLiteral("Too many connections"));
        return;
    case HttpCapacity::Admission::AddressFull:
        qCWarning(lcServer).noquote()
            << "[Server] connection limit of one address reached; refusing its connections";
        refuse(descriptor, QStringLiteral("Too many connections from this address"));
        return;
    }
}

void HttpServer::refuse(qintptr descriptor, const QString &message)
{
    const HttpResponse answer = refusalAnswer(m_settings, 503, message);
    if (m_refusing >= maxDraining) {
        answerAndClose(descriptor, HttpConnection::closingAnswer(answer));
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
    HttpConnection::refuseAndClose(socket, answer);
}

void HttpServer::pauseAfterAcceptError()
{
    qCWarning(lcServer).noquote() << "[Server] cannot accept a connection:" << errorString();
    pauseAccepting();
    QTimer::singleShot(acceptPause, this, &HttpServer::resumeAccepting);
}
