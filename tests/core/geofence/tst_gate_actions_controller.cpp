/*
 * Runs a GateActionsController on a test bed whose virtual clock moves only when a test advances
 * it, so waits of seconds or hours take no real time. A test starts an action as a task, advances
 * the clock past the moment of interest and then reads the slot, the segments or the captured log.
 * The controller is built on an engine, which is built on a position source, which uses the bed's
 * clock; that order is kept on setup and reversed on teardown. RecordingHost stands in for the
 * screen that carries out dispatched actions.
 */
#include "core/geofence/gate_actions_controller.h"
#include "geofence_test_bed.h"
#include "log_capture.h"
#include "plain_task.h"
#include "scripted_position_source.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The driver work screen as the controller sees it: it records the actions it is handed and
// runs each for the time given on the clock.
class RecordingHost final : public QObject, public GateActionHost
{
public:
    explicit RecordingHost(Clock &clock)
        : m_clock(clock)
    {
    }

    // The action is noted before the wait, so the list shows what was started, even if the host
    // goes before the work ends.
    Guarded<> onGateAction(LocationHubAction action) override
    {
        actions.append(action);
        if (workTime > std::chrono::milliseconds(0)) {
            auto work = m_clock.sleep(workTime);
            co_await work;
        }
    }

    QList<LocationHubAction> actions;
    // At zero the action ends without touching the clock, so a test can wait for it directly. With
    // a longer time the clock must be advanced by the test, or the action never ends.
    std::chrono::milliseconds workTime{0};

private:
    // Not owned: the clock has to outlive the host.
    Clock &m_clock;
};

} // namespace

// The gate state of the driver screen in virtual time: the exclusive slot, its watchdog, the
// pause after a manual gate action, the terminal clock and the on-road segments.
class TestGateActionsController : public QObject
{
    Q_OBJECT

    std::unique_ptr<GeofenceTestBed> m_bed;
    std::unique_ptr<ScriptedPositionSource> m_source;
    std::unique_ptr<CorvaneGeofenceService> m_engine;
    std::unique_ptr<GateActionsController> m_gates;

    // Gives work that holds the slot for the given virtual time. The captures live in the function
    // object, not in the coroutine's frame, so they are read before the first suspension; code
    // added after the co_await must not use them unless the function object is still alive then.
    [[nodiscard]] std::function<QCoro::Task<>()> workFor(std::chrono::milliseconds time)
    {
        Clock *const clock = &m_bed->clock;
        return [clock, time]() -> QCoro::Task<> {
            auto wait = clock->sleep(time);
            co_await wait;
        };
    }

private Q_SLOTS:
    // Runs before each test and each data row, so no gate state, cooldown or clock reading carries
    // over.
    void init()
    {
        m_bed = std::make_unique<GeofenceTestBed>();
        m_source = std::make_unique<ScriptedPositionSource>(m_bed->clock);
        m_engine = m_bed->engine(*m_source);
        m_gates = std::make_unique<GateActionsController>(
            GateActionsController::Services{*m_engine, m_bed->clock, m_bed->places});
    }
    void cleanup()
    {
        // The controller goes first and the bed with the clock last, so nothing outlives an object
        // it was built on.
        m_gates.reset();
        m_engine.reset();
        m_source.reset();
        m_bed.reset();
    }

    void manualActionPausesGateActionsForTwelveSeconds()
    {
        QSignalSpy changed(m_gates.get(), &GateActionsController::changed);
        // Read before the action, since the check is on the step of one and not on an absolute
        // number.
        const int epoch = m_gates->stateEpoch();
        m_gates->noteManualGateCommitted();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_gates->stateEpoch(), epoch + 1);
        QVERIFY(!m_gates->canAcceptUiAction());
        QVERIFY(m_gates->blockStaleResumeSync());
        m_bed->clock.advance(11900ms);
        QVERIFY(!m_gates->canAcceptUiAction());
        // Now 12.04 s after the action: the twelve seconds are over, but the second signal has not
        // been sent. The next 20 ms bring it to 12.06 s, and by then the signal has gone out.
        // Changing these steps moves the test off that narrow margin.
        m_bed->clock.advance(140ms);
        QCOMPARE(changed.size(), 1);
        m_bed->clock.advance(20ms);
        QCOMPARE(changed.size(), 2);
        QVERIFY(m_gates->canAcceptUiAction());
        // The end of the pause clears the deadline rather than leaving a past time behind.
        QVERIFY(!m_gates->uiCooldownUntil());
    }

    void exclusiveSlotRefusesASecondAction()
    {
        const LogCapture log;
        auto first = plainTask(m_gates->runExclusive(workFor(5s)));
        QVERIFY(m_gates->isBusy());
        bool secondRan = false;
        const std::function<QCoro::Task<>()> second = [&secondRan]() -> QCoro::Task<> {
            secondRan = true;
            co_return;
        };
        // A refused action is not queued: its task is finished at once, with the clock standing
        // still, and the work is never called. The log line names the cause, here the busy slot
        // and not the cooldown.
        auto refused = plainTask(m_gates->runExclusive(second));
        QVERIFY(refused.isReady());
        QVERIFY(!secondRan);
        QCOMPARE(log.linesStartingWith(u"[GateActions] skip — "_s),
                 QStringList(u"[GateActions] skip — busy=true cooldown=false"_s));
        m_bed->clock.advance(5s);
        QVERIFY(first.isReady());
        QVERIFY(!m_gates->isBusy());
    }

    void watchdogReleasesAStuckAction()
    {
        const LogCapture log;
        auto stuck = plainTask(m_gates->runExclusive(workFor(30s)));
        m_bed->clock.advance(19s);
        QVERIFY(m_gates->isBusy());
        // The watchdog acts at 20 s: at 19 s the slot is still held, one second later it is free
        // although the work has 10 s to go.
        m_bed->clock.advance(1s);
        QVERIFY(!m_gates->isBusy());
        QCOMPARE(log.linesStartingWith(u"[GateActions] B42"_s).size(), 1);
        // The next action takes the slot; the stuck one ending meanwhile does not free it.
        auto next = plainTask(m_gates->runExclusive(workFor(15s)));
        // Counted from the start, the next action runs from 20 s to 35 s and the stuck one ends at
        // 30 s. The slot must therefore belong to one particular run, or the late ending would
        // free it under the action that holds it now. The 15 s also stay below the next action's
        // own watchdog.
        m_bed->clock.advance(10s);
        QVERIFY(stuck.isReady());
        QVERIFY(m_gates->isBusy());
        m_bed->clock.advance(5s);
        QVERIFY(next.isReady());
        QVERIFY(!m_gates->isBusy());
    }

    void failingActionLeavesTheSlotFree()
    {
        const LogCapture log;
        // The co_return is never reached, but it makes the lambda a coroutine, so the exception is
        // kept in the task instead of being thrown by the call itself.
        const std::function<QCoro::Task<>()> failing = []() -> QCoro::Task<> {
            throw std::runtime_error("no network");
            co_return;
        };
        // Returns normally: the error is turned into a log line and does not reach the caller.
        QCoro::waitFor(m_gates->runExclusive(failing));
        QVERIFY(!m_gates->isBusy());
        QCOMPARE(log.linesStartingWith(u"[GateActions] exclusive work error: "_s),
                 QStringList(u"[GateActions] exclusive work error: no network"_s));
    }

    void dispatchGuardsOnlyTheActionsThatChangeTheGateState()
    {
        const LogCapture log;
        RecordingHost host(m_bed->clock);
        // Holds the slot for 10 s while both dispatches are tried: gateIn is skipped before it
        // reaches the host, navigate goes through.
        auto stuck = m_gates->runExclusive(workFor(10s));
        QCoro::waitFor(m_gates->dispatch(LocationHubAction::gateIn, &host));
        QCoro::waitFor(m_gates->dispatch(LocationHubAction::navigate, &host));
        QCOMPARE(host.actions, QList<LocationHubAction>{LocationHubAction::navigate});
        QCOMPARE(log.linesStartingWith(u"[GateActions] skip gate UI"_s),
                 QStringList(u"[GateActions] skip gate UI — busy=true cooldown=false"_s));
        // Ends the holding action, without which the second gateIn would be refused like the
        // first.
        m_bed->clock.advance(10s);

        host.workTime = 3s;
        // With the slot free, dispatch itself takes it for the 3 s the host works.
        auto gateIn = plainTask(m_gates->dispatch(LocationHubAction::gateIn, &host));
        QVERIFY(m_gates->isBusy());
        m_bed->clock.advance(3s);
        QVERIFY(gateIn.isReady());
        QVERIFY(!m_gates->isBusy());
        QCOMPARE(host.actions.last(), LocationHubAction::gateIn);
    }

    // The screen that runs the action goes while it waits: the action ends there, and the slot
    // is free at once rather than when the watchdog gives up.
    void anActionWhoseHostGoesFreesTheSlot()
    {
        const LogCapture log;
        // Held by pointer so that it can be destroyed while its action is waiting.
        auto host = std::make_unique<RecordingHost>(m_bed->clock);
        host->workTime = 5s;
        auto gateIn = plainTask(m_gates->dispatch(LocationHubAction::gateIn, host.get()));
        QVERIFY(m_gates->isBusy());
        host.reset();
        // Lets the pending sleep run out. At 5 s the watchdog's 20 s are far off, so a free slot
        // here cannot be its doing; the two log checks below confirm that the ending was neither
        // an error nor a timeout.
        m_bed->clock.advance(5s);
        QVERIFY(gateIn.isReady());
        QVERIFY(!m_gates->isBusy());
        QVERIFY(log.linesStartingWith(u"[GateActions] exclusive work error"_s).isEmpty());
        QVERIFY(log.linesStartingWith(u"[GateActions] B42"_s).isEmpty());
    }

    void automaticExitRemembersItsPin_data()
    {
        QTest::addColumn<QString>("gateId");
        QTest::addColumn<QString>("engineExitPin");
        QTest::addColumn<QString>("remembered");
        // The gate crossed is itself an exit pin, so its own id is remembered.
        QTest::newRow("through the exit pin")
            << u"euromax_exit"_s << QString() << u"euromax_exit"_s;
        QTest::newRow("by distance, the engine knows an exit pin")
            << u"anchor_out_euromax"_s << u"euromax_exit"_s << u"euromax_exit"_s;
        // An exit found by distance has no pin of its own; with none known to the engine the
        // result stays empty instead of naming the anchor.
        QTest::newRow("by distance, no exit pin")
            << u"anchor_out_euromax"_s << QString() << QString();
    }
    void automaticExitRemembersItsPin()
    {
        QFETCH(QString, gateId);
        QFETCH(QString, engineExitPin);
        QFETCH(QString, remembered);
        // Has to come before the crossing, which is when the engine's exit pin is needed.
        if (!engineExitPin.isEmpty())
            m_engine->commitAskedGateRole(
                {.direction = GateDirection::out, .gateId = engineExitPin});
        m_gates->applyCrossing(GateDirection::out, u"Euromax"_s, true, gateId);
        QCOMPARE(m_gates->lastAutoOutGateId(), remembered);
        QVERIFY(m_gates->highlightStatusCorrection());
        QVERIFY(m_gates->chipShowsOnRoad());
    }

    void crossingsMoveTheClockAndTheSegment()
    {
        const TransitGateEffect out
            = m_gates->applyCrossing(GateDirection::out, u"Euromax — Виїзд"_s, false);
        // The direction suffix is cut from the name before it becomes the start of the segment.
        QCOMPARE(out.opened->from, u"Euromax"_s);
        m_bed->clock.advance(10min);
        // A second exit without an entry between replaces the open segment: both its start place
        // and its start time are new.
        const TransitGateEffect outAgain
            = m_gates->applyCrossing(GateDirection::out, u"ECT Delta"_s, false);
        QCOMPARE(outAgain.opened->from, u"ECT Delta"_s);
        QCOMPARE(m_gates->onRoadStartedAt(), m_bed->clock.now());

        m_bed->clock.advance(42min);
        // A plate is no place: the segment ends at an empty name.
        const TransitGateEffect in
            = m_gates->applyCrossing(GateDirection::in, u"AB1234CD"_s, true, u"x"_s);
        QVERIFY(m_gates->lastGateLocation().isEmpty());
        QCOMPARE(in.closed->to, QString());
        // Counted from the second exit; from the first it would be 52 minutes.
        QCOMPARE(in.closed->durationMinutes(), 42);
        QCOMPARE(m_gates->lastAutoInGateId(), u"x"_s);
        // A copy of the value, because the next entry sets the clock anew.
        const QDateTime firstClock = *m_gates->terminalStartedAt();
        m_bed->clock.advance(5min);
        const TransitGateEffect inAgain
            = m_gates->applyCrossing(GateDirection::in, u"Euromax"_s, false);
        // No segment is open any more, so a repeated entry has none to close, yet it still
        // restarts the terminal clock.
        QVERIFY(inAgain.changedNothing());
        QCOMPARE(m_gates->terminalStartedAt(), m_bed->clock.now());
        QVERIFY(firstClock < *m_gates->terminalStartedAt());
    }

    // The exit stops the terminal clock, yet the trip the route finishes right after it still
    // reads when the visit began; the next entry starts a visit of its own.
    void theVisitJustLeftKeepsItsStart()
    {
        QVERIFY(!m_gates->lastVisitStartedAt());
        m_gates->applyCrossing(GateDirection::in, u"Euromax"_s, true, u"in"_s);
        const QDateTime entered = m_bed->clock.now();
        QCOMPARE(m_gates->lastVisitStartedAt(), entered);
        m_bed->clock.advance(38min);
        m_gates->applyCrossing(GateDirection::out, u"Euromax"_s, true, u"out"_s);
        QVERIFY(!m_gates->terminalStartedAt());
        // The start of the visit is kept apart from the running clock: 38 minutes on, the clock is
        // gone and the start still reads as the moment of entry.
        QCOMPARE(m_gates->lastVisitStartedAt(), entered);
        m_bed->clock.advance(20min);
        m_gates->applyCrossing(GateDirection::in, u"ECT Delta"_s, true, u"in2"_s);
        QCOMPARE(m_gates->lastVisitStartedAt(), m_bed->clock.now());
    }

    // The saved direction is the state again; without one the state stays as it is.
    void theSavedDirectionIsRestored_data()
    {
        QTest::addColumn<std::optional<GateDirection>>("saved");
        QTest::addColumn<std::optional<GateDirection>>("restored");
        QTest::newRow("in") << std::optional(GateDirection::in) << std::optional(GateDirection::in);
        QTest::newRow("out") << std::optional(GateDirection::out)
                             << std::optional(GateDirection::out);
        // The controller is fresh from init(), so the state that stays as it is has no direction.
        QTest::newRow("none") << std::optional<GateDirection>() << std::optional<GateDirection>();
    }
    void theSavedDirectionIsRestored()
    {
        QFETCH(std::optional<GateDirection>, saved);
        QFETCH(std::optional<GateDirection>, restored);
        PersistedGateState state;
        state.gateAction = saved;
        m_gates->loadPersisted(state);
        QCOMPARE(m_gates->lastDirection(), restored);
        // An empty direction does not equal out, so the chip is off the road both for a saved
        // entry and for nothing saved.
        QCOMPARE(m_gates->chipShowsOnRoad(), restored == GateDirection::out);
    }

    void openingAnOpenSegmentKeepsItsStart()
    {
        const std::optional<OpenTransitSegment> opened = m_gates->openOnRoad(u"Euromax"_s);
        QVERIFY(opened);
        m_bed->clock.advance(1min);
        // Unlike a second exit crossing, this call leaves an open segment alone and returns
        // nothing. The minute in between would show up as a changed start if it were replaced.
        QVERIFY(!m_gates->openOnRoad(u"ECT Delta"_s));
        QCOMPARE(m_gates->openTransit(), opened);
    }

    void chipShowsTheTimeAtThePlaceLessThePause_data()
    {
        QTest::addColumn<std::chrono::minutes>("paused");
        QTest::addColumn<std::chrono::minutes>("shown");
        QTest::newRow("4 minutes paused") << 4min << 6min;
        // Ten minutes at the place less twelve of pause would be minus two; the chip stops at
        // zero.
        QTest::newRow("12 minutes paused") << 12min << 0min;
    }
    void chipShowsTheTimeAtThePlaceLessThePause()
    {
        QFETCH(std::chrono::minutes, paused);
        QFETCH(std::chrono::minutes, shown);
        m_gates->applyCrossing(GateDirection::in, u"Euromax"_s, false);
        m_bed->clock.advance(10min);
        QVERIFY(!m_gates->chipShowsOnRoad());
        // Converted because QCOMPARE wants both sides in the same type.
        QCOMPARE(m_gates->chipElapsed(paused), std::chrono::milliseconds(shown));
    }

    void staleSavedClocksStartAgainNow_data()
    {
        QTest::addColumn<int>("hoursAgo");
        QTest::addColumn<bool>("kept");
        QTest::newRow("15 hours ago") << 15 << true;
        // Between 15 and 17 hours a saved clock becomes too old: it then starts at the moment of
        // loading, while the place names are restored all the same.
        QTest::newRow("17 hours ago") << 17 << false;
    }
    void staleSavedClocksStartAgainNow()
    {
        QFETCH(int, hoursAgo);
        QFETCH(bool, kept);
        // The 64-bit factor matches what addSecs takes; 15 hours come to 54000 seconds back.
        const QDateTime started = m_bed->clock.now().addSecs(-3600LL * hoursAgo);
        PersistedGateState saved;
        saved.gateAction = GateDirection::out;
        saved.locationName = u"Euromax — Виїзд"_s;
        saved.onRoadStartedAt = started;
        saved.onRoadFrom = u"Euromax — Виїзд"_s;
        m_gates->loadPersisted(saved);
        // Names saved with a direction suffix are cleaned on loading too, both the last gate and
        // the start of the segment.
        QCOMPARE(m_gates->lastGateLocation(), u"Euromax"_s);
        QCOMPARE(m_gates->onRoadFromLocation(), u"Euromax"_s);
        QCOMPARE(m_gates->onRoadStartedAt(), kept ? started : m_bed->clock.now());
    }
};

QTEST_GUILESS_MAIN(TestGateActionsController)
#include "tst_gate_actions_controller.moc"
