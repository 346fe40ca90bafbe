#pragma once

#include "http_connection.h"

#include <QObject>

#include <atomic>

// The client connections that one event loop serves: each connection handed over is served on
// the thread the loop object belongs to, by an HttpConnection with the loop's handler, and
// counted until it closes.
class HttpLoop final : public QObject
{
    Q_OBJECT
public:
    HttpLoop(HttpServerSettings settings, HttpHandler handler, QObject *parent = nullptr);
    // Closes the connections still open.
    ~HttpLoop() override;

    // Serves an accepted connection; may be called on any thread.
    void adopt(qintptr descriptor);
    // The connections adopted and not closed yet.
    [[nodiscard]] int openConnections() const;

private:
    void serve(qintptr descriptor);

    HttpServerSettings m_settings;
    HttpHandler m_handler;
    std::atomic<int> m_open{0};
};
