#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Marks when the frame that holds it is unwound.
struct FrameLocal
{
    bool *destroyed;
    ~FrameLocal() { *destroyed = true; }
};

// A model whose member coroutines nest: a launched reload awaits a guarded fetch, which awaits
// a guarded pause, as a screen's controller awaits its own steps.
class Model : public QObject
{
public:
    explicit Model(Clock &clock)
        : m_clock(clock)
    {
    }

    Guarded<> pause(bool *unwound)
    {
        const FrameLocal local{unwound};
        Guarded<> sleeping = m_clock.sleep(1s);
        co_await sleeping;
        ++pausesEnded;
    }

    Guarded<int> fetch(bool *unwound)
    {
        const FrameLocal local{unwound};
        bool pauseUnwound = false;
        Guarded<> paused = pause(&pauseUnwound);
        co_await paused;
        co_return ++fetched;
    }

    Guarded<int> fetchAtOnce() { co_return 7; }

    LaunchedTask reload(bool *fetchUnwound, bool *reloadUnwound)
    {
        const FrameLocal local{reloadUnwound};
        const int rows = co_await fetch(fetchUnwound);
        shown = rows;
    }

    int pausesEnded = 0;
    int fetched = 0;
    int shown = 0;

private:
    Clock &m_clock;
};

// A screen that awaits a model it does not own.
class Screen : public QObject
{
public:
    LaunchedTask show(Model *model, bool *unwound)
    {
        const FrameLocal local{unwound};
        const int rows = co_await model->fetch(&fetchUnwound);
        shown = rows;
    }

    bool fetchUnwound = false;
    int shown = 0;
};

// A free coroutine that owns nothing awaits a member one: the chain still stops.
QCoro::Task<int> twice(Model *model, bool *unwound)
{
    const int first = co_await model->fetch(unwound);
    co_return 2 * first;
}

LaunchedTask showTwice(QObject * /*owner*/, Model *model, int *shown, bool *unwound)
{
    const FrameLocal local{unwound};
    bool fetchUnwound = false;
    *shown = co_await twice(model, &fetchUnwound);
}

Guarded<int> countedBy(QObject * /*owner*/, Clock &clock, int value)
{
    Guarded<> sleeping = clock.sleep(1s);
    co_await sleeping;
    co_return value;
}

} // namespace

class TestGuarded : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNestedChainRunsToTheEndWhileItsOwnerLives()
    {
        VirtualClock clock;
        Model model(clock);
        bool fetchUnwound = false;
        bool reloadUnwound = false;
        launch(model.reload(&fetchUnwound, &reloadUnwound));
        QCOMPARE(model.shown, 0);
        clock.advance(1s);
        QCOMPARE(model.pausesEnded, 1);
        QCOMPARE(model.shown, 1);
        QVERIFY(fetchUnwound);
        QVERIFY(reloadUnwound);
    }

    // The fault a plain QCoro::Task leaves open: the innermost frame resumes after its owner was
    // freed. Here every frame of the chain unwinds and nothing of the model is touched.
    void theWholeChainUnwindsWhenTheOwnerGoesMidFlight()
    {
        VirtualClock clock;
        auto model = std::make_unique<Model>(clock);
        bool fetchUnwound = false;
        bool reloadUnwound = false;
        launch(model->reload(&fetchUnwound, &reloadUnwound));
        model.reset();
        QVERIFY(!fetchUnwound);
        clock.advance(1s);
        QVERIFY(fetchUnwound);
        QVERIFY(reloadUnwound);
    }

    // A launched root of another owner stops too: the value it waited for never came.
    void aRootAwaitingAnotherOwnersCoroutineStopsWhenThatOwnerGoes()
    {
        VirtualClock clock;
        auto model = std::make_unique<Model>(clock);
        Screen screen;
        bool showUnwound = false;
        launch(screen.show(model.get(), &showUnwound));
        model.reset();
        clock.advance(1s);
        QVERIFY(screen.fetchUnwound);
        QVERIFY(showUnwound);
        QCOMPARE(screen.shown, 0);
    }

    void theRootStopsThroughAFreeCoroutineBetween()
    {
        VirtualClock clock;
        auto model = std::make_unique<Model>(clock);
        QObject owner;
        int shown = -1;
        bool unwound = false;
        launch(showTwice(&owner, model.get(), &shown, &unwound));
        clock.advance(1s);
        QCOMPARE(shown, 2);

        shown = -1;
        unwound = false;
        launch(showTwice(&owner, model.get(), &shown, &unwound));
        model.reset();
        clock.advance(1s);
        QVERIFY(unwound);
        QCOMPARE(shown, -1);
    }

    void aValueReadyAtOnceIsTaken()
    {
        VirtualClock clock;
        Model model(clock);
        QCOMPARE(QCoro::waitFor(model.fetchAtOnce()), 7);
    }

    // Started and left: it finishes on its own and frees its frame (the sanitizer run sees a
    // leak otherwise).
    void aTaskLeftUnawaitedFinishesOnItsOwn()
    {
        VirtualClock clock;
        Model model(clock);
        bool unwound = false;
        {
            const Guarded<> left = model.pause(&unwound);
        }
        QVERIFY(!unwound);
        clock.advance(1s);
        QCOMPARE(model.pausesEnded, 1);
        QVERIFY(unwound);
    }

    void aFreeCoroutineBelongsToItsFirstArgument()
    {
        VirtualClock clock;
        QObject owner;
        Guarded<int> counted = countedBy(&owner, clock, 5);
        clock.advance(1s);
        QCOMPARE(QCoro::waitFor(counted), 5);
    }
};

QTEST_GUILESS_MAIN(TestGuarded)
#include "tst_guarded.moc"
