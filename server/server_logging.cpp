/*
 * Stands in front of the previous message handler and holds back lines repeated within ten
 * seconds. Lines are told apart by their text alone, and one mutex guards the shared table for all
 * threads.
 */
#include "server_logging.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>

using namespace Qt::StringLiterals;

// Request lines are debug messages, off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcServer, "trabbet.server", QtInfoMsg)

namespace {

constexpr qint64 repeatWindowMs = 10000;
constexpr qsizetype maxRememberedLines = 256;

struct Printed
{
    qint64 at = 0;
    int heldBack = 0;
};

// A message handler has no object to live in: its state is this file's.
struct ThrottleState
{
    QMutex mutex;
    QElapsedTimer clock;
    QHash<QString, Printed> lines;
    QtMessageHandler next = nullptr;
};

ThrottleState throttle;

void printThrottled(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QString text = message;
    {
        const QMutexLocker locker(&throttle.mutex);
        const qint64 now = throttle.clock.elapsed();
        const auto seen = throttle.lines.find(message);
        // The window counts from the last print, and held-back repeats do not extend it: printed
        // at 0 s, held at 3 s and 9 s, the line prints at 10 s with "(2 more times before)".
        if (seen != throttle.lines.end() && now - seen->at < repeatWindowMs) {
            ++seen->heldBack;
            return;
        }
        if (seen != throttle.lines.end() && seen->heldBack > 0)
            text += u" (%1 more times before)"_s.arg(seen->heldBack);
        // Emptying the table bounds its memory. This line's count is already in its text, but the
        // counts of others are lost.
        if (throttle.lines.size() >= maxRememberedLines)
            throttle.lines.clear();
        throttle.lines.insert(message, {now, 0});
    }
    // Called after the lock is released: a handler that logs something itself would otherwise
    // block on the mutex.
    throttle.next(type, context, text);
}

} // namespace

void installThrottledLogging()
{
    throttle.clock.start();
    throttle.next = qInstallMessageHandler(printThrottled);
}
