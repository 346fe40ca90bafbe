#pragma once

#include "http_connection.h"

#include <QHostAddress>
#include <QList>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

// The client connections that one event loop serves: each connection handed over is served on
// the thread the loop object belongs to, by an HttpConnection with the loop's handler, and
// counted until it closes.
class HttpLoop final : public QObject
{
    Q_OBJECT
public:
    // Closes idle connections at once when the server grows crowded or the clock moves on.
    HttpLoop(HttpServerSettings settings, HttpServices services, HttpHandler handler,
             QObject *parent = nullptr);
    // Closes the connections still open.
    ~HttpLoop() override;

    // Serves a connection accepted from the client's address, admitted by the capacity, which
    // is told when it closes; may be called on any thread.
    void adopt(qintptr descriptor, const QHostAddress &client);
    // The connections adopted and not closed yet.
    [[nodiscard]] int openConnections() const;
    // Returns once the loop has finished what it was handling, and what was queued to it
    // before, when called (from another thread: it blocks until the loop takes its next turn).
    void awaitTurn();

Q_SIGNALS:
    // Connections were adopted from another thread; they are served in the loop's own.
    void adopted();
    // Another thread waits for the loop's next turn.
    void turnAsked();

private:
    struct Adopted
    {
        qintptr descriptor;
        QHostAddress client;
    };

    void serveAdopted();
    void takeTurn();
    void serve(qintptr descriptor, const QHostAddress &client);
    void closeIdleConnections();

    HttpServerSettings m_settings;
    HttpServices m_services;
    HttpHandler m_handler;
    std::atomic<int> m_open{0};
    // Handed over under a standard mutex, which the thread sanitizer sees, where a functor posted
    // to the loop would pass through Qt's own locks, which it does not.
    std::mutex m_adoptedMutex;
    QList<Adopted> m_adopted;
    // The turns asked for and taken, counted under a standard mutex for the same reason: a
    // blocking queued call would wait on Qt's locks, and a functor posted per call would be
    // made on one thread and run and freed on the other without a lock the sanitizer sees.
    std::mutex m_turnMutex;
    std::condition_variable m_turnTaken;
    quint64 m_turnsAsked = 0;
    quint64 m_turnsTaken = 0;
};
