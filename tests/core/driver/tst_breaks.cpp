/*
 * Tests a driver's breaks at three levels: the pause tracker alone, the break controller over
 * scripted services, and the shift menu and status filter as plain calls. No test waits in real
 * time: the clock is virtual, and a test queues the positions it wants answered, moves the clock
 * on and then reads what the backend recorded. The controller tests share one fixture, whose
 * situation a test may change between two steps to see which value a break start or end picks up.
 * Rows logged, rows held and statuses pushed are separate lists in the scripted backend, so each
 * is checked by itself.
 */
#include "../l10n/pack_folder.h"
#include "core/driver/break_controller.h"
#include "core/driver/driver_event_log.h"
#include "core/driver/geofence_status_filter.h"
#include "core/driver/live_status_pusher.h"
#include "core/driver/shift_menu.h"
#include "core/driver/terminal_pause_tracker.h"
#include "core/geofence/geofence_status_text.h"
#include "core/l10n/translation.h"
#include "core/positioning/geocoding_service.h"
#include "core/trips/trip_controller.h"
#include "geofence_test_bed.h"
#include "memory_preference_store.h"
#include "plain_task.h"
#include "scripted_position_source.h"
#include "scripted_shift.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The point every distance in these tests is measured from; other positions are derived from it
// with offsetBy, so 44 m and 45 m are exact inputs and not rounded coordinates.
const GeoPoint quay{51.9575, 4.0302};

// The break controller over a scripted backend and location service, in virtual time.
struct BreakFixture
{
    // Members are built in the order they stand here and destroyed in reverse. The bed comes first
    // because the services below hold its clock, backend and preferences, and the break controller
    // comes last because it uses the pusher, the trip, the log and the positions. Keep that order
    // when adding a member.
    GeofenceTestBed bed;
    ScriptedPositionSource positions{bed.clock};
    QNetworkAccessManager network;
    GeocodingService geocoding{network, QUrl()};
    TripController trip{{bed.backend, positions, bed.preferences, bed.clock}};
    // Read through the lambdas when the controller or the pusher calls them, so a test can assign
    // to it after construction and the next read sees the new value. The lambdas capture this, so
    // a copied fixture would still read the original's situation.
    BreakController::Situation situation{.shiftOpen = true, .lastGateLocation = u"Delta"_s};
    LiveStatusPusher pusher{{trip, bed.backend, geocoding, positions, bed.clock, bed.places},
                            [this] {
                                return LiveStatusInputs{.shiftOpen = situation.shiftOpen,
                                                        .companyId = u"brenmoor"_s,
                                                        .driverId = u"31611100006"_s};
                            }};
    DriverEventLog log{
        bed.backend,
        [] { return DriverLogStamp{.companyId = u"brenmoor"_s, .driverId = u"31611100006"_s}; }};
    BreakController breaks{{pusher, trip, log, positions, bed.clock}, [this] { return situation; }};

    // Queues one answer, stamped with the virtual time of this call and not of the later request.
    // Call it before the step that asks for a position.
    void answerPosition(GeoPoint at)
    {
        positions.enqueueAnswer({PositionFix{at.lat, at.lng, 5, 0, bed.clock.now()}});
    }
    // Moves virtual time in steps of 100 ms and runs the event loop after each, so that a
    // coroutine woken by one timer can set its next one before the clock goes on. One big jump
    // would leave such follow-up timers behind.
    void settle(std::chrono::milliseconds span = 100ms)
    {
        // The span is rounded up to whole steps: 250 ms advances the clock by 300 ms, and a span
        // of zero neither advances it nor processes events.
        for (auto passed = 0ms; passed < span; passed += 100ms) {
            bed.clock.advance(100ms);
            QCoreApplication::processEvents();
        }
    }
    void toggleAt(GeoPoint at)
    {
        answerPosition(at);
        toggle();
    }
    // For toggles that finish within one step of 100 ms, that is, a start whose position is
    // already queued or an end by hand. A test with a late or absent position has to call the
    // controller's toggle itself and settle for longer.
    void toggle()
    {
        const QCoro::Task<> toggling = plainTask(breaks.toggle());
        settle();
        // QVERIFY returns from this helper alone; on a failure the calling test still runs its
        // next lines, though it is reported as failed.
        QVERIFY(toggling.isReady());
    }
    [[nodiscard]] TerminalEvent lastLogged() const
    {
        // With nothing logged the index is -1 and value() gives a default-constructed event, so a
        // comparison fails with a message instead of the test reading out of range.
        return bed.backend.loggedEvents().value(bed.backend.loggedEvents().size() - 1);
    }
};

} // namespace

// The driver's breaks: the paused time of a terminal visit, the break toggle with its movement
// watch and what it shows and logs; and the shift tile's menu and the filter of the engine's
// status texts that go with them.
class TestBreaks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The minutes are cut from the sum of the visit's breaks and not from each break: 600 s + 900
    // s make 25 minutes, and 59 s make none.
    void pausedMinutesAddUpOverAVisit_data()
    {
        QTest::addColumn<QList<int>>("breakSeconds");
        QTest::addColumn<int>("minutes");
        QTest::newRow("10 and 15 minutes") << QList<int>{600, 900} << 25;
        QTest::newRow("59 seconds") << QList<int>{59} << 0;
        // Tells the two ways of rounding apart: 30 s + 30 s = 60 s gives 1, while cutting each
        // break to minutes first would give 0 + 0.
        QTest::newRow("twice 30 seconds") << QList<int>{30, 30} << 1;
    }
    void pausedMinutesAddUpOverAVisit()
    {
        QFETCH(QList<int>, breakSeconds);
        QFETCH(int, minutes);
        VirtualClock clock;
        TerminalPauseTracker pauses(clock);
        for (const int seconds : std::as_const(breakSeconds)) {
            pauses.start(quay);
            clock.advance(std::chrono::seconds(seconds));
            pauses.stop();
            // Time between breaks must not count. If it did, the first row would come to 25 + 5 +
            // 5 = 35 minutes.
            clock.advance(5min);
        }
        QCOMPARE(pauses.billableExcludedMinutes(), minutes);
        QVERIFY(!pauses.active());
        // Stopping also forgets the start point, while the paused time stays for the visit.
        QCOMPARE(pauses.startPoint(), std::nullopt);
    }

    // A running break counts as it goes; a restart drops its time so far; a reset forgets all.
    void aRunningBreakCountsUntilStoppedOrReset()
    {
        VirtualClock clock;
        TerminalPauseTracker pauses(clock);
        pauses.start(quay);
        clock.advance(3min);
        QCOMPARE(pauses.currentSegment(), std::chrono::milliseconds(3min));
        // A second start without a stop replaces the running segment: the 3 minutes are dropped,
        // so the total below is 2 minutes and not 5.
        pauses.start(quay);
        clock.advance(2min);
        QCOMPARE(pauses.billableExcluded(), std::chrono::milliseconds(2min));
        pauses.stop();
        // The repeated stop finds no running segment and must add nothing; the 2 minutes are not
        // counted twice.
        pauses.stop();
        QCOMPARE(pauses.accumulated(), std::chrono::milliseconds(2min));
        pauses.reset();
        QCOMPARE(pauses.billableExcluded(), std::chrono::milliseconds::zero());
    }

    // The limit is inclusive, so the rows stand on both sides of it: 44 m keeps the break, exactly
    // 45 m ends it.
    void aBreakEndsFortyFiveMetresAway_data()
    {
        QTest::addColumn<double>("meters");
        QTest::addColumn<bool>("ends");
        QTest::newRow("44 m") << 44.0 << false;
        QTest::newRow("45 m") << 45.0 << true;
    }
    void aBreakEndsFortyFiveMetresAway()
    {
        QFETCH(double, meters);
        QFETCH(bool, ends);
        VirtualClock clock;
        TerminalPauseTracker pauses(clock);
        // Before a start there is no point to measure from, so a check reports no end.
        QVERIFY(!pauses.checkMovement(quay));
        pauses.start(quay);
        // The check does two things at once: it returns whether this position ended the break, and
        // it stops the tracker if so. Both are compared with the row's value.
        QCOMPARE(pauses.checkMovement(offsetBy(quay, meters, 0)), ends);
        QCOMPARE(pauses.active(), !ends);
    }

    // Two breaks at one terminal: each start and end is logged, the last end with all the
    // visit's paused minutes.
    void breaksAreLoggedWithTheVisitsPausedMinutes()
    {
        BreakFixture fixture;
        fixture.toggleAt(quay);
        QVERIFY(fixture.breaks.running());
        QCOMPARE(fixture.lastLogged().eventType, u"☕ BREAK_START"_s);
        QCOMPARE(fixture.lastLogged().addressGps, u"pause_start; pause_excl_min=0"_s);
        QCOMPARE(fixture.lastLogged().coordinates, quay.toText());
        QCOMPARE(fixture.lastLogged().terminalName, u"Delta"_s);
        // The 100 ms that toggle() settled come on top, so the break lasts a little over 10
        // minutes and is cut to 10. No position is queued for the movement watch here, and its
        // unanswered checks leave the break running.
        fixture.settle(10min);
        fixture.toggle();
        QCOMPARE(fixture.lastLogged().addressGps, u"pause_end; pause_excl_min=10"_s);

        // Without a last gate name the second break has no place to show, and its row carries the
        // word "pause" instead.
        fixture.situation.lastGateLocation.clear();
        fixture.toggleAt(quay);
        fixture.settle(15min);
        fixture.toggle();
        QVERIFY(!fixture.breaks.running());
        QCOMPARE(fixture.lastLogged().eventType, u"▶️ BREAK_END"_s);
        // The visit was not reset between the breaks, so the end reports 10 + 15 = 25 and not the
        // 15 minutes of the second break.
        QCOMPARE(fixture.lastLogged().addressGps, u"pause_end; pause_excl_min=25"_s);
        QCOMPARE(fixture.lastLogged().terminalName, u"pause"_s);
        // An end by hand is logged without coordinates; the start point is not reused for it.
        QCOMPARE(fixture.lastLogged().coordinates, QString());
        QCOMPARE(fixture.bed.backend.loggedEvents().size(), 4);
    }

    // The office sees the break start at the place, and its end by hand at the place too.
    void aBreakShowsOnTheLiveBoard()
    {
        BreakFixture fixture;
        fixture.toggleAt(quay);
        const LiveDriverStatus started = fixture.bed.backend.pushedStatuses().constLast();
        QCOMPARE(started.lastAction, TripAction::breakStart);
        QCOMPARE(started.locationLabel, u"Delta"_s);
        QCOMPARE(started.coordinates, quay.toText());

        // Changed while the break runs, to show that an end by hand takes the gate name of that
        // moment. An end by the movement watch keeps the name from the start instead, as
        // driving45MetresEndsTheBreak checks.
        fixture.situation.lastGateLocation = u"Euromax"_s;
        fixture.toggle();
        const LiveDriverStatus ended = fixture.bed.backend.pushedStatuses().constLast();
        QCOMPARE(ended.lastAction, TripAction::breakEnd);
        QCOMPARE(ended.locationLabel, u"Euromax"_s);
        // One push for each toggle; the break sends nothing further to the board.
        QCOMPARE(fixture.bed.backend.pushedStatuses().size(), 2);
    }

    // The watch checks every 8 s: a truck 44 m away is still on its break, at 45 m the break
    // ends at the next check, logged at the new position, the label kept.
    void driving45MetresEndsTheBreak()
    {
        BreakFixture fixture;
        fixture.toggleAt(quay);
        // Waits in the queue until the watch's next check asks for a position, which falls within
        // the interval settled below.
        fixture.answerPosition(offsetBy(quay, 44, 0));
        fixture.settle(BreakController::watchInterval);
        QVERIFY(fixture.breaks.running());

        const GeoPoint away = offsetBy(quay, 45, 0);
        fixture.answerPosition(away);
        // A different gate name at the time of the end, so that the expected "Delta" can come from
        // the start of the break alone.
        fixture.situation.lastGateLocation = u"Euromax"_s;
        fixture.settle(BreakController::watchInterval);
        QVERIFY(!fixture.breaks.running());
        QCOMPARE(fixture.lastLogged().eventType, u"▶️ BREAK_END"_s);
        QCOMPARE(fixture.lastLogged().coordinates, away.toText());
        const LiveDriverStatus ended = fixture.bed.backend.pushedStatuses().constLast();
        QCOMPARE(ended.lastAction, TripAction::breakEnd);
        QCOMPARE(ended.locationLabel, u"Delta"_s);

        // The watch must stop with the break: in three further intervals the request count stays
        // as it is.
        const int checks = fixture.positions.currentPositionRequestCount();
        fixture.settle(BreakController::watchInterval * 3);
        QCOMPARE(fixture.positions.currentPositionRequestCount(), checks);
    }

    // A position that comes late still starts the break at the tap: its row is held from the
    // tap with the tap's time, so a process that ends meanwhile keeps it; it is logged with the
    // tap's time and the position, and its paused time counts from the tap.
    void aBreakCountsFromTheTapWhileItsPositionComes()
    {
        BreakFixture fixture;
        const QDateTime tappedAt = fixture.bed.clock.now();
        // The answer takes 8 s and its fix is stamped 8 s after the tap, so a break that took its
        // start time from the fix would differ from tappedAt in the checks below.
        fixture.positions.enqueueAnswer(
            {PositionFix{quay.lat, quay.lng, 5, 0, tappedAt.addSecs(8)}, 8s});
        const QCoro::Task<> toggling = plainTask(fixture.breaks.toggle());
        // 1 s is well short of the 8 s answer, so what is checked next is the state while the
        // position is still awaited.
        fixture.settle(1s);
        QVERIFY(fixture.breaks.running());
        const QList<TerminalEvent> held = fixture.bed.backend.heldEvents();
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.first().eventType, u"☕ BREAK_START"_s);
        QCOMPARE(held.first().eventTime, tappedAt);
        QCOMPARE(held.first().terminalName, u"Delta"_s);

        // Brings the total to 9 s, past the answer's delay, so the toggle can finish.
        fixture.settle(8s);
        QVERIFY(toggling.isReady());
        QVERIFY(fixture.breaks.running());
        QCOMPARE(fixture.breaks.pauses().startedAt(), std::optional(tappedAt));
        QCOMPARE(fixture.breaks.pauses().startPoint(), std::optional(quay));
        QCOMPARE(fixture.lastLogged().eventType, u"☕ BREAK_START"_s);
        QCOMPARE(fixture.lastLogged().eventTime, tappedAt);
        QCOMPARE(fixture.lastLogged().coordinates, quay.toText());
        // The write completed the held row: one row.
        QCOMPARE(fixture.lastLogged().clientEventId, held.first().clientEventId);
        // The row moves from held to logged under the same id. If it stayed held, or were logged
        // under a new id, the one break start would exist twice.
        QVERIFY(fixture.bed.backend.heldEvents().isEmpty());
        QCOMPARE(fixture.bed.backend.loggedEvents().size(), 1);
    }

    // A silent location service does not hold the break back: it runs from the tap, unplaced,
    // and is logged with the tap's time and no position once the limit has passed; with no
    // position to leave it does not end by itself.
    void aBreakWithoutAPositionRunsUnplaced()
    {
        BreakFixture fixture;
        const QDateTime tappedAt = fixture.bed.clock.now();
        // No answer is queued, so the request stays open until the controller's own limit. The
        // fixture's toggle() does not fit here, since it expects the task to be done after 100 ms.
        const QCoro::Task<> toggling = plainTask(fixture.breaks.toggle());
        fixture.settle(100ms);
        QVERIFY(fixture.breaks.running());
        QCOMPARE(fixture.bed.backend.heldEvents().size(), 1);
        // Together with the 100 ms above this passes the limit, whatever its value.
        fixture.settle(BreakController::positionLimit);
        QVERIFY(toggling.isReady());
        QVERIFY(fixture.breaks.running());
        QCOMPARE(fixture.breaks.pauses().startPoint(), std::nullopt);
        QCOMPARE(fixture.bed.backend.loggedEvents().size(), 1);
        QCOMPARE(fixture.lastLogged().eventType, u"☕ BREAK_START"_s);
        QCOMPARE(fixture.lastLogged().eventTime, tappedAt);
        QCOMPARE(fixture.lastLogged().coordinates, QString());
        // More than ten times the distance that ends a placed break, so distance cannot be the
        // reason why this one goes on.
        fixture.answerPosition(offsetBy(quay, 500, 0));
        fixture.settle(BreakController::watchInterval);
        QVERIFY(fixture.breaks.running());
    }

    // The toggle is refused before the location service is asked: the queued answer stays unused
    // and the request count is 0.
    void withoutAShiftNoBreak()
    {
        BreakFixture fixture;
        fixture.situation.shiftOpen = false;
        fixture.toggleAt(quay);
        QVERIFY(!fixture.breaks.running());
        QCOMPARE(fixture.positions.currentPositionRequestCount(), 0);
    }

    // An entry into a new place clears a running break without logging its end.
    void aNewVisitClearsTheBreakUnlogged()
    {
        BreakFixture fixture;
        fixture.toggleAt(quay);
        fixture.settle(5min);
        fixture.breaks.resetForNewVisit();
        QVERIFY(!fixture.breaks.running());
        // The reset drops the 5 minutes along with the running state, so they do not reach the
        // next visit's total.
        QCOMPARE(fixture.breaks.pauses().billableExcluded(), std::chrono::milliseconds::zero());
        QCOMPARE(fixture.bed.backend.loggedEvents().size(), 1);
        // As after a normal end, the watch has to stop too; otherwise it would go on asking for
        // positions with no break to check.
        const int checks = fixture.positions.currentPositionRequestCount();
        fixture.settle(BreakController::watchInterval * 2);
        QCOMPARE(fixture.positions.currentPositionRequestCount(), checks);
    }

    // Labels are what the driver reads, values what the choice stands for in code. The open shift
    // swaps its first entry between pause_start and pause_end, and closing the shift stays on
    // offer during a break.
    void theShiftMenuOffersWhatTheShiftAllows_data()
    {
        QTest::addColumn<bool>("shiftOpen");
        QTest::addColumn<bool>("breakRunning");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("closed") << false << false << QStringList{u"🚀 Відкрити зміну"_s}
                                << QStringList{u"start"_s};
        QTest::newRow("open") << true << false
                              << QStringList{u"☕ Почати паузу"_s,
                                             u"🛑 Закрити зміну"_s}
                              << QStringList{u"pause_start"_s, u"finish"_s};
        QTest::newRow("on a break") << true << true
                                    << QStringList{u"▶️ Закінчити паузу"_s,
                                                   u"🛑 Закрити зміну"_s}
                                    << QStringList{u"pause_end"_s, u"finish"_s};
    }
    void theShiftMenuOffersWhatTheShiftAllows()
    {
        QFETCH(bool, shiftOpen);
        QFETCH(bool, breakRunning);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, values);
        QStringList shownLabels;
        QStringList shownValues;
        QStringList accented;
        for (const ShiftMenu::Entry &entry : ShiftMenu::entries(shiftOpen, breakRunning)) {
            shownLabels.append(entry.label);
            shownValues.append(entry.value);
            // The accent is collected by value, so the last comparison shows that closing the
            // shift is the one accented entry and that a closed shift has none.
            if (entry.accent)
                accented.append(entry.value);
        }
        QCOMPARE(shownLabels, labels);
        QCOMPARE(shownValues, values);
        QCOMPARE(accented, shiftOpen ? QStringList{u"finish"_s} : QStringList{});
    }

    // Statuses in order, each with its gap in milliseconds after the previous one, and whether
    // the screen repaints for it.
    void theEngineStatusIsFilteredByImportanceAndRepeat_data()
    {
        using Kind = GeofenceStatus::Kind;
        const GeofenceStatus radar{.kind = Kind::radar};
        // Radar and this one are the two plain kinds used below; having two shows that the
        // one-second gap holds between different plain statuses too.
        const GeofenceStatus inaccurate{.kind = Kind::inaccurateFix, .meters = 40};
        const GeofenceStatus exit{.kind = Kind::exitConfirmed, .place = u"Delta"_s};
        QTest::addColumn<QList<GeofenceStatus>>("statuses");
        QTest::addColumn<QList<int>>("gaps");
        QTest::addColumn<QList<bool>>("accepted");
        QTest::newRow("the first status")
            << QList<GeofenceStatus>{radar} << QList<int>{0} << QList<bool>{true};
        QTest::newRow("a plain status twice in half a second")
            << QList<GeofenceStatus>{radar, radar} << QList<int>{0, 500}
            << QList<bool>{true, false};
        // Together with the next row this fixes the limit for plain statuses: 999 ms after the
        // last accepted one is too soon, 1000 ms is enough.
        QTest::newRow("another plain status within a second")
            << QList<GeofenceStatus>{radar, inaccurate} << QList<int>{0, 999}
            << QList<bool>{true, false};
        QTest::newRow("a plain status after a second")
            << QList<GeofenceStatus>{radar, inaccurate} << QList<int>{0, 1000}
            << QList<bool>{true, true};
        // An important status skips the one-second gap: it passes 200 ms after the radar status.
        QTest::newRow("an exit right after another status")
            << QList<GeofenceStatus>{radar, exit} << QList<int>{0, 200} << QList<bool>{true, true};
        // Important statuses have a limit of their own against repeats: 899 ms is too soon for the
        // same one, 900 ms is enough.
        QTest::newRow("the same exit again within 0.9 s")
            << QList<GeofenceStatus>{exit, exit} << QList<int>{0, 899} << QList<bool>{true, false};
        QTest::newRow("the same exit after 0.9 s")
            << QList<GeofenceStatus>{exit, exit} << QList<int>{0, 900} << QList<bool>{true, true};
        // The two differ in their meters and still count as a repeat, so comparing every field of
        // the status would let the second through.
        QTest::newRow("a fix a metre away reads the same")
            << QList<GeofenceStatus>{exit,
                                     GeofenceStatus{.kind = Kind::exitConfirmed,
                                                    .place = u"Delta"_s,
                                                    .meters = 1}}
            << QList<int>{0, 10} << QList<bool>{true, false};
        // At gaps of 10 ms each status after the first passes by its kind alone, and since no two
        // are alike the repeat limit does not apply.
        QTest::newRow("each important kind passes")
            << QList<GeofenceStatus>{radar,
                                     {.kind = Kind::entryConfirmed, .place = u"Delta"_s},
                                     exit,
                                     {.kind = Kind::noGatePins},
                                     {.kind = Kind::destinationFilter, .place = u"Delta"_s}}
            << QList<int>{0, 10, 10, 10, 10} << QList<bool>{true, true, true, true, true};
        // A role question is treated as plain, although it names a place as the crossings do.
        QTest::newRow("a question waits its turn")
            << QList<GeofenceStatus>{radar, {.kind = Kind::roleQuestion, .place = u"Delta"_s}}
            << QList<int>{0, 10} << QList<bool>{true, false};
        // The gap runs from the last accepted status. The times are 0, 600 and 1100 ms: the second
        // is dropped, and the third comes 500 ms after it but 1100 ms after the first, so it
        // passes.
        QTest::newRow("a dropped status does not move the gap")
            << QList<GeofenceStatus>{radar, inaccurate, {.kind = Kind::inaccurateFix, .meters = 50}}
            << QList<int>{0, 600, 500} << QList<bool>{true, false, true};
    }
    void theEngineStatusIsFilteredByImportanceAndRepeat()
    {
        QFETCH(QList<GeofenceStatus>, statuses);
        QFETCH(QList<int>, gaps);
        QFETCH(QList<bool>, accepted);
        // A new filter for each row, because it remembers what it last accepted.
        GeofenceStatusFilter filter;
        QDateTime at(QDate(2026, 1, 5), QTime(8, 0));
        QList<bool> passed;
        // The three lists of a row must be equally long: at() needs a gap for each status, and the
        // verdicts are compared as a whole list.
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            at = at.addMSecs(gaps.at(i));
            passed.append(filter.accept(statuses.at(i), at));
        }
        QCOMPARE(passed, accepted);
    }

    // Importance is the status's kind, not words of its text: in a language whose texts hold none
    // of the Ukrainian words, a crossing still passes at once, and a plain status whose text
    // happens to hold one still waits.
    void theFilterDoesNotReadTheTranslatedText()
    {
        using Kind = GeofenceStatus::Kind;
        PackFolder packs;
        packs.write(u"en"_s,
                    {{u"geofence_status_entry_confirmed"_s, u"📥 Entry confirmed: {place}"_s},
                     {u"geofence_status_radar"_s, u"🛰️ Radar on"_s},
                     {u"geofence_status_inaccurate_fix"_s, u"GPS off by {meters} m, ВИЇЗД?"_s}});
        // The store, the pack folder, the translation and its installation depend on each other in
        // this order, and as locals they are destroyed in reverse.
        MemoryPreferenceStore store;
        Translation english(store, {}, u"en"_s, packs.path());
        english.packs().ensureLoaded(u"en"_s);
        const Translation::Installation installed(english);
        // Shows first that the English pack is in use. Without it the filter checks below could
        // pass on the Ukrainian texts and prove nothing.
        QCOMPARE(GeofenceStatusText::of({.kind = Kind::entryConfirmed, .place = u"Delta"_s}),
                 u"📥 Entry confirmed: Delta"_s);

        GeofenceStatusFilter filter;
        const QDateTime at(QDate(2026, 1, 5), QTime(8, 0));
        QVERIFY(filter.accept({.kind = Kind::radar}, at));
        // 200 ms after the radar status a plain one would have to wait, so passing here comes from
        // the kind.
        QVERIFY(
            filter.accept({.kind = Kind::entryConfirmed, .place = u"Delta"_s}, at.addMSecs(200)));
        // Only 200 ms after the accepted entry. The pack's text for this kind holds the Ukrainian
        // word for an exit, and a filter that searched the text would let it through.
        QVERIFY(!filter.accept({.kind = Kind::inaccurateFix, .meters = 40}, at.addMSecs(400)));
    }
};

// Creates a QCoreApplication without a GUI, which is enough for the events that settle()
// processes.
QTEST_GUILESS_MAIN(TestBreaks)
#include "tst_breaks.moc"
