#include "http_loop.h"

#include <QTcpSocket>

#include <unistd.h>

HttpLoop::HttpLoop(HttpServerSettings settings, HttpHandler handler, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_handler(std::move(handler))
{
}

HttpLoop::~HttpLoop()
{
    // The connections go while the settings and the handler they use are still there.
    const QObjectList connections = children();
    qDeleteAll(connections);
}

void HttpLoop::adopt(qintptr descriptor)
{
    // Counted at once, so that the acceptor sees it before the next connection arrives.
    m_open.fetch_add(1, std::memory_order_relaxed);
    QMetaObject::invokeMethod(this, [this, descriptor] { serve(descriptor); });
}

int HttpLoop::openConnections() const
{
    return m_open.load(std::memory_order_relaxed);
}

void HttpLoop::serve(qintptr descriptor)
{
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        m_open.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    auto *connection = new HttpConnection(socket, m_settings, m_handler, this);
    connect(connection, &QObject::destroyed, this,
            [this] { m_open.fetch_sub(1, std::memory_order_relaxed); });
}
