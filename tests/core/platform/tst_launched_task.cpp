#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Marks when the frame that holds it is unwound.
struct LaunchFrameLocal
{
    bool *destroyed;
    ~LaunchFrameLocal() { *destroyed = true; }
};

class LaunchScreen : public QObject
{
public:
    explicit LaunchScreen(Clock &clock)
        : m_clock(clock)
    {
    }

    LaunchedTask waitThenCount(bool *localDestroyed)
    {
        const LaunchFrameLocal local{localDestroyed};
        ++started;
        Guarded<> pause = m_clock.sleep(1s);
        co_await pause;
        ++finished;
    }

    int started = 0;
    int finished = 0;

private:
    Clock &m_clock;
};

LaunchedTask countAfterPause(QObject * /*owner*/, Clock &clock, int *finished)
{
    Guarded<> pause = clock.sleep(1s);
    co_await pause;
    ++*finished;
}

} // namespace

class TestLaunchedTask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsToTheEndWhileTheOwnerLives()
    {
        VirtualClock clock;
        LaunchScreen screen(clock);
        bool unwound = false;
        launch(screen.waitThenCount(&unwound));
        QCOMPARE(screen.started, 1);
        QCOMPARE(screen.finished, 0);
        clock.advance(1s);
        QCOMPARE(screen.finished, 1);
        QVERIFY(unwound);
    }

    void stopsAtItsNextResumptionOnceTheOwnerIsGone()
    {
        VirtualClock clock;
        auto screen = std::make_unique<LaunchScreen>(clock);
        bool unwound = false;
        launch(screen->waitThenCount(&unwound));
        QCOMPARE(screen->started, 1);
        screen.reset();
        QVERIFY(!unwound); // still waiting on the pause
        clock.advance(1s);
        QVERIFY(unwound); // the pause ended: the body stopped instead of touching the screen
    }

    void aTaskNeverLaunchedNeverRuns()
    {
        VirtualClock clock;
        LaunchScreen screen(clock);
        bool unwound = false;
        {
            LaunchedTask made = screen.waitThenCount(&unwound);
        }
        QCOMPARE(screen.started, 0);
        QVERIFY(!unwound); // the body never began, so its locals never existed
    }

    void aFreeCoroutineBelongsToItsFirstArgument()
    {
        VirtualClock clock;
        int finished = 0;
        auto owner = std::make_unique<QObject>();
        launch(countAfterPause(owner.get(), clock, &finished));
        clock.advance(1s);
        QCOMPARE(finished, 1);

        launch(countAfterPause(owner.get(), clock, &finished));
        owner.reset();
        clock.advance(1s);
        QCOMPARE(finished, 1);
    }
};

QTEST_GUILESS_MAIN(TestLaunchedTask)
#include "tst_launched_task.moc"
