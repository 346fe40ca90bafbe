/*
 * Runs the driver's rig actions (coupling, uncoupling, pickup, drop, swaps, undo and redo) against
 * scripted collaborators and checks what they leave behind. A test builds a RigFixture, queues the
 * dialog results or question answers the action will need, then starts the action as a coroutine
 * and lets virtual time pass. The outcome is read from several places that must agree: the trip's
 * live status, the rows and events the backend received, the questions asked, and the undo stack.
 * Answers have to be in place before the action starts, because the action takes them while it
 * runs. The slow-backend tests measure virtual time to tell what an action waits for from what it
 * leaves running behind it.
 */
#include "core/cargo/chassis_container_merge.h"
#include "core/cmr/cmr_draft_store.h"
#include "core/driver/driver_event_log.h"
#include "core/driver/driver_sound_service.h"
#include "core/driver/driver_undo_redo.h"
#include "core/driver/fleet_report_sender.h"
#include "core/driver/rig_controls.h"
#include "core/driver/shift_scene.h"
#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"
#include "core/trips/trip_controller.h"
#include "geofence_test_bed.h"
#include "plain_task.h"
#include "recording_fleet_report_sink.h"
#include "recording_sound_output.h"
#include "scripted_position_source.h"
#include "scripted_rig_prompts.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The position given to every location request in the fixture. Tests rely on it twice: a chassis
// uncoupled here must be parked at these coordinates, and the distance test places its parked row
// a known number of metres north of it.
const GeoPoint depot{51.9575, 4.0302};
// How long a read or write of the backend takes here: as long as a time-out of an unreachable
// one.
constexpr auto slowRigReply = 12s;

// The rig of the live status shell, as compared in the tests.
struct Rig
{
    QString chassisPlate;
    QString containerNo;
    QString sealNo;
    // Idle is also what rigNow() is expected to give when no trip is open, so a default Rig
    // describes a driver without one.
    TripState state = TripState::idle;

    // Compares all four fields, so a check against a whole Rig also fails on a leftover seal or a
    // state that does not match the numbers.
    friend bool operator==(const Rig &, const Rig &) = default;
};

// A step of the screen that the rig tests leave out: done at once, on behalf of its owner.
Guarded<> skipped(QObject * /*owner*/)
{
    // The co_return is what makes this a coroutine; there is nothing to await, so whoever awaits
    // the step goes on without virtual time having to pass.
    co_return;
}

// A crossing's undo, answered at once.
Guarded<bool> answered(QObject * /*owner*/, bool undone)
{
    // The value is a copy taken when the undo asks, so a test may change the fixture's flag at any
    // moment before that.
    co_return undone;
}

// QCOMPARE finds this overload through the namespace of Rig and prints both sides with it when
// they differ. The returned buffer is allocated by QTest::toString and released by QTest, so it
// must not point into a local string.
char *toString(const Rig &rig)
{
    return QTest::toString(u"chassis %1, container %2, seal %3, state %4"_s.arg(
        rig.chassisPlate, rig.containerNo, rig.sealNo, enumName(rig.state)));
}

// The rig actions and undo over a scripted backend, location service and dialogs, on an open
// trip of truck "AB1234CD", in virtual time.
struct RigFixture
{
    // Stands first because the members below are built from its clock, backend and preferences.
    // Members are initialised in the order of declaration and destroyed in reverse, so moving it
    // down would hand out references to something not yet built.
    GeofenceTestBed bed;
    ScriptedPositionSource positions{bed.clock};
    TripController trip{{bed.backend, positions, bed.preferences, bed.clock}};
    RecordingFleetReportSink sink;
    FleetReportSender reports{sink, bed.clock, [] {
                                  return FleetReportContext{.companyId = u"brenmoor"_s,
                                                            .driverId = u"31611100006"_s};
                              }};
    RecordingSoundOutput soundOutput;
    DriverSoundService sounds{bed.preferences, soundOutput};
    ShiftScene scene{.shiftActive = true};
    DriverEventLog eventLog{
        bed.backend,
        [] { return DriverLogStamp{.companyId = u"brenmoor"_s, .driverId = u"31611100006"_s}; }};
    // The dialogs return what a driver would enter: a test pushes a result for each dialog it
    // expects to be completed, and a dialog without a result counts as cancelled.
    ScriptedRigDialogPrompts dialogs;
    // The questions work from preset answers and keep a list of what was asked, so a test can
    // check both that a question came up and what it said.
    ScriptedRigPrompts questions;
    // What stands for the screen around the rig actions.
    QObject screen;
    // Read anew by both situation callbacks below, so the rig actions and the undo see the same
    // gate.
    QString lastGateLocation = u"Delta Terminal"_s;
    int persisted = 0;
    // How the gate corrections answer a crossing's undo, and the pins that lost trust.
    bool crossingUndone = false;
    // Goes up when the undo asks for a fade, which lets a test tell a refused crossing from one
    // taken back.
    int pinsFaded = 0;
    // A pointer, because the undo needs the chassis and container actions of rig, which is
    // declared after it. It stays empty until the constructor body runs; the recording callback
    // below reaches it through the fixture and so finds it once actions start.
    std::unique_ptr<DriverUndoRedo> undoRedo;
    RigControls rig{{trip, bed.backend, positions, bed.preferences, bed.clock, bed.places, sounds,
                     reports, eventLog},
                    scene,
                    RigContext::Host{
                        .situation =
                            [this] {
                                // Built on each call rather than once, so a change of the scene is
                                // seen by the next action and the terminal start is the virtual
                                // time of that call.
                                return RigContext::Situation{.shiftOpen = scene.shiftActive,
                                                             .companyId = u"brenmoor"_s,
                                                             .driverId = u"31611100006"_s,
                                                             .lastGateAction = GateDirection::in,
                                                             .lastGateLocation = lastGateLocation,
                                                             .terminalStartedAt = bed.clock.now()};
                            },
                        .setSendingLog = [](bool) {},
                        .persistLocalState = [this] { ++persisted; },
                        .pushLiveStatus = [] {},
                        .startTerminalClock = [] {},
                        .refreshDayCounters = [](bool) {},
                        .recordAction =
                            [this](DriverActionRecord record, std::optional<QString> placeName) {
                                // The link between the two halves under test: what an action
                                // records here is what undo() later takes from the stack. The
                                // record is moved on, as nothing else in the callback needs it.
                                undoRedo->record(std::move(record), std::move(placeName));
                            },
                        .sendTripReport = [this](const TripReport &) { return skipped(&screen); },
                        .refresh = [] {},
                    }};

    // With tripOpen false the fixture is complete but no trip has begun, for the tests of what
    // happens before one.
    explicit RigFixture(bool tripOpen = true)
    {
        // Created in the body, when rig is fully built and can hand out its chassis and container
        // actions.
        undoRedo = std::make_unique<DriverUndoRedo>(
            rig.chassis(), rig.containers(), bed.clock,
            DriverUndoRedo::GateSteps{
                .undoEntry =
                    [this](const std::optional<DriverActionRecord> &) {
                        // Entry and exit share one flag, since a test replays a single crossing.
                        // It is read at the time of the undo, so setting it after the fixture is
                        // built works.
                        return answered(&screen, crossingUndone);
                    },
                .undoExit = [this] { return answered(&screen, crossingUndone); },
                .fadePin =
                    [this](const PinRelevanceFade &) {
                        // Counted at the call itself, before the returned step is awaited.
                        ++pinsFaded;
                        return skipped(&screen);
                    },
                .manualGate = [this](GateDirection, bool) { return skipped(&screen); },
            },
            [this] {
                return DriverUndoRedo::Situation{.shiftOpen = scene.shiftActive,
                                                 .lastGateAction = GateDirection::in,
                                                 .lastGateLocation = lastGateLocation};
            });
        // Done before the trip starts, so that any action run by a test already has its dialogs
        // and questions.
        rig.setPrompts(&dialogs, &questions);
        // Every position the actions ask for.
        for (int answer = 0; answer < 60; ++answer)
            positions.enqueueAnswer({PositionFix{depot.lat, depot.lng, 5, 0, bed.clock.now()}});
        // Waits until the trip is open, so a test's first action does not race with the start. The
        // state is then shiftActive with an empty rig, the starting point that the undo test
        // checks.
        if (tripOpen) {
            start(trip.startTrip({.companyId = u"brenmoor"_s,
                                  .driverId = u"31611100006"_s,
                                  .rig = {.truck = {.plate = u"AB1234CD"_s}}}));
        }
    }

    // Lets virtual time run on, with the work it wakes.
    void settle(std::chrono::milliseconds span)
    {
        // Moves in steps of 100 ms and handles events after each one, because work woken by one
        // timer may set the next. A single jump would fire the first and leave the rest pending.
        // settle(1s) makes ten steps; a span that is no multiple of 100 ms is rounded up.
        for (auto passed = 0ms; passed < span; passed += 100ms) {
            bed.clock.advance(100ms);
            QCoreApplication::processEvents();
        }
    }

    // Drives a task to its end and stops as soon as it is ready, so a task that is done at once
    // costs no virtual time. The work it started behind itself is not waited for; settle() is for
    // that.
    void start(QCoro::Task<> task)
    {
        // The limit is 400 steps of 100 ms, or 40 s of virtual time: room for three slow replies
        // of 12 s in a row, while a task that never finishes fails the test instead of hanging it.
        for (int step = 0; step < 400 && !task.isReady(); ++step) {
            bed.clock.advance(100ms);
            QCoreApplication::processEvents();
        }
        // A failed QVERIFY returns from this helper alone. The test is marked as failed, but its
        // remaining lines still run.
        QVERIFY(task.isReady());
    }
    // Takes the other awaitable types, such as Guarded. For a QCoro::Task<> the overload above is
    // preferred as the non-template one, so the call inside does not come back here.
    template<typename Task> void start(Task task)
    {
        // The task is passed as a parameter, not captured: parameters are moved into the
        // coroutine's frame and live as long as it does, whereas a capture would die with the
        // temporary lambda while the coroutine is still suspended.
        start([](Task inner) -> QCoro::Task<> { co_await inner; }(std::move(task)));
    }

    // A container given here stands for one read together with the chassis in the dialog; left
    // empty, the coupling has to find out by itself what the chassis carries.
    void couple(const QString &plate, const QString &container = {})
    {
        dialogs.chassis.push_back(CoupleChassisResult{.plate = plate, .container = container});
        start(rig.handleVehicleTileAction(VehicleTileAction::coupleChassis));
    }
    // Couples the chassis over a backend whose reads take slowRigReply: the coupling is done
    // once it has read the live rows twice for itself (where the chassis was left and what it
    // carries), whatever it starts behind the screen.
    void coupleOverSlowReads(const QString &plate)
    {
        // The delay is not lifted afterwards, so later reads in the same test are slow as well.
        // Writes keep their speed.
        bed.backend.delayReads(bed.clock, slowRigReply);
        dialogs.chassis.push_back(CoupleChassisResult{.plate = plate});
        // Held in a local instead of being passed to start(), which would run on until the
        // coupling finished and so hide how long it took.
        const QCoro::Task<> coupling
            = plainTask(rig.handleVehicleTileAction(VehicleTileAction::coupleChassis));
        // That is 2 × 12 s + 1 s = 25 s: enough for two reads one after the other, not for a
        // third, which would end at 36 s. A coupling that waited for one more read would fail the
        // check below.
        settle(slowRigReply * 2 + 1s);
        QVERIFY(coupling.isReady());
    }
    // Several containers go in as one text separated by commas, as a driver may carry two.
    void pickup(const QString &container, const QString &seal = {})
    {
        dialogs.containers.push_back(ContainerPickupResult{.containers = container, .seals = seal});
        start(rig.handleVehicleTileAction(VehicleTileAction::pickupContainer));
    }
    void drop(const QString &container, const QString &seal = {})
    {
        dialogs.containers.push_back(ContainerPickupResult{.containers = container, .seals = seal});
        start(rig.handleVehicleTileAction(VehicleTileAction::dropContainer));
    }
    // The choice matters only if the chassis carries a container. For an empty chassis no question
    // is asked and nullopt does not stop the uncoupling, while with a container nullopt means the
    // driver backed out.
    void uncouple(std::optional<UncoupleChoice> choice)
    {
        questions.uncoupleAnswer = choice;
        start(rig.handleVehicleTileAction(VehicleTileAction::uncoupleChassis));
    }

    [[nodiscard]] Rig rigNow() const
    {
        // Without an open trip there may be no status, and the default one then gives empty
        // numbers, so tests can compare without checking first.
        const LiveDriverStatus status = trip.status().value_or(LiveDriverStatus{});
        return {status.rig.chassis.plate, status.rig.container.number, status.rig.seal.number,
                status.tripState};
    }
    // Picks the rows of parked chassis out of everything pushed, in the order of pushing. The list
    // is built anew on each call and also holds the blank rows a coupling writes, so a test
    // interested in later ones has to skip those.
    [[nodiscard]] QList<LiveDriverStatus> parkedPushes() const
    {
        QList<LiveDriverStatus> parked;
        for (const LiveDriverStatus &status : bed.backend.pushedStatuses()) {
            if (status.isParkedChassis())
                parked.append(status);
        }
        return parked;
    }
    // Keeps the order and any repeats, so a test can count how often an event was logged.
    [[nodiscard]] QStringList loggedTypes() const
    {
        QStringList types;
        for (const TerminalEvent &event : bed.backend.loggedEvents())
            types.append(event.eventType);
        return types;
    }
};

} // namespace

// The driver's rig actions over the trip controller: what each asks, writes to the live table
// and the device, reports and records for undo; and undo and redo of them.
class TestRigActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The mapping is a static function and needs no fixture. Every rig tile must lead to its own
    // trip action, since the parked rows pushed later name that action.
    void tileActionsMapToTripActions()
    {
        QCOMPARE(RigControls::tripActionFor(VehicleTileAction::coupleChassis), TripAction::couple);
        QCOMPARE(RigControls::tripActionFor(VehicleTileAction::uncoupleChassis),
                 TripAction::uncouple);
        QCOMPARE(RigControls::tripActionFor(VehicleTileAction::pickupContainer),
                 TripAction::pickupContainer);
        QCOMPARE(RigControls::tripActionFor(VehicleTileAction::dropContainer),
                 TripAction::dropContainer);
        QCOMPARE(RigControls::tripActionFor(VehicleTileAction::swapChassis),
                 TripAction::swapChassis);
        QCOMPARE(RigControls::tripActionFor(VehicleTileAction::swapTruck), TripAction::swapTruck);
    }

    // Before a trip every rig menu entry asks nothing and changes nothing, and says why.
    void aTileActionBeforeATripDoesNothingAndSaysWhy_data()
    {
        QTest::addColumn<VehicleTileAction>("action");
        QTest::newRow("truck swap") << VehicleTileAction::swapTruck;
        QTest::newRow("couple") << VehicleTileAction::coupleChassis;
        QTest::newRow("uncouple") << VehicleTileAction::uncoupleChassis;
        QTest::newRow("chassis swap") << VehicleTileAction::swapChassis;
        QTest::newRow("pickup") << VehicleTileAction::pickupContainer;
        QTest::newRow("drop") << VehicleTileAction::dropContainer;
    }
    void aTileActionBeforeATripDoesNothingAndSaysWhy()
    {
        QFETCH(VehicleTileAction, action);
        // No trip is opened, which is the whole condition under test.
        RigFixture rig(false);
        // Answers for truck, chassis and container are ready on purpose: if an action went ahead
        // in spite of the missing trip, it would not be stopped by a cancelled dialog and the
        // checks below would notice.
        rig.dialogs.chassis.push_back(CoupleChassisResult{.plate = u"CH100"_s});
        rig.dialogs.trucks.push_back(TakeTruckResult{u"AB1234CD"_s, u"17"_s});
        rig.dialogs.containers.push_back(ContainerPickupResult{.containers = u"MSCU1234565"_s});
        QSignalSpy told(&rig.rig, &RigControls::tripNeeded);

        rig.start(rig.rig.handleVehicleTileAction(action));

        // Exactly one notice, so the driver is told once whichever entry was chosen.
        QCOMPARE(told.size(), 1);
        QVERIFY(rig.dialogs.vehicleAsks.isEmpty());
        QVERIFY(rig.dialogs.containerAsks.isEmpty());
        QVERIFY(rig.questions.swaps.isEmpty());
        QVERIFY(!rig.trip.isTripOpen());
        QCOMPARE(rig.rigNow().chassisPlate, QString());
        QVERIFY(rig.loggedTypes().isEmpty());
        QVERIFY(!RigControls::tripNeededText().isEmpty());
    }

    // The trip control asks for the truck first: cancelled, nothing starts.
    void theTripControlStartsATripWithTheTruckTaken()
    {
        RigFixture rig(false);
        // No truck result is queued, so the dialog is opened and counts as cancelled.
        rig.start(rig.rig.handleTripAction(TripAction::shiftStart));
        QCOMPARE(rig.dialogs.vehicleAsks.size(), 1);
        QVERIFY(!rig.trip.isTripOpen());
        // The second attempt on the same fixture also shows that a cancelled start does not block
        // the next one.
        rig.dialogs.trucks.push_back(TakeTruckResult{u"AB1234CD"_s, u"17"_s});
        rig.start(rig.rig.handleTripAction(TripAction::shiftStart));
        QVERIFY(rig.trip.isTripOpen());
        QCOMPARE(rig.trip.status()->rig.truck.plate, u"AB1234CD"_s);
        // The plate is checked in the trip's status and the internal number in the scene: one
        // dialog result has to reach both.
        QCOMPARE(rig.scene.rig.truck.internal, u"17"_s);
    }

    // In the parkedContainer column "none" means that no parked row is expected at all, whereas an
    // empty text expects a row whose container is blank. The two must not be merged, or "clear"
    // could not be told from "cancel".
    void uncouplingParksTheChassis_data()
    {
        QTest::addColumn<std::optional<UncoupleChoice>>("choice");
        QTest::addColumn<QString>("parkedContainer");
        QTest::addColumn<QStringList>("handedOver");
        QTest::addColumn<QString>("chassisAfter");
        QTest::newRow("keep") << std::optional(UncoupleChoice::keep) << u"MSCU1234565"_s
                              << QStringList{u"MSCU1234565"_s} << QString();
        QTest::newRow("clear") << std::optional(UncoupleChoice::clear) << QString() << QStringList()
                               << QString();
        // Dismissing the question leaves the chassis coupled and hands nothing over.
        QTest::newRow("cancel") << std::optional<UncoupleChoice>() << u"none"_s << QStringList()
                                << u"CH100"_s;
    }
    void uncouplingParksTheChassis()
    {
        QFETCH(std::optional<UncoupleChoice>, choice);
        QFETCH(QString, parkedContainer);
        QFETCH(QStringList, handedOver);
        QFETCH(QString, chassisAfter);
        RigFixture rig;
        rig.couple(u"CH100"_s, u"MSCU1234565"_s);
        QCOMPARE(rig.rigNow().containerNo, u"MSCU1234565"_s);
        // The coupling has already pushed blank rows for this chassis. Remembering their number
        // lets the check below look only at what the uncoupling added.
        const qsizetype parkedBefore = rig.parkedPushes().size();
        rig.uncouple(choice);
        QCOMPARE(rig.questions.uncouples.size(), 1);
        QCOMPARE(rig.questions.uncouples.first().container, u"MSCU1234565"_s);
        QCOMPARE(rig.rigNow().chassisPlate, chassisAfter);
        QCOMPARE(rig.questions.handoffContainers, handedOver);
        const QList<LiveDriverStatus> parked = rig.parkedPushes().mid(parkedBefore);
        if (parkedContainer == u"none") {
            QVERIFY(parked.isEmpty());
            return;
        }
        // The chassis's older rows are blanked first, then the parked row is written.
        QVERIFY(!parked.isEmpty());
        const LiveDriverStatus &row = parked.last();
        // A parked chassis has a live row of its own, under "pc:" and its plate, in the place of a
        // driver's id.
        QCOMPARE(row.driverId, u"pc:CH100"_s);
        // The chassis is parked where the driver stands, which here is the scripted depot.
        QCOMPARE(row.coordinates, depot.toText());
        QCOMPARE(row.rig.container.number, parkedContainer);
        QCOMPARE(row.lastAction, TripAction::uncouple);
        QCOMPARE(row.tripState, TripState::idle);
        for (const LiveDriverStatus &blank : parked.first(parked.size() - 1))
            QVERIFY(blank.coordinates.isEmpty());
        QCOMPARE(rig.undoRedo->stack().undoList().last().kind, DriverActionKind::uncoupleChassis);
    }

    // The trip carries A and the chassis is remembered with B (or the same A written otherwise).
    // What the chassis is remembered with afterwards is what it carries.
    void couplingAsksWhichContainerIsRight_data()
    {
        // The trip's container is always MSCU1234565. Keeping it also overwrites the chassis's
        // memory; taking the other one replaces the trip's; cancelling and dismissing both leave
        // the chassis uncoupled and its memory as it was.
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<std::optional<ContainerConflictChoice>>("choice");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("chassisAfter");
        QTest::addColumn<QString>("containerAfter");
        QTest::addColumn<QString>("memoryAfter");
        const QString a = u"MSCU1234565"_s;
        const QString b = u"TGHU7654321"_s;
        QTest::newRow("keep mine")
            << b << std::optional(ContainerConflictChoice::trip) << 1 << u"CH200"_s << a << a;
        QTest::newRow("take the chassis's")
            << b << std::optional(ContainerConflictChoice::db) << 1 << u"CH200"_s << b << b;
        QTest::newRow("cancel") << b << std::optional(ContainerConflictChoice::cancel) << 1
                                << QString() << a << b;
        QTest::newRow("dismissed")
            << b << std::optional<ContainerConflictChoice>() << 1 << QString() << a << b;
        // "MSCU 1234565" and "MSCU1234565" are the same box once normalized, so the coupling goes
        // through without a question and no answer is scripted.
        QTest::newRow("same with a blank")
            << u"MSCU 1234565"_s << std::optional<ContainerConflictChoice>() << 0 << u"CH200"_s << a
            << a;
    }
    void couplingAsksWhichContainerIsRight()
    {
        QFETCH(QString, remembered);
        QFETCH(std::optional<ContainerConflictChoice>, choice);
        QFETCH(int, questions);
        QFETCH(QString, chassisAfter);
        QFETCH(QString, containerAfter);
        QFETCH(QString, memoryAfter);
        RigFixture rig;
        // The pickup comes before the coupling, so the trip already has a container and seal to
        // conflict with.
        rig.pickup(u"MSCU1234565"_s, u"S1"_s);
        // A second cache over the same preferences and clock as the rig: what is saved here is
        // what the coupling finds, and what the coupling saves can be read back through it.
        ChassisCargoCache cache(rig.bed.preferences, rig.bed.clock);
        cache.save({u"CH200"_s, {}}, remembered, u"S9"_s);
        rig.questions.conflictAnswer = choice;
        rig.couple(u"CH200"_s);
        QCOMPARE(rig.questions.conflicts.size(), questions);
        if (questions) {
            const ContainerConflictQuestion asked = rig.questions.conflicts.first();
            QCOMPARE(asked.tripContainer, u"MSCU1234565"_s);
            QCOMPARE(asked.rememberedContainer, remembered);
            // Each container is shown with its seal in brackets, S1 from the trip and S9 from the
            // memory, which keeps the driver from mixing up the two sides.
            QVERIFY(asked.text().contains(u"MSCU1234565 (S1)"_s));
            QVERIFY(asked.text().contains(remembered + u" (S9)"_s));
        }
        QCOMPARE(rig.rigNow().chassisPlate, chassisAfter);
        QCOMPARE(rig.rigNow().containerNo, containerAfter);
        // Both sides are normalized, because the memory may hold the number with or without the
        // blank and either is right. A missing entry compares as an empty number.
        QCOMPARE(ChassisContainerMerge::normalize(
                     cache.load({u"CH200"_s, {}}).value_or(ChassisCargoCache::Cargo{}).container),
                 ChassisContainerMerge::normalize(memoryAfter));
    }

    // Dismissing this question couples the chassis alone, the same as answering false. That
    // differs from the conflict question above, where dismissing gives up the coupling.
    void aRememberedContainerIsOfferedWhenTheTripHasNone_data()
    {
        QTest::addColumn<std::optional<bool>>("take");
        QTest::addColumn<QString>("containerAfter");
        QTest::newRow("chassis and container") << std::optional(true) << u"TGHU7654321"_s;
        QTest::newRow("chassis alone") << std::optional(false) << QString();
        QTest::newRow("dismissed") << std::optional<bool>() << QString();
    }
    void aRememberedContainerIsOfferedWhenTheTripHasNone()
    {
        QFETCH(std::optional<bool>, take);
        QFETCH(QString, containerAfter);
        RigFixture rig;
        ChassisCargoCache cache(rig.bed.preferences, rig.bed.clock);
        // The trip is left without a container, so there is nothing to conflict with and the
        // driver is merely offered the remembered one.
        cache.save({u"CH200"_s, {}}, u"TGHU7654321"_s, {});
        rig.questions.takeRememberedAnswer = take;
        rig.couple(u"CH200"_s);
        QCOMPARE(rig.questions.rememberedQuestions.size(), 1);
        QCOMPARE(rig.questions.rememberedQuestions.first().plate, u"CH200"_s);
        QCOMPARE(rig.rigNow().chassisPlate, u"CH200"_s);
        QCOMPARE(rig.rigNow().containerNo, containerAfter);
        // Coupled alone, the chassis keeps its memory; with it, the memory is what it carries.
        QCOMPARE(cache.load({u"CH200"_s, {}}).value_or(ChassisCargoCache::Cargo{}).container,
                 u"TGHU7654321"_s);
    }

    void aContainerOnTheChassisPhotoIsTakenWithoutAQuestion()
    {
        RigFixture rig;
        rig.couple(u"CH300"_s, u"MSCU1234565"_s);
        QVERIFY(rig.questions.rememberedQuestions.isEmpty());
        // The whole rig is compared: the seal stays empty, as none was read, and the state goes
        // straight to withContainer.
        QCOMPARE(rig.rigNow(),
                 (Rig{u"CH300"_s, u"MSCU1234565"_s, QString(), TripState::withContainer}));
    }

    // Where the chassis stands by the live table: near enough couples without a question;
    // farther the driver is asked, and only "Так, шасі тут" goes on.
    void aChassisFarFromWhereItWasLeftIsQuestioned_data()
    {
        // In the 150 m row the answer is set to "not here" deliberately: had the question been
        // asked after all, the coupling would have been refused and the row would fail.
        QTest::addColumn<double>("metres");
        QTest::addColumn<bool>("here");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("coupled");
        QTest::newRow("150 m") << 150.0 << false << 0 << u"CH400"_s;
        QTest::newRow("250 m, cancelled") << 250.0 << false << 1 << QString();
        QTest::newRow("250 m, confirmed") << 250.0 << true << 1 << u"CH400"_s;
    }
    void aChassisFarFromWhereItWasLeftIsQuestioned()
    {
        QFETCH(double, metres);
        QFETCH(bool, here);
        QFETCH(int, questions);
        QFETCH(QString, coupled);
        RigFixture rig;
        // One degree of latitude is about 111195 m, so 250 m is about 0.00225 degrees. Only the
        // latitude is shifted; a shift in longitude would have to allow for the narrowing of the
        // meridians.
        const GeoPoint parkedAt{depot.lat + metres / 111195.0, depot.lng};
        rig.bed.backend.setLiveStatuses({LiveDriverStatus{.driverId = u"pc:CH400"_s,
                                                          .companyId = u"brenmoor"_s,
                                                          .rig = {.chassis = {u"CH400"_s}},
                                                          .coordinates = parkedAt.toText()}});
        rig.questions.chassisHereAnswer = here;
        rig.couple(u"CH400"_s);
        QCOMPARE(rig.questions.elsewhereQuestions.size(), questions);
        // Compared in whole metres, since the position goes through its text form and a distance
        // formula and will not come back exactly.
        if (questions)
            QCOMPARE(qRound(rig.questions.elsewhereQuestions.first().metres), qRound(metres));
        QCOMPARE(rig.rigNow().chassisPlate, coupled);
    }

    // A parked row with the chassis's container is taken as remembered; the device's memory
    // wins over it, and a row without a container is no memory.
    void theLiveTableRemembersTheContainerOnAChassis_data()
    {
        // An empty "offered" means that no question may be asked.
        QTest::addColumn<QString>("rowContainer");
        QTest::addColumn<QString>("deviceContainer");
        QTest::addColumn<QString>("offered");
        QTest::newRow("live row") << u"TGHU7654321"_s << QString() << u"TGHU7654321"_s;
        QTest::newRow("device wins") << u"TGHU7654321"_s << u"MSCU1234565"_s << u"MSCU1234565"_s;
        QTest::newRow("row without container") << QString() << QString() << QString();
    }
    void theLiveTableRemembersTheContainerOnAChassis()
    {
        QFETCH(QString, rowContainer);
        QFETCH(QString, deviceContainer);
        QFETCH(QString, offered);
        RigFixture rig;
        // The row has no coordinates: here its container counts, not its distance.
        rig.bed.backend.setLiveStatuses(
            {LiveDriverStatus{.driverId = u"pc:CH500"_s,
                              .companyId = u"brenmoor"_s,
                              .rig = {.chassis = {u"CH500"_s}, .container = {rowContainer}}}});
        // Saved only when the row gives a container, so the other cases really run without a
        // device memory.
        if (!deviceContainer.isEmpty()) {
            ChassisCargoCache(rig.bed.preferences, rig.bed.clock)
                .save({u"CH500"_s, {}}, deviceContainer, {});
        }
        rig.questions.takeRememberedAnswer = false;
        rig.couple(u"CH500"_s);
        // value(0) gives a default question when none was asked, so the empty case can be compared
        // without reading past the end of the list.
        QCOMPARE(rig.questions.rememberedQuestions.value(0).container, offered);
        QCOMPARE(rig.questions.rememberedQuestions.size(), offered.isEmpty() ? 0 : 1);
        // The chassis's parked rows are blanked once it is coupled.
        const QList<LiveDriverStatus> parked = rig.parkedPushes();
        QVERIFY(!parked.isEmpty());
        // The blank row goes under the same "pc:" key as the parked one and so replaces its place
        // on the map: the chassis is on the road now.
        QCOMPARE(parked.last().driverId, u"pc:CH500"_s);
        QCOMPARE(parked.last().lastAction, TripAction::couple);
        QVERIFY(parked.last().coordinates.isEmpty());
    }

    void aDropFreesOnlyTheRowsShowingThatContainer()
    {
        RigFixture rig;
        rig.pickup(u"MSCU1234565, TGHU7654321"_s);
        // The plate is the id without its first three characters, so "pc:CH1" gives chassis "CH1".
        const auto parkedWith = [](const QString &id, const QString &container) {
            return LiveDriverStatus{.driverId = id,
                                    .companyId = u"brenmoor"_s,
                                    .rig = {.chassis = {id.mid(3)}, .container = {container}},
                                    .coordinates = u"51.9, 4.0"_s};
        };
        // The first row shows exactly the text that is dropped. The second has one of the two
        // containers and must stay untouched: the drop matches the row's whole container text, not
        // single numbers within it.
        rig.bed.backend.setLiveStatuses({parkedWith(u"pc:CH1"_s, u"MSCU1234565, TGHU7654321"_s),
                                         parkedWith(u"pc:CH2"_s, u"MSCU1234565"_s)});
        rig.drop(u"MSCU1234565, TGHU7654321"_s);
        const QList<LiveDriverStatus> parked = rig.parkedPushes();
        QCOMPARE(parked.size(), 1);
        QCOMPARE(parked.first().driverId, u"pc:CH1"_s);
        QCOMPARE(parked.first().rig.container.number, QString());
        // The container is cleared but the coordinates stay, because the chassis itself has not
        // moved. A coupling, by contrast, blanks the coordinates too.
        QCOMPARE(parked.first().coordinates, u"51.9, 4.0"_s);
        QCOMPARE(parked.first().lastAction, TripAction::dropContainer);
        // Two containers dropped together lead to one hand-over question with both numbers, and
        // below to one undo record with both.
        QCOMPARE(rig.questions.handoffContainers, QStringList{u"MSCU1234565, TGHU7654321"_s});
        QCOMPARE(rig.questions.dropNotices, 1);
        QCOMPARE(rig.undoRedo->stack().undoList().last().container.number,
                 u"MSCU1234565, TGHU7654321"_s);
    }

    // The drop answers the driver (the hand-over question, the report notice) while its status
    // and journal row are still sent, the parked rows still read and the CMR note still saved;
    // all follow behind it.
    void aDropDoesNotWaitForTheBackend()
    {
        RigFixture rig;
        rig.pickup(u"MSCU1234565"_s);
        rig.bed.backend.setLiveStatuses(
            {LiveDriverStatus{.driverId = u"pc:CH1"_s,
                              .companyId = u"brenmoor"_s,
                              .rig = {.chassis = {u"CH1"_s}, .container = {u"MSCU1234565"_s}},
                              .coordinates = u"51.9, 4.0"_s}});
        // The pickup has already logged something, so the drop's journal row is checked as one
        // more than before.
        const qsizetype loggedBefore = rig.bed.backend.loggedEvents().size();
        // Reads, writes, pushes and CMR saves are delayed separately; leaving one at full speed
        // would hide a drop that waits for it.
        rig.bed.backend.delayReads(rig.bed.clock, slowRigReply);
        rig.bed.backend.delayWrites(rig.bed.clock, slowRigReply);
        rig.bed.backend.delayPushes(rig.bed.clock, slowRigReply);
        rig.bed.backend.delayCmrSaves(rig.bed.clock, slowRigReply);
        rig.dialogs.containers.push_back(ContainerPickupResult{.containers = u"MSCU1234565"_s});
        // The drop() helper is not used, because start() would let up to 40 s pass and a drop
        // waiting for a reply would still look finished.
        const QCoro::Task<> dropping
            = plainTask(rig.rig.handleVehicleTileAction(VehicleTileAction::dropContainer));
        // One second is far below the 12 s of a reply, so a drop that is ready by now cannot have
        // waited for any of them.
        rig.settle(1s);
        QVERIFY(dropping.isReady());
        QCOMPARE(rig.questions.handoffContainers, QStringList{u"MSCU1234565"_s});
        QCOMPARE(rig.questions.dropNotices, 1);
        QVERIFY(rig.parkedPushes().isEmpty());
        QCOMPARE(rig.bed.backend.cmrSaves(), 0);

        // Now 13 s have passed: enough for one slow reply, too little for two in a row. What is
        // checked below therefore must not depend on two replies completed one after the other.
        rig.settle(slowRigReply);
        QCOMPARE(rig.parkedPushes().size(), 1);
        QCOMPARE(rig.parkedPushes().first().driverId, u"pc:CH1"_s);
        QCOMPARE(rig.parkedPushes().first().rig.container.number, QString());
        QCOMPARE(rig.bed.backend.cmrSaves(), 1);
        QCOMPARE(rig.bed.backend.loggedEvents().size(), loggedBefore + 1);
        QCOMPARE(rig.bed.backend.loggedEvents().constLast().containerNo, u"MSCU1234565"_s);
    }

    // The coupling reports to the fleet without waiting for the chassis's parked rows to be
    // blanked, which follows behind it.
    void aCouplingReportsBeforeItsParkedRowsAreBlanked()
    {
        RigFixture rig;
        // Returns at 25 s, when the coupling's own two reads are done and the blanking behind it
        // is still waiting for its reply.
        rig.coupleOverSlowReads(u"CH100"_s);
        QCOMPARE(rig.sink.reports.size(), 1);
        QVERIFY(rig.parkedPushes().isEmpty());

        // Brings the time to 37 s, just past a third read of 12 s that began at 24 s.
        rig.settle(slowRigReply);
        QVERIFY(!rig.parkedPushes().isEmpty());
        QCOMPARE(rig.parkedPushes().first().driverId, u"pc:CH100"_s);
        QCOMPARE(rig.parkedPushes().first().lastAction, TripAction::couple);
    }

    // A chassis coupled and left again at once: the coupling's blanking, still on its way, does
    // not land after the row that parks the chassis.
    void aChassisParkedAgainKeepsItsNewRow()
    {
        RigFixture rig;
        rig.coupleOverSlowReads(u"CH100"_s);
        // The chassis is empty, so no question comes up and nullopt does not cancel. The
        // uncoupling starts while the blanking of the same "pc:CH100" row is still under way.
        rig.uncouple(std::nullopt);
        // The last push decides what the live table shows. If the late blanking came after it, the
        // chassis just parked would have no position.
        QCOMPARE(rig.parkedPushes().constLast().driverId, u"pc:CH100"_s);
        QCOMPARE(rig.parkedPushes().constLast().lastAction, TripAction::uncouple);
        QVERIFY(!rig.parkedPushes().constLast().coordinates.isEmpty());
    }

    // The warning depends on whether a container is carried, not on the answer: the refused swap
    // is warned about as well. A swap that goes through leaves the container behind, so the state
    // falls back to coupled, and a refused one changes nothing.
    void aChassisSwapIsConfirmedFirst_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("newPlate");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<Rig>("after");
        QTest::newRow("with a container") << u"MSCU1234565"_s << u"CH2"_s << true << true
                                          << Rig{u"CH2"_s, {}, {}, TripState::coupled};
        QTest::newRow("without a container")
            << QString() << u"CH2"_s << true << false << Rig{u"CH2"_s, {}, {}, TripState::coupled};
        QTest::newRow("refused") << u"MSCU1234565"_s << u"CH2"_s << false << true
                                 << Rig{u"CH1"_s, u"MSCU1234565"_s, {}, TripState::withContainer};
        // Choosing the plate already coupled is still confirmed and ends in the same rig.
        QTest::newRow("same numbers")
            << QString() << u"CH1"_s << true << false << Rig{u"CH1"_s, {}, {}, TripState::coupled};
    }
    void aChassisSwapIsConfirmedFirst()
    {
        QFETCH(QString, container);
        QFETCH(QString, newPlate);
        QFETCH(bool, confirmed);
        QFETCH(bool, warned);
        QFETCH(Rig, after);
        RigFixture rig;
        rig.couple(u"CH1"_s, container);
        rig.questions.swapAnswer = confirmed;
        // The new plate comes from the chassis dialog, the confirmation from swapAnswer. Both have
        // to be set, since the question names the old and the new plate.
        rig.dialogs.chassis.push_back(CoupleChassisResult{.plate = newPlate});
        rig.start(rig.rig.handleVehicleTileAction(VehicleTileAction::swapChassis));
        QCOMPARE(rig.questions.swaps.size(), 1);
        const SwapConfirmation asked = rig.questions.swaps.first();
        QCOMPARE(asked.from, u"CH1"_s);
        QCOMPARE(asked.to, newPlate);
        QCOMPARE(!asked.warning.isEmpty(), warned);
        QCOMPARE(rig.rigNow(), after);
        // The scene keeps a rig of its own next to the trip's status; a swap that updated one of
        // them alone would leave the screen wrong.
        QCOMPARE(rig.scene.rig.chassis.plate, after.chassisPlate);
        // Swaps are not undone.
        QCOMPARE(rig.undoRedo->stack().undoList().last().kind, DriverActionKind::coupleChassis);
    }

    void undoOfAPickupLogsACancelledTake()
    {
        RigFixture rig;
        rig.pickup(u"MSCU1234565"_s);
        rig.start(rig.undoRedo->undo());
        // The logged text means "container pickup cancelled". It gets an event type of its own, so
        // the journal does not show a drop that never took place.
        const QString cancelled = S::u(u"↩ СКАСОВАНО ВЗЯТТЯ КОНТЕЙНЕРА"_s);
        QCOMPARE(rig.loggedTypes().count(cancelled), 1);
        const TerminalEvent logged = rig.bed.backend.loggedEvents().last();
        QCOMPARE(logged.eventType, cancelled);
        QCOMPARE(logged.containerNo, u"MSCU1234565"_s);
        QCOMPARE(rig.rigNow().containerNo, QString());
        // The undo has to clear the scene as well as the trip's status.
        QCOMPARE(rig.scene.rig.container.number, QString());
        // Nothing was dropped: the take is taken back.
        QCOMPARE(rig.trip.actions().last().action, TripAction::pickupContainer);
    }

    // Undoing a crossing lowers its pin's trust only when the crossing was taken back.
    void aCrossingsPinFadesOnlyWhenItsUndoTookItBack_data()
    {
        // Both directions are covered because entry and exit are undone through separate gate
        // steps.
        QTest::addColumn<DriverActionKind>("kind");
        QTest::addColumn<bool>("undone");
        QTest::addColumn<int>("pinsFaded");
        QTest::newRow("entry taken back") << DriverActionKind::gateIn << true << 1;
        QTest::newRow("entry refused") << DriverActionKind::gateIn << false << 0;
        QTest::newRow("exit taken back") << DriverActionKind::gateOut << true << 1;
        QTest::newRow("exit refused") << DriverActionKind::gateOut << false << 0;
    }
    void aCrossingsPinFadesOnlyWhenItsUndoTookItBack()
    {
        QFETCH(DriverActionKind, kind);
        QFETCH(bool, undone);
        QFETCH(int, pinsFaded);
        RigFixture rig;
        rig.crossingUndone = undone;
        // The crossing is put on the undo stack directly, without a gate being passed. The undo
        // needs only the kind, to choose the step, and the record with its gate.
        rig.undoRedo->record({.kind = kind, .gateId = u"gate-7"_s});
        rig.start(rig.undoRedo->undo());
        QCOMPARE(rig.pinsFaded, pinsFaded);
    }

    // Five actions, then undo n of them (each state before comes back) and redo them again.
    void undoAndRedoRestoreEachState_data()
    {
        QTest::addColumn<int>("steps");
        for (int steps = 1; steps <= 5; ++steps)
            QTest::newRow(qPrintable(u"%1 back"_s.arg(steps))) << steps;
    }
    // The list holds the state before the first action and after each of the five, so states.at(i)
    // is the rig after i actions.
    void undoAndRedoRestoreEachState()
    {
        QFETCH(int, steps);
        RigFixture rig;
        QList<Rig> states{rig.rigNow()};
        rig.couple(u"CH100"_s);
        states.append(rig.rigNow());
        rig.pickup(u"MSCU1234565"_s, u"S1"_s);
        states.append(rig.rigNow());
        rig.drop(u"MSCU1234565"_s, u"S1"_s);
        states.append(rig.rigNow());
        // By now the container has been dropped, so uncoupling asks nothing; the check on
        // uncouples below confirms it.
        rig.uncouple(std::nullopt);
        states.append(rig.rigNow());
        rig.couple(u"CH200"_s);
        states.append(rig.rigNow());
        // Checked before any undo, so that a wrong forward action is reported as such and not as a
        // faulty undo.
        QCOMPARE(states,
                 (QList<Rig>{{{}, {}, {}, TripState::shiftActive},
                             {u"CH100"_s, {}, {}, TripState::coupled},
                             {u"CH100"_s, u"MSCU1234565"_s, u"S1"_s, TripState::withContainer},
                             {u"CH100"_s, {}, {}, TripState::coupled},
                             {{}, {}, {}, TripState::shiftActive},
                             {u"CH200"_s, {}, {}, TripState::coupled}}));
        QVERIFY(rig.questions.uncouples.isEmpty());
        QCOMPARE(rig.undoRedo->stack().undoDepth(), 5);
        for (int undone = 1; undone <= steps; ++undone) {
            rig.start(rig.undoRedo->undo());
            // After k undos the rig must match the state after 5 − k actions. With steps = 2 these
            // are the states at 4 (nothing coupled) and 3 (CH100 without a container).
            QCOMPARE(rig.rigNow(), states.at(5 - undone));
        }
        QCOMPARE(rig.undoRedo->stack().redoDepth(), steps);
        // Counts down the redos still to come. With steps = 2, redone is 1 and then 0, which gives
        // the states at 4 and 5.
        for (int redone = steps - 1; redone >= 0; --redone) {
            rig.start(rig.undoRedo->redo());
            QCOMPARE(rig.rigNow(), states.at(5 - redone));
        }
        // Back to five and none: a redo moves its entry back to the undo stack and does not record
        // a new action, which would make the stack grow.
        QCOMPARE(rig.undoRedo->stack().undoDepth(), 5);
        QCOMPARE(rig.undoRedo->stack().redoDepth(), 0);
        // The replays are quiet: one report and one sound per action the driver took.
        QCOMPARE(rig.sink.reports.size(), 5);
    }

    // What the container's data plate says: a pickup sets all of it and when it was taken, a
    // coupling's photo replaces only what it read, a drop empties it.
    void theContainersPlateFollowsItsPickupCouplingAndDrop()
    {
        RigFixture rig;
        rig.dialogs.containers.push_back(ContainerPickupResult{.containers = u"MSCU1234565"_s,
                                                               .containerType = u"45G1"_s,
                                                               .tareKg = u"3800"_s,
                                                               .maxGrossKg = u"32500"_s,
                                                               .payloadKg = u"28700"_s,
                                                               .volumeM3 = u"76.3"_s});
        // Taken before the start. The plate must carry exactly this time, so the pickup has to
        // note it before virtual time moves on.
        const QDateTime pickedUpAt = rig.bed.clock.now();
        rig.start(rig.rig.handleVehicleTileAction(VehicleTileAction::pickupContainer));
        const ContainerPlateDetails picked{.containerType = u"45G1"_s,
                                           .tareKg = u"3800"_s,
                                           .maxGrossKg = u"32500"_s,
                                           .payloadKg = u"28700"_s,
                                           .volumeM3 = u"76.3"_s,
                                           .pickedUpAt = pickedUpAt};
        QCOMPARE(rig.rig.context().containerDetails(), picked);

        rig.dialogs.chassis.push_back(CoupleChassisResult{
            .plate = u"CH300"_s, .container = u"MSCU1234565"_s, .tareKg = u"3790"_s});
        rig.start(rig.rig.handleVehicleTileAction(VehicleTileAction::coupleChassis));
        QCOMPARE(rig.rigNow().chassisPlate, u"CH300"_s);
        // The photo read only the tare, so 3800 becomes 3790 while type, gross weight, payload,
        // volume and the time of the pickup stay. An unread field must not erase a known one.
        ContainerPlateDetails coupled = picked;
        coupled.tareKg = u"3790"_s;
        QCOMPARE(rig.rig.context().containerDetails(), coupled);

        // Sets the drop well apart from the pickup; otherwise the time on the CMR note could match
        // even if it were taken at the drop.
        rig.bed.clock.advance(40min);
        rig.drop(u"MSCU1234565"_s);
        QCOMPARE(rig.rig.context().containerDetails(), ContainerPlateDetails{});
        // The note handed over with the box covers its trip from the pickup.
        const CmrDraftStore drafts(rig.bed.preferences, rig.bed.clock);
        const std::optional<CmrDraftRecord> handedOver = drafts.loadByContainer(u"MSCU1234565"_s);
        // Must hold before the record is read below, because an empty optional may not be
        // dereferenced.
        QVERIFY(handedOver);
        QCOMPARE(handedOver->document.legTimes.tookContainer, std::optional(pickedUpAt));
    }

    // A pickup taken back leaves no plate behind: a CMR note opened afterwards starts without
    // the type and tare of a box the driver does not carry.
    void undoOfAPickupForgetsTheContainersPlate()
    {
        RigFixture rig;
        rig.dialogs.containers.push_back(ContainerPickupResult{
            .containers = u"MSCU1234565"_s, .containerType = u"45G1"_s, .tareKg = u"3800"_s});
        rig.start(rig.rig.handleVehicleTileAction(VehicleTileAction::pickupContainer));
        // Makes sure the plate was filled in the first place, or the empty one after the undo
        // would prove nothing.
        QCOMPARE(rig.rig.context().containerDetails().tareKg, u"3800"_s);
        rig.start(rig.undoRedo->undo());
        QCOMPARE(rig.rig.context().containerDetails(), ContainerPlateDetails{});
    }

    // 11 h 59 min is 719 minutes and 12 h is 720. The lock is over at exactly 12 hours, so the
    // limit itself no longer counts as locked.
    void aDropLocksTheContainerForTwelveHours_data()
    {
        QTest::addColumn<int>("minutesLater");
        QTest::addColumn<bool>("locked");
        QTest::newRow("11 h 59 min") << 719 << true;
        QTest::newRow("12 h") << 720 << false;
    }
    void aDropLocksTheContainerForTwelveHours()
    {
        QFETCH(int, minutesLater);
        QFETCH(bool, locked);
        RigFixture rig;
        rig.pickup(u"MSCU1234565"_s);
        // A pickup by itself must not lock the container; the lock comes from the drop.
        QVERIFY(!rig.rig.containers().containerResurrectBlocked());
        rig.drop(u"MSCU1234565"_s);
        QVERIFY(rig.rig.containers().containerResurrectBlocked());
        // Counts from the end of drop(), which may itself use up to 40 s of virtual time. Even
        // then the first row stays below 12 hours.
        rig.bed.clock.advance(std::chrono::minutes(minutesLater));
        QCOMPARE(rig.rig.containers().containerResurrectBlocked(), locked);
    }
};

// Provides a main with a QCoreApplication, whose events the fixture processes, and no GUI. The moc
// include below is needed because the class with Q_OBJECT is defined in a source file, not in a
// header.
QTEST_GUILESS_MAIN(TestRigActions)
#include "tst_rig_actions.moc"
