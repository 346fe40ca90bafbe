#pragma once

#include <QObject>

#include <atomic>
#include <chrono>

// The time the server goes by: whether a token has expired, what time a sign-in writes into its
// token, and when the next purge is due. It is the system's time, moved forward only by the
// driver of a test run (ClockControl, which exists only under the test-only --test-clock
// switch); the server's components receive it read-only.
class ServerClock final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Unix time; safe to read on any thread.
    [[nodiscard]] std::chrono::milliseconds now() const;
    [[nodiscard]] qint64 nowSeconds() const;

    // Moves the clock forward by the step; a step that is not forward changes nothing.
    void advance(std::chrono::seconds step);

Q_SIGNALS:
    // The clock jumped forward: what keeps time by it looks at once whether something fell due,
    // before advance() returns.
    void advanced();

private:
    std::atomic<qint64> m_aheadMs{0};
};
