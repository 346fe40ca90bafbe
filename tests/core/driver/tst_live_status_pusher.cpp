/*
 * Checks what a driver's row on the live board contains after a push, and when no push goes out.
 * The merge is tested on its own as a static function with a table of shells, screen inputs and
 * expected changes. The other tests run whole pushes through a fixture that joins the pusher to a
 * scripted backend, location service and trip controller: they set the shell or the inputs first,
 * start a push, move virtual time until it ends and read the statuses the backend received.
 */
#include "core/driver/live_status_pusher.h"
#include "core/positioning/geocoding_service.h"
#include "core/trips/trip_controller.h"
#include "geofence_test_bed.h"
#include "plain_task.h"
#include "scripted_http_server.h"
#include "scripted_position_source.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Qt Test keeps table columns in QVariant, so both types must be declared before addColumn and
// QFETCH can use them.
Q_DECLARE_METATYPE(LiveStatusInputs)
Q_DECLARE_METATYPE(LiveDriverStatus::Changes)

namespace {

// The merge and the expected status take the same stamp, so a comparison never fails on time
// alone.
const QDateTime pushedAt(QDate(2026, 1, 5), QTime(9, 30));

// The pusher over a scripted backend and location service, and the reverse geocoder given
// (none: the shell's address stays).
struct PusherFixture
{
    // The geocoder is built from the network manager, which is declared before it and so already
    // exists here.
    explicit PusherFixture(const QUrl &geocoder = {})
        : geocoding(network, geocoder)
    {
    }

    GeofenceTestBed bed;
    ScriptedPositionSource positions{bed.clock};
    QNetworkAccessManager network;
    GeocodingService geocoding;
    TripController trip{{bed.backend, positions, bed.preferences, bed.clock}};
    // The pusher reads these through a callback, so a test may change them after the fixture is
    // built. Plate and container differ from those of liveShell, which shows the source of a
    // pushed value.
    LiveStatusInputs inputs{
        .shiftOpen = true,
        .companyId = u"brenmoor"_s,
        .driverId = u"31611100006"_s,
        .driverName = u"Dan"_s,
        .rig = {.truck = {.plate = u"12-BRN-4"_s}, .container = {u"MSKU1234565"_s}},
    };
    // Declared last, so it is destroyed first, while the services it was given still exist.
    LiveStatusPusher pusher{{trip, bed.backend, geocoding, positions, bed.clock, bed.places},
                            [this] { return inputs; }};

    // Turns the guarded push into a plain task, whose readiness the other overload can ask for.
    void run(Guarded<> push) { run(plainTask(std::move(push))); }
    // Runs a push, moving virtual time on until it is done.
    void run(QCoro::Task<> push)
    {
        // Time moves in one-second steps with events processed after each, so a timer and the
        // coroutine it wakes can take turns. The limit of 20 steps makes a push that never ends
        // fail the test and not hang it.
        for (int step = 0; step < 20 && !push.isReady(); ++step) {
            bed.clock.advance(1s);
            QCoreApplication::processEvents();
        }
        // On failure QVERIFY returns from this helper, so an unfinished push never reaches the
        // wait below, which would block.
        QVERIFY(push.isReady());
        QCoro::waitFor(push);
    }
};

// A shell as an earlier push might have left it, with each field the merge may touch filled in. A
// value that survives can therefore be told from one that was never set.
LiveDriverStatus liveShell()
{
    LiveDriverStatus shell;
    shell.driverId = u"31611100006"_s;
    shell.companyId = u"brenmoor"_s;
    shell.driverName = u"Dan"_s;
    shell.rig.truck.plate = u"34-BRN-7"_s;
    shell.rig.container.number = u"TGHU7654321"_s;
    shell.tripState = TripState::withContainer;
    shell.lastAction = TripAction::pickupContainer;
    shell.locationLabel = u"Waalhaven"_s;
    shell.coordinates = u"51.9, 4.4"_s;
    shell.addressGps = u"Waalhaven Zuidzijde 1"_s;
    return shell;
}

} // namespace

// The driver's row on the live board: the shell made from the screen's rig, the merge of what
// the screen knows into it, and when a push sends nothing.
class TestLiveStatusPusher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPushMergesTheScreenIntoTheShell_data()
    {
        QTest::addColumn<LiveDriverStatus>("shell");
        QTest::addColumn<LiveStatusInputs>("inputs");
        QTest::addColumn<LiveDriverStatus::Changes>("expected");

        const LiveDriverStatus shell = liveShell();
        const LiveStatusInputs onTheRoad{.shiftOpen = true, .driverName = u"Dan"_s};
        // The changes made even when the screen adds nothing: the position and address passed to
        // the merge replace the shell's, and the trip state stays as it was. The rows below start
        // from this and add only their own differences.
        const LiveDriverStatus::Changes unchanged{
            .tripState = TripState::withContainer,
            .coordinates = u"52.1, 4.3"_s,
            .addressGps = u"Kade 4"_s,
        };

        QTest::newRow("empty section keeps the shell's plate") << shell << onTheRoad << unchanged;

        LiveStatusInputs section = onTheRoad;
        // The blanks around the plate are trimmed. The chassis has an internal number and no
        // plate, which is enough for it to be taken over.
        section.rig = {.truck = {.plate = u" 12-BRN-4 "_s}, .chassis = {.internal = u"C7"_s}};
        LiveDriverStatus::Changes fromSection = unchanged;
        fromSection.truck = RigUnit{.plate = u"12-BRN-4"_s};
        fromSection.chassis = RigUnit{.internal = u"C7"_s};
        QTest::newRow("the section's rig wins") << shell << section << fromSection;

        // The driver has dropped the container, but the screen's section still shows its number.
        // The lock keeps that number from going back onto the board; the next row lifts the lock
        // and the number returns.
        LiveDriverStatus dropped = shell;
        dropped.rig.container.number.clear();
        LiveStatusInputs locked = onTheRoad;
        locked.rig.container.number = u"MSKU1234565"_s;
        locked.containerDropLock = true;
        QTest::newRow("a dropped container stays empty under the lock")
            << dropped << locked << unchanged;
        LiveStatusInputs unlocked = locked;
        unlocked.containerDropLock = false;
        LiveDriverStatus::Changes refilled = unchanged;
        refilled.container = RigCargoNumber{u"MSKU1234565"_s};
        QTest::newRow("without the lock the section fills it") << dropped << unlocked << refilled;
        // The lock acts only while the shell has no container. This shell has TGHU7654321, so the
        // section's MSKU1234565 replaces it, lock or not.
        QTest::newRow("the lock keeps a container the shell has")
            << shell << locked
            << LiveDriverStatus::Changes{
                   .container = RigCargoNumber{u"MSKU1234565"_s},
                   .tripState = TripState::withContainer,
                   .coordinates = u"52.1, 4.3"_s,
                   .addressGps = u"Kade 4"_s,
               };

        LiveDriverStatus finished = shell;
        finished.tripState = TripState::tripFinished;
        LiveStatusInputs atTerminal = onTheRoad;
        atTerminal.inside = true;
        // Inside, the gate text is reduced to the terminal's display name, so "Delta Terminal —
        // poort 3" becomes "Delta Terminal". The break row further down uses the same text outside
        // and expects it whole.
        atTerminal.lastGateLocation = u"Delta Terminal — poort 3"_s;
        LiveDriverStatus::Changes terminal = unchanged;
        // An open shift never shows a finished or idle trip: both states become shiftActive, while
        // withContainer in the other rows is left alone.
        terminal.tripState = TripState::shiftActive;
        terminal.locationLabel = u"Delta Terminal"_s;
        QTest::newRow("a terminal's display name, a finished trip at work")
            << finished << atTerminal << terminal;

        LiveDriverStatus idle = shell;
        idle.tripState = TripState::idle;
        LiveDriverStatus::Changes atWork = unchanged;
        atWork.tripState = TripState::shiftActive;
        QTest::newRow("idle is at work") << idle << onTheRoad << atWork;

        LiveStatusInputs onBreak = onTheRoad;
        onBreak.breakRunning = true;
        onBreak.lastGateLocation = u"Delta Terminal — poort 3"_s;
        LiveDriverStatus::Changes breakStart = unchanged;
        breakStart.lastAction = TripAction::breakStart;
        breakStart.locationLabel = u"Delta Terminal — poort 3"_s;
        QTest::newRow("a break is the last action, at the place as written")
            << shell << onBreak << breakStart;

        // No gate text is known here, so the label stays "Waalhaven" and is not overwritten with
        // an empty one.
        LiveStatusInputs breakOnRoad = onTheRoad;
        breakOnRoad.breakRunning = true;
        LiveDriverStatus::Changes breakKeepsLabel = unchanged;
        breakKeepsLabel.lastAction = TripAction::breakStart;
        QTest::newRow("a break without a place keeps the label")
            << shell << breakOnRoad << breakKeepsLabel;

        LiveStatusInputs renamed = onTheRoad;
        renamed.driverName = QString();
        QTest::newRow("no name keeps the shell's") << shell << renamed << unchanged;
    }
    void aPushMergesTheScreenIntoTheShell()
    {
        QFETCH(LiveDriverStatus, shell);
        QFETCH(LiveStatusInputs, inputs);
        QFETCH(LiveDriverStatus::Changes, expected);
        GateLoader places;
        const LiveDriverStatus merged = LiveStatusPusher::merged(
            shell, inputs, places, u"52.1, 4.3"_s, u"Kade 4"_s, pushedAt);
        // The expected status is built by applying the listed changes to the same shell, so fields
        // not listed must keep the shell's values, and an unwanted change fails the row.
        QCOMPARE(merged, shell.copyWith(expected, pushedAt));
    }

    void withoutAShiftOrAShellNothingIsPushed()
    {
        PusherFixture fixture;
        fixture.inputs.shiftOpen = false;
        // A position is given, so its absence cannot be the reason that nothing goes out; with no
        // shift there is no shell to make one from, and none is left behind in the trip
        // controller.
        fixture.run(fixture.pusher.push(GeoPoint{51.9, 4.4}));
        QVERIFY(fixture.bed.backend.pushedStatuses().isEmpty());
        QVERIFY(!fixture.trip.status());
        QCOMPARE(fixture.positions.currentPositionRequestCount(), 0);
    }

    // Without a shift the shell still follows: a push after the close keeps the board current.
    void aShellIsPushedWithoutAShift()
    {
        PusherFixture fixture;
        fixture.inputs.shiftOpen = false;
        // An existing shell is enough for a push. Only making a new one needs the open shift.
        fixture.trip.setStatus(liveShell());
        fixture.run(fixture.pusher.push(GeoPoint{51.95, 4.05}));
        QCOMPARE(fixture.bed.backend.pushedStatuses().size(), 1);
        // The position given replaces the "51.9, 4.4" that the shell came with.
        QCOMPARE(fixture.bed.backend.pushedStatuses().constFirst().coordinates, u"51.95, 4.05"_s);
    }

    // The first push of a shift makes the shell from the screen's rig and sends it with the
    // position given.
    void theFirstPushMakesTheShellFromTheRig()
    {
        PusherFixture fixture;
        fixture.run(fixture.pusher.push(GeoPoint{51.95, 4.05}));
        QCOMPARE(fixture.bed.backend.pushedStatuses().size(), 1);
        const LiveDriverStatus pushed = fixture.bed.backend.pushedStatuses().constFirst();
        QCOMPARE(pushed.driverId, u"31611100006"_s);
        QCOMPARE(pushed.companyId, u"brenmoor"_s);
        QCOMPARE(pushed.rig.truck.plate, u"12-BRN-4"_s);
        QCOMPARE(pushed.rig.container.number, u"MSKU1234565"_s);
        // A new shell starts at work with the shift start as its last action, since there is no
        // earlier trip to take them from.
        QCOMPARE(pushed.tripState, TripState::shiftActive);
        QCOMPARE(pushed.lastAction, TripAction::shiftStart);
        QCOMPARE(pushed.coordinates, u"51.95, 4.05"_s);
        // The status sent is also kept in the trip controller, so the next push merges into it and
        // does not make another shell.
        QCOMPARE(fixture.trip.status(), std::optional(pushed));
        // A position given by the caller is used as it is; the device is not asked.
        QCOMPARE(fixture.positions.currentPositionRequestCount(), 0);
    }

    // A silent location service holds a push for the limit, then the shell's coordinates go;
    // without those nothing goes.
    void aSilentLocationServiceFallsBackToTheShell_data()
    {
        QTest::addColumn<QString>("shellCoordinates");
        QTest::addColumn<int>("pushes");
        QTest::newRow("the shell's coordinates") << u"51.9, 4.4"_s << 1;
        QTest::newRow("none") << QString() << 0;
    }
    void aSilentLocationServiceFallsBackToTheShell()
    {
        QFETCH(QString, shellCoordinates);
        QFETCH(int, pushes);
        PusherFixture fixture;
        LiveDriverStatus shell = liveShell();
        shell.coordinates = shellCoordinates;
        fixture.trip.setStatus(shell);

        // No answer has been queued in the location service, so this push can end only by its time
        // limit.
        QCoro::Task<> push = plainTask(fixture.pusher.push());
        // One millisecond before the limit the push must still be waiting; the first step of run
        // then takes it past the limit.
        fixture.bed.clock.advance(LiveStatusPusher::positionLimit - 1ms);
        QCoreApplication::processEvents();
        QVERIFY(!push.isReady());
        fixture.run(std::move(push));

        // With no fix and no coordinates in the shell there is nothing to place on the board, so
        // the push ends without sending.
        QCOMPARE(fixture.bed.backend.pushedStatuses().size(), pushes);
        if (pushes)
            QCOMPARE(fixture.bed.backend.pushedStatuses().constFirst().coordinates,
                     shellCoordinates);
    }

    // Event pushes look the street address up; the ticker's pushes while driving keep the
    // shell's.
    void theAddressIsLookedUpUnlessMoving_data()
    {
        QTest::addColumn<bool>("skipGeocodeIfMoving");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("lookups");
        QTest::newRow("an event") << false << u"Maasvlakte"_s << 1;
        QTest::newRow("moving") << true << u"Waalhaven Zuidzijde 1"_s << 0;
    }
    void theAddressIsLookedUpUnlessMoving()
    {
        QFETCH(bool, skipGeocodeIfMoving);
        QFETCH(QString, address);
        QFETCH(int, lookups);
        ScriptedHttpServer geocoder;
        // The same answer goes to any request, so the test depends on the number of lookups and
        // not on the query sent.
        geocoder.setDefaultReply(ScriptedReply::json(200, R"({"display_name":"Maasvlakte"})"));
        PusherFixture fixture(geocoder.baseUrl());
        fixture.trip.setStatus(liveShell());

        // The position is given, so only the lookup can hold this push.
        const QCoro::Task<> push
            = plainTask(fixture.pusher.push(GeoPoint{51.95, 4.05}, skipGeocodeIfMoving));
        // The reply arrives over a real local connection, so this waits in real time and does not
        // move the virtual clock as run does.
        QTRY_VERIFY(push.isReady());

        QCOMPARE(fixture.bed.backend.pushedStatuses().size(), 1);
        QCOMPARE(fixture.bed.backend.pushedStatuses().constFirst().addressGps, address);
        // While moving, the lookup is not made at all, as opposed to being made and ignored.
        QCOMPARE(geocoder.requests().size(), lookups);
    }

    void theDevicePositionIsAskedWithoutOne()
    {
        PusherFixture fixture;
        // The fix is queued before the push starts, so the request finds it and the push need not
        // wait for its limit. The lookup is skipped, which leaves the coordinates as the only
        // thing under test.
        fixture.positions.enqueueAnswer({PositionFix{51.91, 4.48, 5, 0, fixture.bed.clock.now()}});
        fixture.run(fixture.pusher.push(std::nullopt, true));
        QCOMPARE(fixture.bed.backend.pushedStatuses().size(), 1);
        QCOMPARE(fixture.bed.backend.pushedStatuses().constFirst().coordinates, u"51.91, 4.48"_s);
    }
};

// The clock, the network and the coroutines need an event loop but no windows, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestLiveStatusPusher)
#include "tst_live_status_pusher.moc"
