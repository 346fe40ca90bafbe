#include "claims_token.h"
#include "core/app/app_root.h"
#include "core/driver/driver_gate_model.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/driver_state_storage.h"
#include "core/driver/shift_flow.h"
#include "core/geofence/geofence_limits.h"
#include "core/trips/trip_session_storage.h"
#include "driver_shift_fixture.h"
#include "recording_sound_output.h"
#include "scripted_data_sender.h"
#include "scripted_position_source.h"
#include "scripted_shift.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString driverPhone = DriverShiftFixture::driverPhone.toString();
const GeoPoint onTheRoad{51.8851, 4.2867};
const GeoPoint deltaGate = DriverShiftFixture::deltaGate;

using ShiftFixture = DriverShiftFixture;

} // namespace

Q_DECLARE_METATYPE(TripState)

// The driver's shift on the work screen: opening it on the road, at a remembered place and in a
// yard; resuming it after a restart; closing it.
class TestShiftFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aShiftOpensOnTheRoad()
    {
        ShiftFixture fixture;
        DriverScreenController &state = fixture.startAt(onTheRoad);

        QVERIFY(state.shiftActive());
        QVERIFY(state.trackingActive());
        QCOMPARE(fixture.eventsOf(u"SHIFT_START"_s), 1);
        QVERIFY(state.routeDisplay().onRoadStartedAt);
        QCOMPARE(state.gateModel().state(true).gateAction, std::optional(GateDirection::out));
        QCOMPARE(fixture.storedGate().gateAction, std::optional(GateDirection::out));
        QVERIFY(fixture.storedGate().onRoadStartedAt);
        QVERIFY(fixture.storedShift()->shiftActive);
        QCOMPARE(fixture.sounds->played.size(), 1);
        QVERIFY(!fixture.backend->pushedStatuses().isEmpty());
        QCOMPARE(fixture.backend->pushedStatuses().constLast().coordinates, onTheRoad.toText());

        state.startShift();
        fixture.settle();
        QCOMPARE(fixture.eventsOf(u"SHIFT_START"_s), 1);
    }

    // After a restart a trip is open only if one was: where the device kept the shift, its own
    // record of the open trip decides; a device that kept nothing has no open shift, and shows
    // no trip in it whatever the live board says.
    void aRestartOpensOnlyATripThatWasOpen_data()
    {
        QTest::addColumn<bool>("deviceKeptTheShift");
        QTest::addColumn<bool>("tripKept");
        QTest::addColumn<TripState>("onTheBoard");
        QTest::addColumn<bool>("tripOpen");
        QTest::newRow("a shift without a trip") << true << false << TripState::shiftActive << false;
        QTest::newRow("a trip without a chassis") << true << true << TripState::shiftActive << true;
        QTest::newRow("a trip with a chassis") << true << true << TripState::coupled << true;
        QTest::newRow("another device, a trip on the board")
            << false << false << TripState::coupled << false;
        QTest::newRow("another device, nothing on the board")
            << false << false << TripState::idle << false;
    }
    void aRestartOpensOnlyATripThatWasOpen()
    {
        QFETCH(bool, deviceKeptTheShift);
        QFETCH(bool, tripKept);
        QFETCH(TripState, onTheBoard);
        QFETCH(bool, tripOpen);
        ShiftFixture fixture;
        const QDateTime now = fixture.clock->now();
        if (deviceKeptTheShift)
            DriverStateStorage::save(*fixture.setup.preferences, driverPhone,
                                     {.shiftActive = true, .shiftStartedAt = now.addSecs(-3600)});
        if (tripKept)
            TripSessionStorage(*fixture.setup.preferences, *fixture.clock)
                .save({}, driverPhone, u"trip-1"_s, now.addSecs(-600));
        fixture.backend->setLiveStatuses({LiveDriverStatus{
            .driverId = driverPhone, .companyId = u"acme"_s, .tripState = onTheBoard}});

        DriverScreenController &state = fixture.open();
        fixture.settle(ShiftFlow::resumePositionLimit);

        QCOMPARE(state.chromeState().tripActive, tripOpen);
        QCOMPARE(state.shiftActive(), deviceKeptTheShift);
    }

    // The stored entry stands: the shift starts inside, with the place and its running clock.
    void aShiftOpensInsideTheRememberedPlace()
    {
        ShiftFixture fixture;
        fixture.storeInside(u"Delta Terminal"_s);
        const QDateTime clockStart = fixture.clock->now().addSecs(-1800);
        DriverScreenController &state = fixture.startAt(deltaGate);

        QCOMPARE(fixture.eventsOf(u"SHIFT_START"_s), 1);
        QVERIFY(!state.routeDisplay().onRoadStartedAt);
        QCOMPARE(state.gateModel().state(true).gateAction, std::optional(GateDirection::in));
        QCOMPARE(state.gateModel().state(true).locationName, u"Delta Terminal"_s);
        QCOMPARE(state.routeDisplay().terminalStartedAt, std::optional(clockStart));
        QCOMPARE(state.engineInsidePlace(), std::optional(u"Delta Terminal"_s));
        QCOMPARE(fixture.storedGate().gateAction, std::optional(GateDirection::in));
    }

    void aShiftOpensInsideAKnownYard()
    {
        ShiftFixture fixture;
        const GeoPoint corner = offsetBy(deltaGate, -100, -100);
        fixture.backend->setGates({placePin(u"Euromax Terminal"_s, GateRole::entry, deltaGate)});
        fixture.backend->setBoundaries({rectangularYard(u"euromax-terminal"_s, corner, 400, 400)});
        const GeoPoint inYard = offsetBy(deltaGate, 150, 150);
        DriverScreenController &state = fixture.startAt(inYard);

        QCOMPARE(state.gateModel().state(true).gateAction, std::optional(GateDirection::in));
        QCOMPARE(state.gateModel().state(true).locationName, u"Euromax Terminal"_s);
        QCOMPARE(state.scene().insideLat, std::optional(inYard.lat));
        QCOMPARE(state.scene().insideLng, std::optional(inYard.lng));
        QVERIFY(!state.routeDisplay().onRoadStartedAt);
        QCOMPARE(fixture.storedGate().location, u"Euromax Terminal"_s);
    }

    // Without the location permission no tracking runs, so nothing of a shift is announced.
    void aRefusedPermissionLeavesTheShiftClosedAndUnannounced()
    {
        ShiftFixture fixture;
        fixture.positions->setPermission(PositionSource::Permission::Denied);
        fixture.positions->setGrantLimit(PositionSource::Permission::Denied);
        DriverScreenController &state = fixture.startAt(onTheRoad);

        QVERIFY(!state.shiftActive());
        QCOMPARE(fixture.positions->currentPositionRequestCount(), 0);
        QCOMPARE(fixture.eventsOf(u"SHIFT_START"_s), 0);
        QVERIFY(fixture.sounds->played.isEmpty());
        QVERIFY(!state.routeDisplay().onRoadStartedAt);
        QVERIFY(!fixture.storedShift()->shiftActive);
    }

    // A silent location service holds the resume for 12 s at most, and the truck stays inside.
    void aResumeWithoutAPositionStaysInside()
    {
        ShiftFixture fixture;
        fixture.storeOpenShiftInside(u"Delta Terminal"_s);
        DriverScreenController &state = fixture.open();
        QVERIFY(!state.trackingActive());

        fixture.settle(ShiftFlow::resumePositionLimit);

        QVERIFY(state.trackingActive());
        QVERIFY(state.shiftActive());
        QCOMPARE(state.gateModel().state(true).gateAction, std::optional(GateDirection::in));
        QCOMPARE(state.engineInsidePlace(), std::optional(u"Delta Terminal"_s));
        QCOMPARE(fixture.eventsOf(u"SHIFT_START"_s), 0);
    }

    // The device knows only a position from ten minutes ago, on the road: it decides nothing. A
    // restart and a return to the foreground keep the truck inside and log nothing, also while
    // the engine's tick finds no current position afterwards.
    void aStaleLastKnownPositionKeepsTheTruckInside_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("restart") << true;
        QTest::newRow("foreground") << false;
    }
    void aStaleLastKnownPositionKeepsTheTruckInside()
    {
        QFETCH(bool, restart);
        ShiftFixture fixture;
        const auto rememberStaleFix = [&fixture] {
            fixture.positions->rememberFix(
                {onTheRoad.lat, onTheRoad.lng, 5, 0, fixture.clock->now().addSecs(-600)});
        };
        DriverScreenController *state = nullptr;
        if (restart) {
            fixture.storeOpenShiftInside(u"Delta Terminal"_s);
            rememberStaleFix();
            state = &fixture.open();
        } else {
            fixture.storeInside(u"Delta Terminal"_s);
            state = &fixture.startAt(deltaGate);
            rememberStaleFix();
            state->applicationActivated();
        }
        const qsizetype loggedBefore = fixture.backend->loggedEvents().size();

        fixture.settle(ShiftFlow::resumePositionLimit + 5s);

        QVERIFY(state->trackingActive());
        QCOMPARE(state->gateModel().state(true).gateAction, std::optional(GateDirection::in));
        QCOMPARE(fixture.storedGate().gateAction, std::optional(GateDirection::in));
        QVERIFY(state->engineInsidePlace());
        QVERIFY(!state->routeDisplay().onRoadStartedAt);
        QCOMPARE(fixture.backend->loggedEvents().size(), loggedBefore);
    }

    // A second tap while the opening waits for the position opens the shift once.
    void aSecondTapWhileTheShiftOpensIsIgnored()
    {
        ShiftFixture fixture;
        DriverScreenController &state = fixture.open();
        fixture.positions->enqueueAnswer(
            {PositionFix{onTheRoad.lat, onTheRoad.lng, 5, 0, fixture.clock->now()}, 2s});

        state.startShift();
        fixture.settle(500ms);
        state.startShift();
        fixture.settle(3s);

        QVERIFY(state.shiftActive());
        QCOMPARE(fixture.eventsOf(u"SHIFT_START"_s), 1);
        QCOMPARE(fixture.sounds->played.size(), 1);
    }

    // The yard the position lies in names another place; an entry the driver tapped keeps its
    // own name, an automatic one takes the yard's.
    void aResumeKeepsTheNameOfATappedEntry_data()
    {
        QTest::addColumn<bool>("fromManualTap");
        QTest::addColumn<QString>("place");
        QTest::newRow("tapped") << true << u"Delta Terminal"_s;
        QTest::newRow("automatic") << false << u"Euromax Terminal"_s;
    }
    void aResumeKeepsTheNameOfATappedEntry()
    {
        QFETCH(bool, fromManualTap);
        QFETCH(QString, place);
        ShiftFixture fixture;
        fixture.backend->setGates({placePin(u"Euromax Terminal"_s, GateRole::entry, deltaGate)});
        fixture.backend->setBoundaries(
            {rectangularYard(u"euromax-terminal"_s, offsetBy(deltaGate, -100, -100), 400, 400)});
        fixture.storeOpenShiftInside(u"Delta Terminal"_s, fromManualTap);
        fixture.answerPosition(offsetBy(deltaGate, 20, 20));
        DriverScreenController &state = fixture.open();

        QVERIFY(state.trackingActive());
        QCOMPARE(state.gateModel().state(true).gateAction, std::optional(GateDirection::in));
        QCOMPARE(state.gateModel().state(true).locationName, place);
    }

    // Back in the foreground with the engine running, the remembered entry is checked again,
    // unless a manual gate action holds the gate controller: then the inside state stays.
    void aForegroundReturnChecksTheEntryUnlessGateWorkRuns_data()
    {
        QTest::addColumn<bool>("gateWorkRuns");
        QTest::addColumn<GateDirection>("direction");
        QTest::newRow("free") << false << GateDirection::out;
        QTest::newRow("in the manual pause") << true << GateDirection::in;
    }
    void aForegroundReturnChecksTheEntryUnlessGateWorkRuns()
    {
        QFETCH(bool, gateWorkRuns);
        QFETCH(GateDirection, direction);
        ShiftFixture fixture;
        fixture.storeInside(u"Delta Terminal"_s);
        DriverScreenController &state = fixture.startAt(deltaGate);
        QCOMPARE(state.gateModel().state(true).gateAction, std::optional(GateDirection::in));
        if (gateWorkRuns) {
            // The driver leaves by hand and takes the exit back: the correction's pause holds
            // the gate controller.
            fixture.answerPosition(deltaGate);
            state.chooseHubAction(LocationHubAction::gateOut);
            fixture.settle();
            QCOMPARE(state.gateModel().state(true).gateAction, std::optional(GateDirection::out));
            state.undoLastAction();
            fixture.settle();
            QCOMPARE(state.gateModel().state(true).gateAction, std::optional(GateDirection::in));
        }
        QCOMPARE(state.gateModel().state(true).actionsLocked, gateWorkRuns);

        fixture.answerPosition(onTheRoad);
        state.applicationActivated();
        fixture.settle();

        QCOMPARE(state.gateModel().state(true).gateAction, std::optional(direction));
        QCOMPARE(fixture.storedGate().gateAction, std::optional(direction));
    }

    void aForegroundReturnWithAClosedShiftChangesNothing()
    {
        ShiftFixture fixture;
        DriverScreenController &state = fixture.open();
        state.applicationActivated();
        fixture.settle();
        QVERIFY(!state.shiftActive());
        QVERIFY(!state.trackingActive());
    }

    void closingTwiceEndsTheShiftOnce()
    {
        ShiftFixture fixture;
        DriverScreenController &state = fixture.startAt(onTheRoad);
        state.finishShift();
        state.finishShift();
        fixture.settle(20s);

        QCOMPARE(fixture.eventsOf(u"SHIFT_END"_s), 1);
        QVERIFY(!state.shiftActive());
        QVERIFY(!state.busy());
        QVERIFY(!state.trackingActive());
        QVERIFY(!fixture.storedShift()->shiftActive);
        QCOMPARE(fixture.storedShift()->shiftStartedAt, std::nullopt);
        QVERIFY(!state.routeDisplay().onRoadStartedAt);
    }

    // The engine closes a shift 30 h after its start by itself: the screen closes it too, and
    // neither its ticker nor a return to the foreground tracks the old shift again.
    void theSafetyCapClosesTheShiftOnTheScreen()
    {
        ShiftFixture fixture;
        DriverScreenController &state = fixture.startAt(onTheRoad);
        // The engine's close sends the shift report; the cap's report ends past the cap.
        const auto capReports = [&fixture] { return fixture.backend->shiftReports().size(); };
        QCOMPARE(capReports(), 0);
        fixture.clock->advance(GeofenceLimits::safetyCap);
        fixture.settle(5s);
        QCOMPARE(capReports(), 1);
        const ShiftReport &capped = fixture.backend->shiftReports().constFirst().report;
        QVERIFY(capped.shiftStartedAt.secsTo(capped.shiftEndedAt)
                >= GeofenceLimits::safetyCap.count());

        QVERIFY(!state.shiftActive());
        QVERIFY(!fixture.storedShift()->shiftActive);
        QCOMPARE(fixture.storedShift()->shiftStartedAt, std::nullopt);

        state.applicationActivated();
        fixture.settle(30s);
        QVERIFY(!state.shiftActive());
        QVERIFY(!state.trackingActive());
        QCOMPARE(capReports(), 1);
    }

    // A shift the stored state keeps open from more than 30 h ago is not tracked again after a
    // restart: the screen shows it closed.
    void aStoredShiftPastTheSafetyCapIsNotResumed()
    {
        ShiftFixture fixture;
        fixture.storeOpenShiftInside(u"Delta Terminal"_s);
        DriverStateStorage::save(*fixture.setup.preferences, driverPhone,
                                 {.shiftActive = true,
                                  .lastGateAction = GateDirection::in,
                                  .lastGateLocation = u"Delta Terminal"_s,
                                  .shiftStartedAt = fixture.clock->now().addSecs(
                                      -GeofenceLimits::safetyCap.count() - 60)});
        DriverScreenController &state = fixture.open();
        fixture.settle(30s);

        QVERIFY(!state.shiftActive());
        QVERIFY(!state.trackingActive());
        QVERIFY(!fixture.storedShift()->shiftActive);
    }

    // The next shift starts where this one ended: inside, at the place, at a fresh position.
    void closingInsideKeepsThePlaceForTheNextShift()
    {
        ShiftFixture fixture;
        fixture.storeInside(u"Delta Terminal"_s);
        DriverScreenController &state = fixture.startAt(deltaGate);
        const GeoPoint moved = offsetBy(deltaGate, 60, 0);
        fixture.answerPosition(moved);
        fixture.answerPosition(moved);
        state.finishShift();
        fixture.settle(20s);

        const GatePersistedState stored = fixture.storedGate();
        QCOMPARE(stored.gateAction, std::optional(GateDirection::in));
        QCOMPARE(stored.location, u"Delta Terminal"_s);
        QCOMPARE(stored.lat, std::optional(moved.lat));
        QCOMPARE(stored.lng, std::optional(moved.lng));
        QCOMPARE(fixture.eventsOf(u"SHIFT_END"_s), 1);
    }

    // A sign-out while the shift report is on its way, over a backend so slow that minutes pass
    // before it answers: the close ends with the screen, nothing of the screen is touched when
    // the backend answers at last (the address sanitizer run sees every read of a freed screen),
    // and the shift stays stored as closed.
    void aSignOutWhileTheShiftReportIsSentLeavesTheShiftClosed()
    {
        ShiftFixture fixture;
        fixture.startAt(onTheRoad);
        fixture.backend->delayProfileReads(*fixture.clock, 40s);
        fixture.screen->finishShift();
        fixture.settle(20s);
        QCOMPARE(fixture.backend->shiftReports().size(), 1);
        QVERIFY(!fixture.screen->shiftActive());

        fixture.screen.reset();
        fixture.settle(3min);

        QCOMPARE(fixture.eventsOf(u"SHIFT_END"_s), 1);
        QVERIFY(!fixture.storedShift()->shiftActive);
        QCOMPARE(fixture.storedShift()->shiftStartedAt, std::nullopt);
    }

    // A report the backend does not take still closes the shift, and the office still sees the
    // driver unavailable, under his own row and an "off:" row in every company.
    void theDriverIsUnavailableEvenWhenTheReportFails()
    {
        ShiftFixture fixture;
        DriverScreenController &state = fixture.startAt(onTheRoad);
        fixture.backend->setOffline(true);
        state.finishShift();
        fixture.settle(30s);

        QVERIFY(!state.shiftActive());
        QVERIFY(fixture.backend->shiftReports().isEmpty()
                || !fixture.backend->shiftReports().constLast().stored);
        QList<LiveDriverStatus> unavailable;
        for (const LiveDriverStatus &status : fixture.backend->pushedStatuses()) {
            if (status.tripState == TripState::unavailable)
                unavailable.append(status);
        }
        QVERIFY(!unavailable.isEmpty());
        QCOMPARE(unavailable.constFirst().driverId, driverPhone);
        QCOMPARE(unavailable.constFirst().lastAction, TripAction::shiftEnd);
        QStringList stubs;
        for (const LiveDriverStatus &status : std::as_const(unavailable)) {
            if (status.isUnavailableStub())
                stubs.append(status.companyId);
        }
        // The offline queue sends its rows again; each company is marked all the same.
        stubs.removeDuplicates();
        stubs.sort();
        QCOMPARE(stubs, (QStringList{u"acme"_s, u"beta"_s}));
        QCOMPARE(state.statusBarInput().tripState, TripState::unavailable);
    }
};

QTEST_GUILESS_MAIN(TestShiftFlow)
#include "tst_shift_flow.moc"
