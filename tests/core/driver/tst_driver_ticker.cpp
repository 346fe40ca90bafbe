/*
 * Checks on a virtual clock when a ten-second tick runs which steps, when a long terminal visit is
 * reported, and how often the day's journal is read. The first tests give the ticker steps that
 * only log their names; the dwell and counter tests each build a small fixture around one unit,
 * set its gate state or inputs, move the clock and look at what reached the sink or the journal.
 * One test builds the real screen from stored state and lets its own ticker drive both. Since the
 * work runs in coroutines, tests either wait for the task or process events after moving the
 * clock.
 */
#include "core/app/app_root.h"
#include "core/app/driver_controller_services.h"
#include "core/driver/day_counters_refresher.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/driver_state_storage.h"
#include "core/driver/driver_ticker.h"
#include "core/driver/fleet_report_sender.h"
#include "core/driver/live_status_pusher.h"
#include "core/driver/terminal_dwell_check.h"
#include "core/geofence/gate_actions_controller.h"
#include "geofence_test_bed.h"
#include "log_capture.h"
#include "recording_fleet_report_sink.h"
#include "scripted_position_source.h"
#include "test_root.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A driver inside a terminal whose clock started at 08:00, with the dwell check over the bed's
// preference store.
struct DwellFixture
{
    // The fixed start makes the visit's preference key predictable. The members below are built in
    // declaration order and refer to earlier ones (the engine to the positions, the gates to the
    // engine and clock), so reordering them would hand out unbuilt objects.
    GeofenceTestBed bed{QDateTime(QDate(2026, 1, 5), QTime(8, 0))};
    ScriptedPositionSource positions{bed.clock};
    std::unique_ptr<CorvaneGeofenceService> engine = bed.engine(positions);
    GateActionsController gates{{*engine, bed.clock, bed.places}};
    RecordingFleetReportSink sink;
    FleetReportSender reports{sink, bed.clock, [this] {
                                  return FleetReportContext{.driverId = driverId(),
                                                            .lastGateLocation = u"Euromax"_s};
                              }};
    // The check gets this through a callback and not as a value, so a test can set it after the
    // fixture has built its check.
    std::chrono::milliseconds breakTime{0};
    std::unique_ptr<TerminalDwellCheck> check = makeCheck();

    DwellFixture()
    {
        gates.setLastDirection(GateDirection::in);
        gates.setLastGateLocation(u"Euromax"_s);
        // The visit starts at the bed's current time, so a duration given to checkAt is exactly
        // the length of the visit.
        gates.setTerminalStartedAt(bed.clock.now());
    }

    static QString driverId() { return GeofenceTestBed::driverId.toString(); }

    // Kept apart from the constructor so that a test can replace the check with a fresh one over
    // the same preferences, as after a restart. The lambda captures the fixture's address, so the
    // fixture must stay where it was built.
    std::unique_ptr<TerminalDwellCheck> makeCheck()
    {
        return std::make_unique<TerminalDwellCheck>(
            TerminalDwellCheck::Services{gates, bed.preferences, bed.clock, reports}, driverId(),
            [this] { return breakTime; });
    }

    // Runs the check at the time given after the clock start.
    void checkAt(std::chrono::milliseconds sinceStart)
    {
        // The due time is counted from the visit's start and not from the last check:
        // checkAt(61min) followed by checkAt(90min) moves the clock by 61 and then by 29 minutes.
        // A start must be set, since the optional is dereferenced, and calls for one visit must go
        // forward in time.
        const QDateTime due = gates.terminalStartedAt()->addMSecs(sinceStart.count());
        bed.clock.advance(std::chrono::milliseconds(bed.clock.now().msecsTo(due)));
        check->check();
        // Lets work left on the event loop run before the test looks at the sink.
        QCoreApplication::processEvents();
    }
};

// A journal backend that counts its reads and may fail them.
class DayJournalBackend final : public NeutralDataSender
{
public:
    // The read is noted before the failure is looked at, so a failed read counts as well. Without
    // a failure the journal is empty but valid, which gives counts of zero and not an absence of
    // counts. The company is taken by value, so it lives in the coroutine's own frame.
    QCoro::Task<ReadResult<QList<QJsonObject>>> fetchTerminalEvents(QString companyId) override
    {
        companies.append(companyId);
        if (failure)
            co_return *failure;
        co_return QList<QJsonObject>{};
    }

    // One entry per read, in order: its size is the number of reads, its content the companies
    // asked for.
    QStringList companies;
    // Stays in force for every read until a test resets it.
    std::optional<ReadError> failure;
};

struct CountersFixture
{
    GeofenceTestBed bed;
    DayJournalBackend journal;
    // Read through a callback, so a test can close the shift between two calls without building a
    // new refresher.
    DayCountersRefresher::Inputs inputs{
        .shiftOpen = true, .companyId = u"brenmoor"_s, .driverId = u"31611100006"_s};
    DayCountersRefresher counters{{journal, journal, bed.clock, bed.places},
                                  [this] { return inputs; }};

    // Blocks until the count is done, so a test can check the journal and the counters right after
    // it.
    void refresh(bool force = false) { QCoro::waitFor(counters.refresh(force)); }
};

// Journal rows on their way to the backend until the test lets them land.
class RowsOnTheirWay final : public QObject
{
    Q_OBJECT
public:
    // Two ways out are needed: a caller that comes after the landing returns at once by the flag,
    // as the signal will not come again for it, while one already waiting is woken by the signal
    // alone.
    Guarded<> written()
    {
        if (landed)
            co_return;
        auto landing = qCoro(this, &RowsOnTheirWay::land);
        co_await landing;
    }

    bool landed = false;

Q_SIGNALS:
    void land();
};

// Ticker steps that write their names into one log.
DriverTicker::Steps loggedSteps(QStringList &log, const bool &shiftOpen, const bool &tracking,
                                const bool &inside)
{
    // Each step holds its own copy of the name but only a reference to the log. The three flags
    // below are held by reference too, so the caller's variables must outlive the ticker, and
    // changing one takes effect at the next tick.
    const auto logged = [&log](const QString &name) { return [&log, name] { log.append(name); }; };
    return {
        .checkTerminalDwell = logged(u"dwell"_s),
        .replayPendingPosts = logged(u"posts"_s),
        .keepPositionPipelineAlive = logged(u"pipeline"_s),
        .reloadPlannedStops = logged(u"stops"_s),
        .shiftOpen = [&shiftOpen] { return shiftOpen; },
        .engineTracking = [&tracking] { return tracking; },
        .ensureGeofenceRunning = logged(u"engine"_s),
        .pushLiveStatus = logged(u"push"_s),
        .pollOwnerSwitch = logged(u"switch"_s),
        .inside = [&inside] { return inside; },
        .persistGateState = logged(u"persist"_s),
        .reloadGates = logged(u"gates"_s),
        .askAboutExpiredJams = logged(u"jams"_s),
        .refreshDayCounters = logged(u"counters"_s),
    };
}

} // namespace

// The driver screen's ten-second ticker, the terminal dwell report it checks for, and the day
// counts it refreshes.
class TestDriverTicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutAShiftOnlyTheScreenIsKeptAlive()
    {
        VirtualClock clock;
        QStringList log;
        // Inside and with a stopped engine, an open shift would also log "persist" and "engine".
        // That neither appears below shows that both steps depend on the shift and not just on
        // their own condition.
        const bool shiftOpen = false, tracking = false, inside = true;
        DriverTicker ticker(clock, loggedSteps(log, shiftOpen, tracking, inside));
        ticker.start();
        // Starting the ticker runs no step at once; the first tick comes after a full ten seconds.
        clock.advance(9s);
        QVERIFY(log.isEmpty());
        clock.advance(1s);
        QCOMPARE(log, (QStringList{u"dwell"_s, u"posts"_s, u"pipeline"_s, u"stops"_s}));
        // The tick has run, but the count covers open-shift ticks only and stays at zero.
        QCOMPARE(ticker.shiftTickCount(), 0);
    }

    // The rows list only what an open shift adds. The engine restart comes before the push, and
    // saving the gate state comes after the switch poll.
    void anOpenShiftRestartsTheEngineAndSavesTheGateStateInside_data()
    {
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QStringList>("shiftSteps");

        QTest::newRow("tracking, outside") << true << false << QStringList{u"push"_s, u"switch"_s};
        QTest::newRow("stopped engine")
            << false << false << QStringList{u"engine"_s, u"push"_s, u"switch"_s};
        QTest::newRow("inside") << true << true
                                << QStringList{u"push"_s, u"switch"_s, u"persist"_s};
    }

    void anOpenShiftRestartsTheEngineAndSavesTheGateStateInside()
    {
        QFETCH(bool, tracking);
        QFETCH(bool, inside);
        QFETCH(QStringList, shiftSteps);

        VirtualClock clock;
        QStringList log;
        const bool shiftOpen = true;
        DriverTicker ticker(clock, loggedSteps(log, shiftOpen, tracking, inside));
        ticker.start();
        clock.advance(10s);
        // Comparing the whole list checks the order as well as the presence: the four steps that
        // need no shift come first, then those of the shift.
        QCOMPARE(log,
                 QStringList({u"dwell"_s, u"posts"_s, u"pipeline"_s, u"stops"_s}) + shiftSteps);
    }

    // The heavy step comes on the sixth tick of an open shift; ticks without a shift do not
    // count, and a new shift goes on from where the count stood.
    void everySixthTickOfAnOpenShiftIsHeavy()
    {
        VirtualClock clock;
        QStringList log;
        bool shiftOpen = true;
        const bool tracking = true, inside = false;
        DriverTicker ticker(clock, loggedSteps(log, shiftOpen, tracking, inside));
        QSignalSpy ticks(&ticker, &DriverTicker::ticked);
        ticker.start();

        // Five ticks, at 10 to 50 seconds, and no heavy step yet.
        clock.advance(50s);
        QCOMPARE(log.count(u"gates"_s), 0);
        clock.advance(10s);
        QCOMPARE(ticks.count(), 6);
        // The heavy steps close the sixth tick, after its light ones, and run in this order.
        QCOMPARE(log.mid(log.size() - 3), (QStringList{u"gates"_s, u"jams"_s, u"counters"_s}));

        // Ticks seven to nine of the open shift.
        clock.advance(30s);
        // The ticker's steps read it by reference.
        shiftOpen = false; // NOLINT(clang-analyzer-deadcode.DeadStores)
        // Six ticks pass without a shift. Had they counted, the total would be 15 and a second
        // heavy step would have come at 12.
        clock.advance(60s);
        QCOMPARE(ticker.shiftTickCount(), 9);
        shiftOpen = true; // NOLINT(clang-analyzer-deadcode.DeadStores)
        // Ticks ten and eleven. The next one is the twelfth, so the second heavy step comes only
        // three ticks after the shift reopens; a count begun anew would need six.
        clock.advance(20s);
        QCOMPARE(log.count(u"counters"_s), 1);
        clock.advance(10s);
        QCOMPARE(ticker.shiftTickCount(), 12);
        QCOMPARE(log.count(u"counters"_s), 2);
    }

    // The limit applies to the time left after breaks and includes 60 itself: 75 - 20 = 55 stays
    // silent, 80 - 20 = 60 is reported, and 95 - 20 = 75 is reported as 75 and not as 95.
    void aLongVisitIsReportedWithoutItsBreaks_data()
    {
        QTest::addColumn<int>("visitMinutes");
        QTest::addColumn<int>("breakMinutes");
        QTest::addColumn<int>("reportedMinutes"); // -1: no report

        QTest::newRow("59 min") << 59 << 0 << -1;
        QTest::newRow("60 min") << 60 << 0 << 60;
        QTest::newRow("75 min with a 20 min break") << 75 << 20 << -1;
        QTest::newRow("80 min with a 20 min break") << 80 << 20 << 60;
        QTest::newRow("95 min with a 20 min break") << 95 << 20 << 75;
    }

    void aLongVisitIsReportedWithoutItsBreaks()
    {
        QFETCH(int, visitMinutes);
        QFETCH(int, breakMinutes);
        QFETCH(int, reportedMinutes);

        DwellFixture fixture;
        fixture.breakTime = std::chrono::minutes(breakMinutes);
        // The extra half minute shows that minutes are cut and not rounded: 59:30 counts as 59 and
        // sends nothing, 60:30 is reported as 60.
        fixture.checkAt(std::chrono::minutes(visitMinutes) + 30s);

        if (reportedMinutes < 0) {
            QVERIFY(fixture.sink.reports.isEmpty());
            // The visit must stay unmarked, or a later check of the same visit could not report it
            // once it passes the limit.
            QVERIFY(!fixture.gates.terminalDwellReported());
            return;
        }
        QCOMPARE(fixture.sink.reports.size(), 1);
        const FleetReport &report = fixture.sink.reports.first();
        QCOMPARE(report.event, ReportEventId::terminalDwell);
        const QString minutes = QString::number(reportedMinutes);
        // The fixture's report context names no truck, so the short text starts with the place.
        QCOMPARE(report.textShort, u"Euromax Простій на терміналі >60 хв"_s);
        QCOMPARE(report.textMedium,
                 u"Подія: Простій на терміналі >60 хв\nЛокація: Euromax\n"
                 u"Час на терміналі: "_s
                     + minutes + u" хв (без перерв)"_s);
        QCOMPARE(report.textMediumEn,
                 u"Event: Terminal dwell >60 min\nLocation: Euromax\n"
                 u"Time at terminal: "_s
                     + minutes + u" min (excl. breaks)"_s);
        QVERIFY(fixture.gates.terminalDwellReported());
    }

    // The report goes once per visit: not again on this screen, not again after a restart with
    // the same clock start, but again for a visit whose clock started anew.
    void aVisitIsReportedOnce()
    {
        DwellFixture fixture;
        fixture.checkAt(61min);
        fixture.checkAt(90min);
        QCOMPARE(fixture.sink.reports.size(), 1);
        // The key joins the driver and the visit's start down to the millisecond, so another start
        // gives another key and the old mark does not apply to it.
        const QString key = u"dwell_reported_31611100006_2026-01-05T08:00:00.000"_s;
        QCOMPARE(fixture.bed.preferences.boolean(key), std::optional<bool>(true));

        // Plays a restart: the flag in the gate state is cleared and the check is new, so only the
        // stored preference can tell that this visit has been reported.
        fixture.gates.setTerminalDwellReported(false);
        fixture.check = fixture.makeCheck();
        fixture.checkAt(120min);
        QCOMPARE(fixture.sink.reports.size(), 1);
        // The check has put the flag back from the preference without sending a second report.
        QVERIFY(fixture.gates.terminalDwellReported());

        fixture.gates.setTerminalDwellReported(false);
        // The new visit starts at 10:00, two hours after the first. The next check is therefore at
        // 11:05, 65 minutes into this visit, and its key is not yet stored.
        fixture.gates.setTerminalStartedAt(fixture.bed.clock.now());
        fixture.checkAt(65min);
        QCOMPARE(fixture.sink.reports.size(), 2);
    }

    void nothingIsReportedOutsideOrWithoutAClock()
    {
        DwellFixture outside;
        outside.gates.setLastDirection(GateDirection::out);
        outside.checkAt(3h);
        QVERIFY(outside.sink.reports.isEmpty());

        DwellFixture noClock;
        // The clock is moved by hand and the check called directly, because checkAt needs a start
        // to count from.
        noClock.bed.clock.advance(3h);
        noClock.gates.setTerminalStartedAt(std::nullopt);
        noClock.check->check();
        QVERIFY(noClock.sink.reports.isEmpty());
    }

    // Within five minutes a count is made once unless forced; forced, also without a shift.
    void theDayIsCountedAtMostEveryFiveMinutesUnlessForced()
    {
        CountersFixture fixture;
        QSignalSpy changes(&fixture.counters, &DayCountersRefresher::changed);
        fixture.refresh();
        // One second short of five minutes, so the second call neither reads the journal nor
        // announces a change.
        fixture.bed.clock.advance(299s);
        fixture.refresh();
        QCOMPARE(fixture.journal.companies.size(), 1);
        QCOMPARE(changes.count(), 1);
        QVERIFY(fixture.counters.counters().has_value());

        // Forced calls ignore the age of the last count, even with no time between them: 1 + 2 = 3
        // reads.
        fixture.refresh(true);
        fixture.refresh(true);
        QCOMPARE(fixture.journal.companies.size(), 3);

        // One second past five minutes since the last forced count, so an unforced call reads
        // again.
        fixture.bed.clock.advance(301s);
        fixture.refresh();
        QCOMPARE(fixture.journal.companies.size(), 4);

        // A closed shift stops the unforced count however old it is; the forced one after it is
        // the fifth read.
        fixture.inputs.shiftOpen = false;
        fixture.bed.clock.advance(1h);
        fixture.refresh();
        QCOMPARE(fixture.journal.companies.size(), 4);
        fixture.refresh(true);
        QCOMPARE(fixture.journal.companies, QStringList(4 + 1, u"brenmoor"_s));
    }

    // The screen's own ticker: a visit inside for more than an hour is reported on the first
    // tick. The resumed shift counts the day at once; the sixth ticks count it again only once
    // the count is five minutes old.
    void theScreensTickerDrivesTheDwellReportAndTheDayCount()
    {
        auto clock = std::make_shared<VirtualClock>();
        auto journal = std::make_shared<DayJournalBackend>();
        TestRoot setup{.clock = clock, .dataSender = journal};
        const QString driverId = u"31611500001"_s;
        // The visit is already 61 minutes old when the screen opens, so the first tick is enough
        // to report it.
        const QDateTime enteredAt = clock->now().addSecs(-61LL * 60);
        // The state has to be stored before the screen is built, since the screen resumes the
        // shift and the visit from it.
        DriverStateStorage::save(*setup.preferences, driverId,
                                 {.shiftActive = true,
                                  .lastGateAction = GateDirection::in,
                                  .lastGateLocation = u"Euromax"_s,
                                  .terminalStartedAt = enteredAt,
                                  .shiftStartedAt = enteredAt});
        const std::unique_ptr<AppRoot> root = setup.build();
        // Held in an optional so that the test can end the screen while the root and the clock
        // still exist.
        std::optional<DriverScreenController> screen;
        screen.emplace(AuthSession(driverId, u"acme"_s, u"Dan"_s, {u"driver"_s}),
                       ControllerServices::driverScreen(*root));
        const QString dwellKey = TerminalDwellCheck::prefsKey(driverId, enteredAt);

        clock->advance(9s);
        QVERIFY(!setup.preferences->boolean(dwellKey).has_value());
        clock->advance(1s);
        QCOMPARE(setup.preferences->boolean(dwellKey), std::optional<bool>(true));

        // Fifty seconds in, no sixth tick has come, so the one read was made by the resumed shift
        // itself.
        clock->advance(40s);
        QCoreApplication::processEvents();
        QCOMPARE(journal->companies, QStringList{u"acme"_s});
        QCOMPARE(screen->statusBarInput().tripsCount, std::optional<int>(0));
        // The sixth tick asks for a count, but the last one is only a minute old, so the journal
        // is not read.
        clock->advance(10s);
        QCoreApplication::processEvents();
        QCOMPARE(journal->companies.size(), 1);

        // Five more sixth ticks fall in this time, at 120, 180, 240, 300 and 360 seconds after the
        // start, yet only one read is added: a new count makes the age start again.
        clock->advance(5min);
        QCoreApplication::processEvents();
        QCOMPARE(journal->companies, QStringList(2, u"acme"_s));

        // The live pushes of the ticks still wait for a position; they end with the screen,
        // before the clock, and nothing of the screen runs when their time is up.
        screen.reset();
        clock->advance(LiveStatusPusher::positionLimit);
        // Carries out pending deleteLater calls while the root and the clock are still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A forced count reads the journal only once the rows written before it have landed; the
    // ticker's count does not wait for them.
    void aForcedCountWaitsForTheRowsOnTheirWay()
    {
        CountersFixture fixture;
        RowsOnTheirWay rows;
        // Built here because the fixture's own refresher has no rows to wait for. It shares the
        // fixture's journal, so the reads are counted there.
        DayCountersRefresher counters{
            {fixture.journal, fixture.journal, fixture.bed.clock, fixture.bed.places},
            [&fixture] { return fixture.inputs; },
            [&rows] { return rows.written(); }};
        // The task is kept without waiting for it; waiting here would block, as the rows land only
        // further down.
        auto forced = counters.refresh(true);
        QCoreApplication::processEvents();
        QVERIFY(fixture.journal.companies.isEmpty());
        QVERIFY(!counters.counters().has_value());

        // An unforced count goes through while the forced one is still held, so the waiting call
        // neither blocks it nor passes for a count already made.
        QCoro::waitFor(counters.refresh());
        QCOMPARE(fixture.journal.companies.size(), 1);

        // The flag goes up before the signal, so a caller finds the rows landed whether it was
        // waiting or asks later.
        rows.landed = true;
        Q_EMIT rows.land();
        QCoro::waitFor(std::move(forced));
        // The forced count still reads although the ticker's count was made at the same virtual
        // time.
        QCOMPARE(fixture.journal.companies.size(), 2);
    }

    void aFailedCountIsTriedAgainAtTheNextCall()
    {
        CountersFixture fixture;
        LogCapture log;
        fixture.journal.failure = ReadError{ReadFailure::noAnswer, 0, u"timeout"_s};
        fixture.refresh();
        QCOMPARE(log.linesStartingWith(u"[F76] day counters skipped: timeout"_s).size(), 1);
        QVERIFY(!fixture.counters.counters().has_value());

        // The clock has not moved since the failure. The second read shows that a failed count
        // does not start the five-minute wait, which would otherwise leave the screen without
        // counts.
        fixture.journal.failure.reset();
        fixture.refresh();
        QCOMPARE(fixture.journal.companies.size(), 2);
        QVERIFY(fixture.counters.counters().has_value());
    }
};

// A core application is enough for the event loop that the coroutines need. The moc output is
// included below because the Q_OBJECT classes are defined in this source file.
QTEST_GUILESS_MAIN(TestDriverTicker)
#include "tst_driver_ticker.moc"
