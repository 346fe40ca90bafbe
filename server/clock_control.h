#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>

class HttpCapacity;
class HttpLoop;
class ServerClock;

// How the driver of a test run moves the server's clock: it writes "advance SECONDS" lines to the
// server's standard input, and each is answered on standard output once the clock has moved and
// what fell due has started, with "clock UNIX-SECONDS" (the clock's time after the move) or
// "refused: REASON". Before it moves the clock, the driver may ask whether what it sent has been
// read: "held" is answered "held BYTES", the bytes of the requests read and not answered yet,
// once every loop has finished handling what it had read when asked, so that a request counted
// there has its times taken on the clock as it was. Made only under the test-only --test-clock
// switch, so that a server started any other way keeps the system's time and nothing that
// reaches it can move its clock.
class ClockControl final : public QObject
{
    Q_OBJECT
public:
    ClockControl(ServerClock &clock, const HttpCapacity &capacity, QList<HttpLoop *> loops,
                 QObject *parent = nullptr);

private:
    void readInput();
    [[nodiscard]] QByteArray answer(const QByteArray &command);
    [[nodiscard]] QByteArray heldBytes();
    // Returns once every loop has finished what it was handling, and what was queued to it
    // before, when called.
    void awaitEveryLoop();

    ServerClock &m_clock;
    const HttpCapacity &m_capacity;
    QList<HttpLoop *> m_loops;
    QSocketNotifier m_input;
    QByteArray m_received;
};
