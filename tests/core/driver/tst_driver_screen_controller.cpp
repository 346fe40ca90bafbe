#include "core/app/app_root.h"
#include "core/app/driver_controller_services.h"
#include "core/driver/auto_crossing_handler.h"
#include "core/driver/driver_busy_state.h"
#include "core/driver/driver_gate_model.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/driver_sound_cue.h"
#include "core/driver/driver_state_storage.h"
#include "core/driver/driver_status_bar_view.h"
#include "core/driver/location_hub_view.h"
#include "core/driver/shift_scene.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "driver_shift_fixture.h"
#include "recording_sound_output.h"
#include "scripted_data_sender.h"
#include "scripted_driver_prompts.h"
#include "scripted_rig_prompts.h"
#include "scripted_shift.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString controllerDriverPhone = u"31611500001"_s;

// A backend whose unit lookup fails while its older pair lookup knows one truck.
class UnitLookupDown final : public NeutralDataSender
{
public:
    QCoro::Task<ReadResult<std::optional<VehicleUnit>>> lookupVehicleUnit(QString,
                                                                          VehicleType) override
    {
        co_return ReadError{ReadFailure::noAnswer};
    }
    QCoro::Task<ReadResult<std::optional<VehiclePair>>>
    lookupVehicle(QString companyId, QString number, VehicleType type) override
    {
        if (type != VehicleType::truck || number != u"BX402K")
            co_return std::nullopt;
        co_return std::optional(VehiclePair{.companyId = companyId,
                                            .vehicleType = type,
                                            .plate = u"BX-402-K"_s,
                                            .internal = u"T12"_s});
    }
};

struct ControllerFixture
{
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<RecordingSoundOutput> sounds = std::make_shared<RecordingSoundOutput>();
    TestRoot setup{.clock = clock, .soundOutput = sounds};
    std::unique_ptr<AppRoot> root;

    std::unique_ptr<DriverScreenController> start(const QString &name = u"Dan"_s,
                                                  const QString &company = u" Acme "_s)
    {
        if (!root)
            root = setup.build();
        const AuthSession session(controllerDriverPhone, company, name, {u"driver"_s});
        return std::make_unique<DriverScreenController>(session,
                                                        ControllerServices::driverScreen(*root));
    }
};

// Fixes of a truck at the point, one a second, each taken with the work it wakes.
void standAt(DriverShiftFixture &day, GeoPoint at, int fixes, double speed)
{
    for (int fix = 0; fix < fixes; ++fix) {
        day.settle();
        day.positions->pushFix(PositionFix{at.lat, at.lng, 5, speed, day.clock->now()});
        QCoreApplication::processEvents();
    }
}

} // namespace

// The driver screen's state without its widgets: the busy flag and its watchdog, the texts it
// works out for the status bar, and the terminal clock of a visit restored without a start.
class TestDriverScreenController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTitleIsTheNameOrThePhone()
    {
        ControllerFixture fixture;
        QCOMPARE(fixture.start(u"Dan Vos"_s)->title(), u"Dan Vos"_s);
        QCOMPARE(fixture.start(u"  "_s)->title(), u"+31611500001"_s);
    }

    // The vehicle registry the screen's trips and rig dialogs use completes a plate from the
    // backend's older pairs when its unit lookup fails.
    void theRigRegistryFallsBackToThePairsWhenTheUnitLookupFails()
    {
        ControllerFixture fixture;
        fixture.setup.dataSender = std::make_shared<UnitLookupDown>();
        const auto state = fixture.start();
        // The truck dialog of a trip's start is handed the registry; the driver cancels it.
        ScriptedRigDialogPrompts dialogs;
        ScriptedRigPrompts questions;
        state->setPrompts(nullptr, &dialogs, &questions);
        state->toggleTrip();
        QCOMPARE(dialogs.vehicleAsks.size(), 1);
        VehicleRegistryService *const registry = dialogs.vehicleAsks.first().registry;
        QVERIFY(registry);

        const std::optional<VehicleUnit> truck = QCoro::waitFor(
            registry->resolveUnit(state->activeCompanyId(), u"bx 402 k"_s, VehicleType::truck));

        QVERIFY(truck);
        QCOMPARE(truck->unitId, u"legacy_truck_BX-402-K_T12"_s);
        QCOMPARE(truck->primaryInternal(), u"T12"_s);
    }

    void theCompanyWorkedForIsKeptTrimmedInLowerCase()
    {
        ControllerFixture fixture;
        const auto state = fixture.start();
        QCOMPARE(state->shiftCompanyIds(), QStringList{u"acme"_s});
    }

    // A watchdog armed twice fires once, twenty seconds after the second arming; a busy flag
    // released by hand leaves nothing to fire.
    void theBusyWatchdogCountsFromTheLastArming()
    {
        VirtualClock clock;
        DriverBusyState busy(clock, [] { return DriverLogStamp{}; });
        QSignalSpy changes(&busy, &DriverBusyState::changed);

        busy.setSendingLog(true);
        clock.advance(10s);
        busy.setSendingLog(true);
        clock.advance(19s);
        QVERIFY(busy.isSendingLog());
        clock.advance(1s);
        QVERIFY(!busy.isSendingLog());
        QCOMPARE(changes.count(), 2);

        busy.setSendingLog(true);
        busy.setSendingLog(false);
        clock.advance(30s);
        QVERIFY(!busy.isSendingLog());
        QCOMPARE(changes.count(), 4);
    }

    // A driver action stuck past the watchdog's limit does not hold the screen: the gate pin's
    // adjustment waits longer for a precise position than the watchdog lets the flag stand.
    void aStuckDriverActionIsReleasedByTheWatchdog()
    {
        DriverShiftFixture day;
        day.storeOpenShiftInside(u"Delta Terminal"_s);
        DriverScreenController &state = day.open();
        ScriptedDriverPrompts prompts;
        prompts.arrivalExtras = {ArrivalMenuAction::adjustGate};
        state.setPrompts(&prompts, nullptr, nullptr);
        QSignalSpy changes(&state, &DriverScreenController::changed);

        state.chooseHubAction(LocationHubAction::arrivalMenu);
        QCOMPARE(prompts.arrivalExtrasShown, 1);
        QVERIFY(state.busy());
        QVERIFY(state.chromeState().screenBusy);
        day.settle(DriverBusyState::sendingLogWatchdog - 1s);
        QVERIFY(state.busy());
        changes.clear();
        day.settle(1s);
        QVERIFY(!state.busy());
        QVERIFY(!changes.isEmpty());
        state.setPrompts(nullptr, nullptr, nullptr);
    }

    // Crossings the backend did not take wait in the queue: the screen shows how many at its
    // next tick, and sends them, oldest first, at the first tick after the backend is back.
    void theTickerShowsWhatWaitsAndSendsItOnceTheBackendIsBack()
    {
        ControllerFixture fixture;
        const auto backend = std::make_shared<ScriptedDataSender>();
        fixture.setup.dataSender = backend;
        const auto state = fixture.start();
        QueuedDataSender &queued = fixture.root->dataSender();
        backend->setOffline(true);
        for (const QString &crossing : {u"📥 АВТО В'ЇЗД"_s, u"📤 АВТО ВИЇЗД"_s}) {
            TerminalEvent event;
            event.companyId = u"acme"_s;
            event.driverId = controllerDriverPhone;
            event.eventType = crossing;
            const WriteResult written = QCoro::waitFor(queued.logTerminalEvent(event));
            QVERIFY(written.queued);
        }

        fixture.clock->advance(10s);
        QTRY_COMPARE(state->pendingCount(), 2);
        QCOMPARE(state->statusBarInput().pendingPosts, 2);
        fixture.clock->advance(10s);
        QTRY_VERIFY(!queued.isFlushing());
        QCOMPARE(state->pendingCount(), 2);
        QVERIFY(backend->loggedEvents().isEmpty());

        backend->setOffline(false);
        fixture.clock->advance(10s);
        QTRY_COMPARE(state->pendingCount(), 0);
        QCOMPARE(queued.queue().count(), 0);
        QStringList sent;
        for (const TerminalEvent &event : backend->loggedEvents())
            sent.append(event.eventType);
        QCOMPARE(sent, (QStringList{u"📥 АВТО В'ЇЗД"_s, u"📤 АВТО ВИЇЗД"_s}));
    }

    // A close still writing behind the screen offers no shift menu, without holding the rest
    // of the screen.
    void aClosingShiftClosesTheShiftMenu()
    {
        DriverShiftFixture day;
        DriverScreenController &state = day.startAt(DriverShiftFixture::deltaGate);
        QVERIFY(state.shiftActive());
        // No position comes: the close waits for one behind the closed screen.
        state.finishShift();
        QVERIFY(!state.shiftActive());
        QVERIFY(state.shiftMenu().isEmpty());
        QVERIFY(!state.chromeState().screenBusy);
        QVERIFY(QTest::qWaitFor([&] {
            day.settle(std::chrono::milliseconds(100));
            return !state.shiftMenu().isEmpty();
        }));
        QCOMPARE(day.eventsOf(u"SHIFT_END"_s), 1);
    }

    void elapsedTimeReadsInMinutesThenHours_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << -5 << u"0 хв"_s;
        QTest::newRow("none") << 0 << u"0 хв"_s;
        QTest::newRow("59 minutes") << 59 << u"59 хв"_s;
        QTest::newRow("an hour") << 60 << u"1г 0хв"_s;
        QTest::newRow("two hours five") << 125 << u"2г 5хв"_s;
    }
    void elapsedTimeReadsInMinutesThenHours()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(DriverScreenController::formatElapsedDuration(std::chrono::minutes(minutes)),
                 text);
    }

    // Inside a terminal without a clock start, the first frame shows no time; then the clock
    // starts at the time of that frame.
    void aVisitWithoutAClockStartGetsOneAfterTheFrame()
    {
        ControllerFixture fixture;
        DriverStateStorage::saveGateState(
            *fixture.setup.preferences, controllerDriverPhone,
            {.gateAction = GateDirection::in, .location = u"Delta"_s});
        const auto state = fixture.start();
        QCOMPARE(state->gateModel().state(true).gateAction, std::optional(GateDirection::in));
        QCOMPARE(state->terminalElapsedLabel(), std::nullopt);

        QCoreApplication::processEvents();

        QCOMPARE(state->routeDisplay().terminalStartedAt, std::optional(fixture.clock->now()));
        fixture.clock->advance(7min);
        QCOMPARE(state->statusBarInput().elapsedLabel, std::optional(u"7 хв"_s));
    }

    // A start with the shift closed after a drive: the gate record still holds the exit and
    // its road segment, but the status bar tells of no drive and no time on the road.
    void aClosedShiftShowsNoDrive()
    {
        ControllerFixture fixture;
        DriverStateStorage::saveGateState(
            *fixture.setup.preferences, controllerDriverPhone,
            {.gateAction = GateDirection::out,
             .location = u"Delta"_s,
             .onRoadStartedAt = fixture.clock->now().addSecs(-10 * 60LL),
             .onRoadFromLocation = u"Delta"_s});
        const auto state = fixture.start();
        QCoreApplication::processEvents();
        // The location hub still shows the drive.
        QCOMPARE(state->locationHubInput().zoneLabel, u"🛣 Дорога"_s);
        QCOMPARE(state->routeDisplay().onRoadStartedAt,
                 std::optional(fixture.clock->now().addSecs(-10 * 60LL)));

        const DriverStatusBarInput input = state->statusBarInput();
        QVERIFY(!input.shiftOpen);
        QVERIFY(!input.onRoad);
        QCOMPARE(input.elapsedLabel, std::nullopt);
        QCOMPARE(DriverStatusBarView(input).terminalTile().text, u"⏱ Час\nна терміналі"_s);
    }

    // The engine's crossings reach the screen: each sounds, and the place the truck is in is
    // stored with the gate and driver records for a restart.
    void aCrossingIsHeardAndStored()
    {
        DriverShiftFixture day;
        const GeoPoint entry = DriverShiftFixture::deltaGate;
        const GeoPoint exitPin = offsetBy(entry, 0, 450);
        day.backend->setGates({placePin(u"Delta Terminal"_s, GateRole::entry, entry),
                               placePin(u"Delta Terminal"_s, GateRole::exit, exitPin)});
        DriverScreenController &state = day.startAt(offsetBy(entry, 0, -300));
        QVERIFY(state.shiftActive());
        QSignalSpy notices(&state, &DriverScreenController::crossingNoticeShown);
        const qsizetype soundsBefore = day.sounds->played.size();
        const auto cue = [](DriverSound sound) {
            return DriverSoundCue::wav(DriverSoundCue::tonesFor(sound));
        };
        PreferenceStore &store = *day.setup.preferences;
        const QString driver = DriverShiftFixture::driverPhone.toString();

        const GeoPoint stop = offsetBy(entry, 0, 3);
        standAt(day, stop, 8, 0);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().value<CrossingNotice>().event.direction,
                 GateDirection::in);
        QCOMPARE(state.scene().insideName, u"Delta Terminal"_s);
        QCOMPARE(state.scene().insideLat, std::optional(stop.lat));
        QCOMPARE(state.scene().insideLng, std::optional(stop.lng));
        QCOMPARE(state.locationHubInput().currentType, LocationType::terminal);
        std::optional<GatePersistedState> gate = DriverStateStorage::loadGateState(store, driver);
        QVERIFY(gate);
        QCOMPARE(gate->gateAction, std::optional(GateDirection::in));
        QCOMPARE(gate->lat, std::optional(stop.lat));
        QCOMPARE(gate->lng, std::optional(stop.lng));
        QCOMPARE(gate->insideName, u"Delta Terminal"_s);
        QCOMPARE(DriverStateStorage::load(store, driver)->lastGateLocation, u"Delta Terminal"_s);

        standAt(day, offsetBy(exitPin, 0, 3), 10, 0);
        QCOMPARE(notices.size(), 2);
        const GateCrossingUiEvent exit = notices.last().first().value<CrossingNotice>().event;
        QCOMPARE(exit.direction, GateDirection::out);
        gate = DriverStateStorage::loadGateState(store, driver);
        QCOMPARE(gate->gateAction, std::optional(GateDirection::out));
        QCOMPARE(gate->lat, std::nullopt);
        QCOMPARE(exit.gateId, placePin(u"Delta Terminal"_s, GateRole::exit, exitPin).gateId);
        QCOMPARE(gate->lastAutoOutGateId, exit.gateId);
        QCOMPARE(DriverStateStorage::load(store, driver)->lastGateAction,
                 std::optional(GateDirection::out));
        QCOMPARE(day.sounds->played.mid(soundsBefore),
                 QByteArrayList({cue(DriverSound::gateIn), cue(DriverSound::gateOut)}));
    }
};

QTEST_GUILESS_MAIN(TestDriverScreenController)
#include "tst_driver_screen_controller.moc"
