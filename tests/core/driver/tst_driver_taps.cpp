#include "core/driver/break_controller.h"
#include "core/driver/driver_gate_model.h"
#include "core/driver/driver_screen_controller.h"
#include "driver_shift_fixture.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString tappedTerminal = u"Delta Terminal"_s;
// How long a write to the backend takes here: as long as a time-out of an unreachable one.
constexpr auto slowReply = 12s;
// What "at once" means for a tap: the screen answers within this much virtual time, well
// before any write or position request could have answered.
constexpr auto atOnce = 300ms;

PositionFix fixAt(GeoPoint at, const QDateTime &when)
{
    return PositionFix{at.lat, at.lng, 5, 0, when};
}

} // namespace

// The driver's taps answer on the screen at once while the backend and the location service
// take their time: the break, the shift's close and undo. What they write still arrives, once
// and in order.
class TestDriverTaps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The tile shows the break from the tap while its position is awaited; a second tap
    // meanwhile is the same tap again, not the break's end.
    void aBreakShowsAtTheTapAndASecondTapIsIgnored()
    {
        DriverShiftFixture day;
        DriverScreenController &screen = day.startAt(DriverShiftFixture::deltaGate);
        day.backend->delayWrites(*day.clock, slowReply);
        day.positions->enqueueAnswer({fixAt(DriverShiftFixture::deltaGate, day.clock->now()), 5s});

        screen.togglePause();
        day.settle(atOnce);
        QVERIFY(screen.chromeState().paused);
        screen.togglePause();
        day.settle(atOnce);
        QVERIFY(screen.chromeState().paused);

        day.settle(BreakController::positionLimit + slowReply);
        QVERIFY(screen.chromeState().paused);
        QCOMPARE(day.eventsOf(u"☕ BREAK_START"_s), 1);
        QCOMPARE(day.eventsOf(u"▶️ BREAK_END"_s), 0);
        // The break runs, not only shows: its minutes count.
        day.settle(1min);
        QVERIFY(screen.chromeState().pauseMinutes >= 1);
    }

    // The close shows the shift closed and stores it on the device at the tap; its row, the
    // shift report and the unavailable status follow behind, once each, even when tapped twice.
    void aShiftCloseIsStoredAtTheTapAndWrittenBehind()
    {
        DriverShiftFixture day;
        DriverScreenController &screen = day.startAt(DriverShiftFixture::deltaGate);
        day.backend->delayWrites(*day.clock, slowReply);
        day.answerPosition(DriverShiftFixture::deltaGate);

        screen.finishShift();
        day.settle(atOnce);
        QVERIFY(!screen.shiftActive());
        QVERIFY(!screen.busy());
        QVERIFY(day.storedShift());
        QVERIFY(!day.storedShift()->shiftActive);
        QVERIFY(screen.shiftMenu().isEmpty());
        screen.finishShift();

        day.settle(slowReply * 4);
        QCOMPARE(day.eventsOf(u"SHIFT_END"_s), 1);
        QCOMPARE(day.backend->shiftReports().size(), 1);
        const QList<LiveDriverStatus> &pushed = day.backend->pushedStatuses();
        QVERIFY(std::any_of(pushed.cbegin(), pushed.cend(), [](const LiveDriverStatus &status) {
            return status.driverId == DriverShiftFixture::driverPhone
                && status.tripState == TripState::unavailable;
        }));
        QVERIFY(!screen.shiftMenu().isEmpty());
    }

    // Undo of the last crossing after the drive ended, when the device no longer answers for
    // its position: the screen takes the crossing back at once at the last fix it had, and the
    // correction's row follows.
    void undoAfterTheDriveAnswersAtOnce_data()
    {
        QTest::addColumn<GateDirection>("lastDirection");
        QTest::addColumn<GateDirection>("undoneTo");
        QTest::addColumn<QString>("loggedAs");
        QTest::newRow("an exit") << GateDirection::out << GateDirection::in
                                 << u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s;
        QTest::newRow("an entry") << GateDirection::in << GateDirection::out
                                  << u"🛠 СКАСОВАНО В'ЇЗД"_s;
    }
    void undoAfterTheDriveAnswersAtOnce()
    {
        QFETCH(GateDirection, lastDirection);
        QFETCH(GateDirection, undoneTo);
        QFETCH(QString, loggedAs);
        DriverShiftFixture day;
        day.storeOpenShiftAfter(lastDirection, tappedTerminal);
        DriverScreenController &screen = day.open();
        const GeoPoint lastFix = DriverShiftFixture::deltaGate;
        day.positions->pushFix(fixAt(lastFix, day.clock->now()));
        day.backend->delayWrites(*day.clock, slowReply);
        QVERIFY(screen.chromeState().canUndo);

        screen.undoLastAction();
        day.settle(atOnce);
        QCOMPARE(screen.gateModel().state(true).gateAction, std::optional(undoneTo));
        QVERIFY(!screen.busy());

        day.settle(slowReply + 1s);
        QCOMPARE(day.eventsOf(loggedAs), 1);
        const QList<TerminalEvent> &events = day.backend->loggedEvents();
        const auto logged
            = std::find_if(events.cbegin(), events.cend(), [&loggedAs](const TerminalEvent &event) {
                  return event.eventType == loggedAs;
              });
        QCOMPARE(logged->coordinates, lastFix.toText());
    }
};

QTEST_GUILESS_MAIN(TestDriverTaps)
#include "tst_driver_taps.moc"
