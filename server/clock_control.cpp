#include "clock_control.h"

#include "http_capacity.h"
#include "http_loop.h"
#include "server_clock.h"

#include <cstdio>

#include <unistd.h>

ClockControl::ClockControl(ServerClock &clock, const HttpCapacity &capacity,
                           QList<HttpLoop *> loops, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_capacity(capacity)
    , m_loops(std::move(loops))
    , m_input(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_input, &QSocketNotifier::activated, this, &ClockControl::readInput);
}

void ClockControl::readInput()
{
    char buffer[256];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        // The driver is gone: nobody moves the clock any more.
        m_input.setEnabled(false);
        return;
    }
    m_received.append(buffer, count);
    for (qsizetype end = m_received.indexOf('\n'); end >= 0; end = m_received.indexOf('\n')) {
        const QByteArray reply = answer(m_received.left(end).trimmed()) + '\n';
        m_received.remove(0, end + 1);
        std::fputs(reply.constData(), stdout);
        std::fflush(stdout);
    }
}

QByteArray ClockControl::answer(const QByteArray &command)
{
    const QList<QByteArray> words = command.simplified().split(' ');
    if (words == QList<QByteArray>{"held"})
        return heldBytes();
    bool isNumber = false;
    const qint64 seconds = words.value(1).toLongLong(&isNumber);
    if (words.size() != 2 || words.first() != "advance" || !isNumber)
        return "refused: expected \"advance SECONDS\" or \"held\"";
    if (seconds <= 0)
        return "refused: the clock only moves forward";
    m_clock.advance(std::chrono::seconds(seconds));
    // What the move made due was queued to the loops' threads.
    awaitEveryLoop();
    return "clock " + QByteArray::number(m_clock.nowSeconds());
}

QByteArray ClockControl::heldBytes()
{
    // Counted first: a loop that has counted a request's bytes may still be reading it, and its
    // turn ends only once it has.
    const qint64 held = m_capacity.heldRequestBytes();
    awaitEveryLoop();
    return "held " + QByteArray::number(held);
}

void ClockControl::awaitEveryLoop()
{
    for (HttpLoop *loop : std::as_const(m_loops))
        loop->awaitTurn();
}
