// The offline post queue: one append to a full queue in a real preference store, and the
// replay of 500 queued events against a running backend (root and key from
// TRABBET_SUPABASE_URL and TRABBET_SUPABASE_ANON_KEY, as `scripts/backend start` prints them)
// by a driver signed in with TRABBET_BENCH_ACCOUNT ("organisation phone credential", a driver's
// line of the backend's demo-logins.txt).
#include "core/app/app_root.h"
#include "core/app/smoke_check.h"
#include "core/offline/pending_post_queue.h"
#include "core/platform/clock.h"
#include "core/platform/sqlite_preference_store.h"
#include "services/queued/queued_data_sender.h"
#include "services/rest/supabase_endpoint.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Times the two ends of the post queue's life: writing one more entry when it is full, and
// emptying it to a server. Both benchmarks fill the queue with the same kind of event and keep it
// in an SQLite file inside a temporary directory. The append works offline on a bare queue; the
// replay goes through a whole AppRoot, which must hold a session before the queue is flushed.
constexpr int queueSize = PendingPostQueue::maxEntries;

// The number goes into the terminal name, so entries within one fill all differ.
QJsonObject eventPayload(int n, const SmokeCheck::Account &driver)
{
    return {
        {u"driverId"_s, driver.phone},        {u"companyId"_s, driver.companyId},
        {u"eventType"_s, u"📥 АВТО В'ЇЗД"_s},  {u"terminalName"_s, u"Bench Terminal %1"_s.arg(n)},
        {u"coordinates"_s, u"51.95, 4.05"_s}, {u"addressGps"_s, u"Platform Crowdsourced Point"_s}};
}

const SmokeCheck::Account offlineDriver{u"benchmark"_s, u"31600000000"_s, {}};

void fill(PendingPostQueue &queue, int count, const SmokeCheck::Account &driver = offlineDriver)
{
    for (int n = 0; n < count; ++n)
        queue.enqueue(u"logTerminalEvent"_s, eventPayload(n, driver));
}

void appendToFullQueue(benchmark::State &state)
{
    // Declared before the store so that it is destroyed after it: the directory is removed only
    // once the store is gone.
    QTemporaryDir dir;
    SqlitePreferenceStore prefs(dir.filePath(u"prefs.sqlite"_s));
    SystemClock clock;
    PendingPostQueue queue(prefs, clock);
    fill(queue, queueSize);
    // Numbering goes on where fill stopped, so no timed entry repeats an earlier one. The timed
    // part includes building the payload.
    int n = queueSize;
    for (auto _ : state)
        queue.enqueue(u"logTerminalEvent"_s, eventPayload(n++, offlineDriver));
    state.counters["entries"] = queue.count();
}
BENCHMARK(appendToFullQueue)->Unit(benchmark::kMillisecond);

void replay500Entries(benchmark::State &state)
{
    const QString root = qEnvironmentVariable("TRABBET_SUPABASE_URL");
    const QString key = qEnvironmentVariable("TRABBET_SUPABASE_ANON_KEY");
    const SmokeCheck::Account driver
        = SmokeCheck::accountFromText(qEnvironmentVariable("TRABBET_BENCH_ACCOUNT"));
    if (root.isEmpty() || key.isEmpty() || driver.credential.isEmpty()) {
        state.SkipWithError("no backend: eval \"$(scripts/backend start)\" and set "
                            "TRABBET_BENCH_ACCOUNT first");
        return;
    }
    QTemporaryDir dir;
    BuildSettings settings;
    settings.supabaseUrl = root;
    settings.supabaseAnonKey = key;
    AppRoot app(
        {.settings = settings,
         .preferences = std::make_unique<SqlitePreferenceStore>(dir.filePath(u"prefs.sqlite"_s))});
    QueuedDataSender &sender = app.dataSender();
    // valueOr turns a failed call into an empty user, the same as a refused login. Either one, or
    // a user map that yields no session, ends in the skip below.
    const std::optional<AccountsBackend::UserMap> user
        = QCoro::waitFor(sender.verifyLogin(driver.companyId, driver.credential, driver.phone))
              .valueOr(std::nullopt);
    const std::optional<SessionToken> session
        = user ? SessionToken::fromUserMap(*user) : std::nullopt;
    if (!session) {
        state.SkipWithError("the backend refused the driver's sign-in");
        return;
    }
    app.endpoint().setSessionToken(*session);
    for (auto _ : state) {
        state.PauseTiming();
        // Refilling happens with the timer paused, so only the flush is measured. The events carry
        // the signed-in driver's phone and company, not those of offlineDriver.
        fill(sender.queue(), queueSize, driver);
        state.ResumeTiming();
        // waitFor runs an event loop until the task ends, which network replies need in order to
        // arrive.
        QCoro::waitFor(sender.flushPending());
        // Entries left behind mean that less than a full queue was sent, so the time would not be
        // comparable.
        if (sender.queue().count() != 0)
            state.SkipWithError("the replay stopped before the end");
    }
}
// A fixed count keeps the library from choosing its own, since every iteration posts a full queue
// to a real backend: three rounds of 500 are 1,500 events.
BENCHMARK(replay500Entries)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
