#include "http_loop.h"

#include "http_capacity.h"
#include "server_clock.h"

#include <QTcpSocket>

#include <unistd.h>

HttpLoop::HttpLoop(HttpServerSettings settings, HttpServices services, HttpHandler handler,
                   QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_services(services)
    , m_handler(std::move(handler))
{
    connect(&m_services.capacity, &HttpCapacity::becameCrowded, this,
            &HttpLoop::closeIdleConnections);
    connect(&m_services.clock, &ServerClock::advanced, this, &HttpLoop::closeIdleConnections);
    connect(this, &HttpLoop::adopted, this, &HttpLoop::serveAdopted, Qt::QueuedConnection);
    connect(this, &HttpLoop::turnAsked, this, &HttpLoop::takeTurn, Qt::QueuedConnection);
}

HttpLoop::~HttpLoop()
{
    // The connections go while the settings and the handler they use are still there.
    const QObjectList connections = children();
    qDeleteAll(connections);
}

void HttpLoop::adopt(qintptr descriptor, const QHostAddress &client)
{
    // Counted at once, so that the acceptor sees it before the next connection arrives.
    m_open.fetch_add(1, std::memory_order_relaxed);
    {
        const std::lock_guard lock(m_adoptedMutex);
        m_adopted.append({descriptor, client});
    }
    Q_EMIT adopted();
}

void HttpLoop::serveAdopted()
{
    QList<Adopted> waiting;
    {
        const std::lock_guard lock(m_adoptedMutex);
        waiting.swap(m_adopted);
    }
    for (const Adopted &connection : std::as_const(waiting))
        serve(connection.descriptor, connection.client);
}

int HttpLoop::openConnections() const
{
    return m_open.load(std::memory_order_relaxed);
}

void HttpLoop::awaitTurn()
{
    std::unique_lock lock(m_turnMutex);
    // The loop has taken a turn since this call once it has taken as many turns as were asked
    // for up to this one: at least one of them was asked for after this call began.
    const quint64 turn = ++m_turnsAsked;
    lock.unlock();
    Q_EMIT turnAsked();
    lock.lock();
    m_turnTaken.wait(lock, [this, turn] { return m_turnsTaken >= turn; });
}

void HttpLoop::takeTurn()
{
    {
        const std::lock_guard lock(m_turnMutex);
        ++m_turnsTaken;
    }
    m_turnTaken.notify_all();
}

void HttpLoop::serve(qintptr descriptor, const QHostAddress &client)
{
    const auto closed = [this, client] {
        m_open.fetch_sub(1, std::memory_order_relaxed);
        m_services.capacity.release(client);
    };
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        closed();
        return;
    }
    auto *connection = new HttpConnection(socket, client, m_settings, m_services, m_handler, this);
    connect(connection, &QObject::destroyed, this, closed);
}

void HttpLoop::closeIdleConnections()
{
    const QList<HttpConnection *> connections
        = findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly);
    for (HttpConnection *connection : connections)
        connection->closeIfOverdue();
}
