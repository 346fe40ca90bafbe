#pragma once

#include "http_loop.h"

#include <QHostAddress>
#include <QList>
#include <QTcpServer>

// Accepts HTTP connections and hands each to the event loop serving the fewest, so that
// clients spread over the loops. The capacity counts the connections of all loops together; a
// connection beyond the cap, or beyond its address's own limit, is refused here, on the
// acceptor's own loop.
class HttpServer final : public QTcpServer
{
    Q_OBJECT
public:
    // The capacity and the loops must outlive the server; this thread's own loop may be one of
    // them.
    HttpServer(HttpServerSettings settings, HttpCapacity &capacity, QList<HttpLoop *> loops,
               QObject *parent = nullptr);

    // The port listened on, 0 when listening failed.
    quint16 listenOn(const QHostAddress &address, quint16 port);

    // The most connections the process can hold besides the reserve it keeps for its own
    // files, database connections and refusals; raises the soft descriptor limit to the hard
    // one first.
    [[nodiscard]] static int connectionCapacity(int reserve);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    [[nodiscard]] HttpLoop *leastBusyLoop();
    void refuse(qintptr descriptor, const QString &message);
    void pauseAfterAcceptError();

    HttpServerSettings m_settings;
    HttpCapacity &m_capacity;
    QList<HttpLoop *> m_loops;
    // Where the search for the least busy loop starts: loops equally busy take turns.
    qsizetype m_nextLoop = 0;
    int m_refusing = 0;
};
