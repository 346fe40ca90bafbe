#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

class ServerClock;

// How the driver of a test run moves the server's clock: it writes "advance SECONDS" lines to the
// server's standard input, and each is answered on standard output once the clock has moved and
// what fell due has started, with "clock UNIX-SECONDS" (the clock's time after the move) or
// "refused: REASON". Made only under the
// test-only --test-clock switch, so that a server started any other way keeps the system's time
// and nothing that reaches it can move its clock.
class ClockControl final : public QObject
{
    Q_OBJECT
public:
    explicit ClockControl(ServerClock &clock, QObject *parent = nullptr);

private:
    void readInput();
    [[nodiscard]] QByteArray answer(const QByteArray &command);

    ServerClock &m_clock;
    QSocketNotifier m_input;
    QByteArray m_received;
};
