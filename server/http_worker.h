#pragma once

#include "http_loop.h"

#include <QSemaphore>
#include <QThread>

#include <functional>

// An event loop of the server on a thread of its own. What answers its requests is made on
// that thread when it starts and destroyed there when it ends, so that everything behind it
// (database connections, timers, sockets) belongs to this loop alone and needs no locking.
class HttpWorker final : public QThread
{
    Q_OBJECT
public:
    // Makes the handler on the worker's thread; the objects behind it are children of the
    // owner, which lives on that thread until the loop ends.
    using HandlerFactory = std::function<HttpHandler(QObject *owner)>;

    // Starts the thread; returns once its loop takes connections.
    HttpWorker(HttpServerSettings settings, HttpServices services, HandlerFactory makeHandler,
               QObject *parent = nullptr);
    // Ends the loop and waits for the thread.
    ~HttpWorker() override;

    // The loop the acceptor hands connections to, while the thread runs.
    [[nodiscard]] HttpLoop *loop() const { return m_loop; }

protected:
    void run() override;

private:
    HttpServerSettings m_settings;
    HttpServices m_services;
    HandlerFactory m_makeHandler;
    HttpLoop *m_loop = nullptr;
    QSemaphore m_started;
};
