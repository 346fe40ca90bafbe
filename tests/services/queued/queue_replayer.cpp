// Replays the offline queue of a shared preference store against a backend that never answers,
// as a window that is killed in the middle of a replay:
//   queue_replayer <store file>
// prints "replaying" once the first write is on its way, or "busy" and ends when another
// replay holds the queue. As a window killed while a tap's journal row waits for its details:
//   queue_replayer <store file> hold <terminal name>
// holds a row of that terminal, prints "held" and waits.
#include "core/platform/clock.h"
#include "core/platform/sqlite_preference_store.h"
#include "services/queued/queued_data_sender.h"

#include <QCoreApplication>

#include <cstdio>

using namespace std::chrono_literals;

namespace {

class SilentBackend final : public NeutralDataSender
{
public:
    explicit SilentBackend(Clock &clock)
        : m_clock(clock)
    {
    }

    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent) override
    {
        std::puts("replaying");
        std::fflush(stdout);
        co_await m_clock.sleep(1h);
        co_return WriteResult{};
    }

private:
    Clock &m_clock;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool holding = arguments.size() == 4 && arguments.at(2) == u"hold";
    if (arguments.size() != 2 && !holding)
        return 2;
    SqlitePreferenceStore store(arguments.at(1));
    SystemClock clock;
    QueuedDataSender sender(std::make_unique<SilentBackend>(clock), store, clock);
    if (holding) {
        TerminalEvent event;
        event.terminalName = arguments.at(3);
        if (sender.holdTerminalEvent(event).isEmpty())
            return 1;
        std::puts("held");
        std::fflush(stdout);
        return app.exec();
    }
    auto replay = sender.flushPending();
    if (replay.isReady()) {
        std::puts("busy");
        return 1;
    }
    return app.exec();
}
