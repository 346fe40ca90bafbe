/*
 * Drives a trip controller through a driver's working day: starting a trip, changing the rig,
 * passing gates, finishing with a report and picking up again after a restart. The controller is
 * built over a recording backend, a scripted position source, an in-memory store and a virtual
 * clock, so a check can look at what was sent and move time itself. Before each test init() builds
 * a fresh set, and most checks then start a trip, perform one operation and compare the
 * controller's status with the recorded pushes, events and reports. The operations are coroutines,
 * which the helpers run to their end with QCoro::waitFor.
 */
#include "core/trips/trip_controller.h"
#include "memory_preference_store.h"
#include "scripted_position_source.h"
#include "services/backend/data_sender.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <deque>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The backend of a trip: it records every status pushed, event logged and report submitted,
// and answers each report with the next scripted result (stored once they are used up).
class TripBackend final : public NeutralDataSender
{
public:
    // These lists grow in the order of the calls, so last() is the latest push, event or report.
    // Event rows are the exception to keep in mind: with a row delay they are added when the delay
    // has passed, not when the call is made.
    QList<LiveDriverStatus> pushes;
    QList<TerminalEvent> events;
    QList<TripReport> reports;
    QStringList reportIds;
    // Results are used up from the front, one for each report. A check that needs a failed report
    // adds its result before finishing the trip.
    std::deque<WriteResult> reportResults;
    // Each journal row is stored only after this delay on the clock.
    Clock *rowClock = nullptr;
    // Has no effect until rowClock is set; without a clock a row is stored at once.
    std::chrono::milliseconds rowDelay{0};

    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override
    {
        pushes.append(status);
        co_return WriteResult{true, 201};
    }
    // The event is taken by value because the coroutine can suspend before it stores the row: the
    // copy lives in the coroutine's frame, while a reference could outlive the caller's object.
    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override
    {
        if (rowClock) {
            auto storing = rowClock->sleep(rowDelay);
            co_await storing;
        }
        events.append(event);
        co_return WriteResult{true, 201};
    }
    QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) override
    {
        reports.append(report);
        reportIds.append(clientEventId);
        if (reportResults.empty())
            co_return WriteResult{true, 201};
        // The result is copied out before pop_front(), which destroys the element it came from.
        const WriteResult result = reportResults.front();
        reportResults.pop_front();
        co_return result;
    }
};

const QString driverPhone = u"31612345678"_s;

// The blanks and the lower case are deliberate: the controller has to turn " ab-12 cd " into
// "AB-12 CD" and "t7" into "T7". The seal is only trimmed at the start of a trip and keeps its
// case, "Seal-9a".
TripStart rig(const QString &chassis, const QString &container)
{
    return {.companyId = u"brenmoor"_s,
            .driverId = driverPhone,
            .rig = {.truck = {u" ab-12 cd "_s, u"t7"_s},
                    .chassis = {.plate = chassis},
                    .container = {container},
                    .seal = {u" Seal-9a "_s}}};
}

// Turns the end of a wait into a flag that a test can look at without blocking. The flag is
// written through the pointer when the wait ends, so the variable must live at least that long.
QCoro::Task<> noteWhenDone(Guarded<> waiting, bool *done)
{
    co_await waiting;
    *done = true;
}

} // namespace

class TestTripController : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_preferences;
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<ScriptedPositionSource> m_positions;
    std::unique_ptr<TripBackend> m_backend;
    // Declared last, so it is destroyed first, while the services it was built over still exist.
    std::unique_ptr<TripController> m_trips;

    // Builds over the current services without resetting them. That is how the restart check gets
    // a second controller that sees what the first one saved.
    [[nodiscard]] std::unique_ptr<TripController> controller()
    {
        return std::make_unique<TripController>(
            TripController::Services{*m_backend, *m_positions, *m_preferences, *m_clock});
    }
    // By default the truck has a chassis and no container, so a trip started without arguments is
    // in the coupled state. Several checks compare with that state.
    void startTrip(const QString &chassis = u"CH-1"_s, const QString &container = {})
    {
        QVERIFY(QCoro::waitFor(m_trips->startTrip(rig(chassis, container))));
    }
    // Overwrites the state alone and leaves the rig as it is, so a state can be combined with a
    // rig that would not normally lead to it. It dereferences the status, so a trip has to be
    // started first.
    void withState(TripState state)
    {
        m_trips->setStatus(m_trips->status()->copyWith({.tripState = state}, m_clock->now()));
    }
    // Gives the submitted report, or nothing if there was no open trip or the report was not
    // accepted.
    [[nodiscard]] std::optional<TripReport> finish(int pause = 0,
                                                   std::optional<QDateTime> clockStart = {})
    {
        return QCoro::waitFor(m_trips->finishTrip(pause, std::move(clockStart)));
    }

private Q_SLOTS:
    // The services come first, because controller() dereferences them. The queued fixes are all
    // the same, so the expected coordinates are "51.95, 4.05" whichever answer an action gets.
    void init()
    {
        m_preferences = std::make_unique<MemoryPreferenceStore>();
        m_clock = std::make_unique<VirtualClock>();
        m_positions = std::make_unique<ScriptedPositionSource>(*m_clock);
        PositionFix rotterdam;
        rotterdam.latitude = 51.95;
        rotterdam.longitude = 4.05;
        for (int i = 0; i < 12; ++i)
            m_positions->enqueueAnswer({rotterdam});
        m_backend = std::make_unique<TripBackend>();
        m_trips = controller();
    }

    // The rig decides the first state: a chassis makes it coupled, a chassis with a container
    // makes it withContainer. A container without a chassis leaves the state at shiftActive, yet
    // its number is kept in the status.
    void startingATripTakesTheRigAndRecordsTheStart_data()
    {
        QTest::addColumn<QString>("chassis");
        QTest::addColumn<QString>("container");
        QTest::addColumn<TripState>("state");
        QTest::newRow("truck alone") << QString() << QString() << TripState::shiftActive;
        QTest::newRow("a container needs a chassis")
            << QString() << u"msku 1234565"_s << TripState::shiftActive;
        QTest::newRow("chassis") << u"ch-1"_s << QString() << TripState::coupled;
        QTest::newRow("chassis and container")
            << u"ch-1"_s << u"msku 1234565"_s << TripState::withContainer;
    }
    void startingATripTakesTheRigAndRecordsTheStart()
    {
        QFETCH(QString, chassis);
        QFETCH(QString, container);
        QFETCH(TripState, state);
        // The spy has to exist before the trip starts, as it records just the signals emitted
        // after its creation.
        const QSignalSpy tripChanges(m_trips.get(), &TripController::tripChanged);
        startTrip(chassis, container);

        const LiveDriverStatus &status = *m_trips->status();
        QCOMPARE(status.tripState, state);
        QCOMPARE(status.rig.truck.plate, u"AB-12 CD"_s);
        QCOMPARE(status.rig.chassis.plate, chassis.toUpper());
        QCOMPARE(status.rig.container.number, container.toUpper());
        QCOMPARE(status.rig.seal.number, u"Seal-9a"_s);
        QCOMPARE(status.coordinates, u"51.95, 4.05"_s);
        // The trip id is the start time in milliseconds since the epoch. The clock has not moved
        // since the start, so it still gives the same number.
        QCOMPARE(m_trips->tripId(), QString::number(m_clock->now().toMSecsSinceEpoch()));
        QVERIFY(m_trips->property("tripOpen").toBool());
        QVERIFY(!tripChanges.isEmpty());
        QCOMPARE(m_trips->actions().size(), 1);
        QCOMPARE(m_trips->actions().first().action, TripAction::shiftStart);
        QCOMPARE(m_backend->pushes.size(), 1);
        QCOMPARE(m_backend->events.size(), 1);
        QCOMPARE(m_backend->events.first().eventType, u"🚀 СТАРТ ЗМІНИ"_s);
        // A plate and a board number are joined with " / " in the event, after both have been
        // trimmed and put in upper case.
        QCOMPARE(m_backend->events.first().truckNo, u"AB-12 CD / T7"_s);
    }

    // The billable time is the terminal time less the pause, kept between 0 and 9999: 75 - 20 =
    // 55, and 30 - 45 becomes 0. The over-60 mark looks at the billable minutes, so 75 minutes
    // with a pause of 20 don't set it. The cap leaves the terminal time itself at 12,000.
    void billableWaitingMinutes_data()
    {
        QTest::addColumn<std::optional<int>>("clockStartedMinutesAgo");
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("terminal");
        QTest::addColumn<int>("billable");
        QTest::addColumn<bool>("over60");
        QTest::newRow("75 minutes, 20 of them paused")
            << std::optional(75) << 20 << 75 << 55 << false;
        QTest::newRow("75 minutes without pause") << std::optional(75) << 0 << 75 << 75 << true;
        QTest::newRow("exactly 60 is not over") << std::optional(60) << 0 << 60 << 60 << false;
        QTest::newRow("a pause longer than the visit")
            << std::optional(30) << 45 << 30 << 0 << false;
        QTest::newRow("capped at 9999") << std::optional(12'000) << 0 << 12'000 << 9999 << true;
        QTest::newRow("no terminal clock") << std::optional<int>() << 20 << 0 << 0 << false;
    }
    void billableWaitingMinutes()
    {
        QFETCH(std::optional<int>, clockStartedMinutesAgo);
        QFETCH(int, pause);
        QFETCH(int, terminal);
        QFETCH(int, billable);
        QFETCH(bool, over60);
        startTrip();
        // The extra 30 seconds show that part minutes are dropped. In the row with 60 the visit
        // lasts 60.5 minutes, which must count as 60 and so not as over 60.
        m_clock->advance(std::chrono::minutes(clockStartedMinutesAgo.value_or(0)) + 30s);
        // Goes back by the same span the clock was advanced, so the terminal clock starts exactly
        // when the trip did.
        const std::optional<QDateTime> clockStart = clockStartedMinutesAgo
            ? std::optional(m_clock->now().addSecs(-*clockStartedMinutesAgo * 60 - 30))
            : std::nullopt;

        const std::optional<TripReport> report = finish(pause, clockStart);
        QVERIFY(report);
        QCOMPARE(report->terminalMinutes, terminal);
        QCOMPARE(report->pauseExcludedMinutes, pause);
        QCOMPARE(report->billableWaitMinutes, billable);
        QCOMPARE(report->over60Min, over60);
        // The report handed back to the caller is the very one submitted, and it was submitted
        // once.
        QCOMPARE(m_backend->reports, QList{*report});
    }

    void anAcceptedReportClosesTheTrip()
    {
        startTrip();
        // Copied before the finish, because closing the trip clears the id.
        const QString tripId = *m_trips->tripId();
        const std::optional<TripReport> report = finish();
        QVERIFY(report);
        QCOMPARE(report->tripId, tripId);
        // The start of the shift and the finish itself: the finish is recorded before the report
        // is made, so the report contains it.
        QCOMPARE(report->actions.size(), 2);
        QCOMPARE(report->actions.last().action, TripAction::finishTrip);
        QVERIFY(!m_trips->isTripOpen());
        QCOMPARE(m_trips->tripId(), std::nullopt);
        QVERIFY(m_trips->actions().isEmpty());
        QCOMPARE(m_trips->tripState(), TripState::tripFinished);
        QCOMPARE(m_backend->pushes.last().tripState, TripState::tripFinished);
        // The saved session goes away with the trip; otherwise a restart could bring back a trip
        // that was already reported.
        QCOMPARE(m_preferences->string(TripSessionStorage::storageKey(driverPhone)), std::nullopt);
    }

    void aReportTheQueueKeepsCountsAsAccepted()
    {
        startTrip();
        // Not stored, but kept for sending later. For the trip that is as good as stored, so it
        // closes.
        m_backend->reportResults.push_back(WriteResult{false, 0, true});
        QVERIFY(finish());
        QVERIFY(!m_trips->isTripOpen());

        // With the trip closed, a second finish gives nothing and submits nothing, so one trip
        // can't produce two reports.
        QCOMPARE(finish(), std::nullopt);
        QCOMPARE(m_backend->reports.size(), 1);
    }

    void aReportNeitherStoredNorKeptLeavesTheTripOpen()
    {
        startTrip();
        const QString tripId = *m_trips->tripId();
        // Neither stored nor kept, so closing the trip now would lose its report. The state stays
        // coupled and a later finish can try again.
        m_backend->reportResults.push_back(WriteResult{false, 0, false});
        QCOMPARE(finish(), std::nullopt);
        QVERIFY(m_trips->isTripOpen());
        QCOMPARE(m_trips->tripState(), TripState::coupled);

        const std::optional<TripReport> second = finish();
        QVERIFY(second);
        QCOMPARE(second->tripId, tripId);
        const auto finishes = std::count_if(
            second->actions.cbegin(), second->actions.cend(),
            [](const TripActionRecord &record) { return record.action == TripAction::finishTrip; });
        // The failed attempt stays in the list of actions, so the second report holds its own
        // finish and the earlier one.
        QCOMPARE(finishes, 2);
        // Both attempts are one report to the backend.
        QCOMPARE(m_backend->reportIds.size(), 2);
        // The id has to stay the same between attempts, since it is what lets a backend recognise
        // the second report as a repeat of the first.
        QCOMPARE(m_backend->reportIds.at(0), m_backend->reportIds.at(1));
    }

    void aTripRestoredAfterARestartEqualsTheOneSaved()
    {
        startTrip(u"CH-1"_s, u"MSKU1234565"_s);
        // Swapping the chassis and joining the queue give the saved trip more than its start, so
        // the comparison covers a changed rig, a changed state and several actions.
        QVERIFY(QCoro::waitFor(m_trips->swapChassis(
            {.companyId = u"brenmoor"_s, .driverId = driverPhone, .chassis = {u"CH-2"_s}})));
        QVERIFY(QCoro::waitFor(m_trips->performAction(TripAction::queue)));
        const LiveDriverStatus status = *m_trips->status();
        const std::optional<QString> tripId = m_trips->tripId();
        const std::optional<QDateTime> startedAt = m_trips->tripStartedAt();
        const QList<TripActionRecord> actions = m_trips->actions();
        m_trips.reset();

        // Trip ids come from the clock, so without this step the id made up by the new controller
        // could equal the saved one and the check for a difference would fail.
        m_clock->advance(2h);
        const std::unique_ptr<TripController> restarted = controller();
        // The order matters: the live status comes first and opens a trip with a provisional id,
        // then the saved session replaces the id, the start time and the actions with those of the
        // real trip.
        restarted->restoreFrom(status, true);
        QCOMPARE_NE(restarted->tripId(), tripId); // made up until the saved trip is read
        restarted->restoreSession(driverPhone);
        QCOMPARE(restarted->tripId(), tripId);
        QCOMPARE(restarted->tripStartedAt(), startedAt);
        QCOMPARE(restarted->actions(), actions);
        QCOMPARE(restarted->status(), std::optional(status));
    }

    // Two conditions must hold for a trip to open: the caller marks the status as active, and its
    // state is a working one. Idle, finished and unavailable don't count, even when marked.
    // Nothing was saved here, so restoreSession has to leave that decision as it is.
    void aRestoredActiveStatusWithoutASavedTripOpensOne_data()
    {
        QTest::addColumn<TripState>("state");
        QTest::addColumn<bool>("markActive");
        QTest::addColumn<bool>("open");
        QTest::newRow("active") << TripState::coupled << true << true;
        QTest::newRow("not marked") << TripState::coupled << false << false;
        QTest::newRow("finished") << TripState::tripFinished << true << false;
        QTest::newRow("idle") << TripState::idle << true << false;
        QTest::newRow("shift closed") << TripState::unavailable << true << false;
    }
    void aRestoredActiveStatusWithoutASavedTripOpensOne()
    {
        QFETCH(TripState, state);
        QFETCH(bool, markActive);
        QFETCH(bool, open);
        LiveDriverStatus status;
        status.driverId = driverPhone;
        status.tripState = state;
        m_trips->restoreFrom(status, markActive);
        m_trips->restoreSession(driverPhone);
        QCOMPARE(m_trips->isTripOpen(), open);
        QCOMPARE(m_trips->tripId().has_value(), open);
    }

    // Each row names a state, an operation and the state it leads to. A gate entry ends queueing,
    // while an exit leaves the queue as it is. Either brings an idle or finished driver back to an
    // active shift in the rows given, and a coupled rig stays coupled. Emptying the cargo turns
    // withContainer into coupled but does not take a driver out of the queue.
    void tripStates_data()
    {
        QTest::addColumn<TripState>("from");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<TripState>("to");
        QTest::newRow("exit while queued") << TripState::inQueue << u"exit"_s << TripState::inQueue;
        QTest::newRow("entry while queued")
            << TripState::inQueue << u"entry"_s << TripState::shiftActive;
        QTest::newRow("exit while idle") << TripState::idle << u"exit"_s << TripState::shiftActive;
        QTest::newRow("entry after a finished trip")
            << TripState::tripFinished << u"entry"_s << TripState::shiftActive;
        QTest::newRow("entry while coupled")
            << TripState::coupled << u"entry"_s << TripState::coupled;
        QTest::newRow("cargo with a container")
            << TripState::inQueue << u"cargo MSKU1"_s << TripState::withContainer;
        QTest::newRow("cargo emptied")
            << TripState::withContainer << u"cargo "_s << TripState::coupled;
        QTest::newRow("cargo emptied while queued")
            << TripState::inQueue << u"cargo "_s << TripState::inQueue;
        QTest::newRow("queue") << TripState::coupled << u"queue"_s << TripState::inQueue;
        QTest::newRow("couple") << TripState::shiftActive << u"couple"_s << TripState::coupled;
        QTest::newRow("uncouple") << TripState::withContainer << u"uncouple"_s
                                  << TripState::shiftActive;
        QTest::newRow("pick up") << TripState::coupled << u"pickupContainer"_s
                                 << TripState::withContainer;
        QTest::newRow("drop") << TripState::withContainer << u"dropContainer"_s
                              << TripState::coupled;
    }
    void tripStates()
    {
        QFETCH(TripState, from);
        QFETCH(QString, operation);
        QFETCH(TripState, to);
        // The rig has a chassis and a container in every row, whatever state is set next. Emptying
        // the cargo therefore really removes a container.
        startTrip(u"CH-1"_s, u"MSKU0"_s);
        withState(from);
        if (operation == u"entry" || operation == u"exit") {
            QCoro::waitFor(m_trips->recordGateCrossing(
                {}, operation == u"entry" ? GateDirection::in : GateDirection::out, u" RWG "_s));
            QCOMPARE(m_trips->locationLabel(), u"RWG"_s);
            QCOMPARE(m_trips->status()->coordinates, u"51.95, 4.05"_s);
        } else if (operation.startsWith(u"cargo ")) {
            // Drops the six characters of "cargo " and passes on the rest, so "cargo MSKU1" loads
            // MSKU1 and "cargo " passes an empty number.
            QCoro::waitFor(m_trips->updateCargo(operation.mid(6), {}));
        } else {
            // The other operations are spelled like the TripAction keys and looked up by name, so
            // a renamed enum value needs the same change in the table.
            const auto action = QMetaEnum::fromType<TripAction>().keyToValue(operation.toLatin1());
            QVERIFY(QCoro::waitFor(m_trips->performAction(TripAction(action))));
        }
        QCOMPARE(m_trips->tripState(), to);
        // The new state must reach the backend too, not just the local status.
        QCOMPARE(m_backend->pushes.last().tripState, to);
    }

    void uncouplingEmptiesTheChassisAndCargo()
    {
        startTrip(u"CH-1"_s, u"MSKU0"_s);
        QVERIFY(QCoro::waitFor(m_trips->performAction(TripAction::uncouple)));
        QVERIFY(!m_trips->status()->hasChassis());
        QVERIFY(m_trips->status()->rig.seal.number.isEmpty());
        QCOMPARE(m_backend->events.last().containerNo, QString());
        // With the plate and the board number both empty, the separator is what is left of the
        // joined text.
        QCOMPARE(m_backend->events.last().chassisNo, u" / "_s);
    }

    // An absent override and an empty one mean different things. Without one, the event names the
    // container already held, and for a drop that is the number from before the rig was emptied.
    // An empty override is taken literally, so the event names no container.
    void containerLoggedWithAPickupOrDrop_data()
    {
        QTest::addColumn<TripAction>("action");
        QTest::addColumn<std::optional<QString>>("override");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("held");
        QTest::newRow("drop without override: the container held before")
            << TripAction::dropContainer << std::optional<QString>() << u"MSKU0"_s << QString();
        QTest::newRow("drop with an empty override")
            << TripAction::dropContainer << std::optional(QString()) << QString() << QString();
        QTest::newRow("pickup of another container")
            << TripAction::pickupContainer << std::optional(u" TGHU7 "_s) << u"TGHU7"_s
            << u"TGHU7"_s;
        QTest::newRow("pickup without override keeps the container")
            << TripAction::pickupContainer << std::optional<QString>() << u"MSKU0"_s << u"MSKU0"_s;
    }
    void containerLoggedWithAPickupOrDrop()
    {
        QFETCH(TripAction, action);
        QFETCH(std::optional<QString>, override);
        QFETCH(QString, logged);
        QFETCH(QString, held);
        startTrip(u"CH-1"_s, u"MSKU0"_s);
        QVERIFY(QCoro::waitFor(m_trips->performAction(action, override, u" Waalhaven "_s)));
        QCOMPARE(m_backend->events.last().containerNo, logged);
        QCOMPARE(m_backend->events.last().terminalName, u"Waalhaven"_s);
        // The place goes, trimmed, into both the terminal name and the address of the event.
        QCOMPARE(m_backend->events.last().addressGps, u"Waalhaven"_s);
        QCOMPARE(m_trips->status()->rig.container.number, held);
    }

    // The trip's report names the box it carried, also when it was dropped before the finish;
    // the next trip starts without it.
    void theReportNamesTheContainerOfTheTrip()
    {
        startTrip();
        // Started without a container, so the number in the report can come only from this pickup,
        // which is dropped again before the finish.
        QVERIFY(QCoro::waitFor(m_trips->performAction(
            TripAction::pickupContainer, std::optional(u"MSKU1234565"_s), u"Delta"_s)));
        QVERIFY(QCoro::waitFor(
            m_trips->performAction(TripAction::dropContainer, std::nullopt, u"Koelhuis"_s)));
        QCOMPARE(m_trips->status()->rig.container.number, QString());
        const std::optional<TripReport> carried = finish();
        QVERIFY(carried);
        QCOMPARE(carried->rig.container.number, u"MSKU1234565"_s);
        startTrip();
        const std::optional<TripReport> empty = finish();
        QVERIFY(empty);
        QCOMPARE(empty->rig.container.number, QString());
    }

    // The rows of the actions go behind; waiting for them ends once the last one has landed.
    void waitingForTheActionRowsEndsWhenTheLastLands()
    {
        startTrip(u"CH-1"_s, u"MSKU0"_s);
        bool idle = false;
        // No row is pending after the start, so the wait ends at once and the flag is set before
        // the next line.
        auto idleWait = noteWhenDone(m_trips->actionRowsWritten(), &idle);
        QVERIFY(idle);

        m_backend->rowClock = m_clock.get();
        m_backend->rowDelay = 2s;
        // The action returns although its row is still two seconds away, which shows that it does
        // not wait for the row. The drop made at 0 s lands at 2 s, the uncoupling made at 1 s
        // lands at 3 s.
        QVERIFY(QCoro::waitFor(m_trips->performAction(TripAction::dropContainer)));
        m_clock->advance(1s);
        QVERIFY(QCoro::waitFor(m_trips->performAction(TripAction::uncouple)));
        bool written = false;
        auto waiting = noteWhenDone(m_trips->actionRowsWritten(), &written);
        // This is 2.5 s after the drop: the start and the drop are stored, the uncoupling is not.
        // A wait that followed just the first pending row would already have ended here.
        m_clock->advance(1500ms);
        QCoreApplication::processEvents();
        QVERIFY(!written);
        QCOMPARE(m_backend->events.size(), 2);
        // Reaches 3 s, when the uncoupling lands as the third event and the wait may end.
        m_clock->advance(500ms);
        QCoreApplication::processEvents();
        QVERIFY(written);
        QCOMPARE(m_backend->events.size(), 3);
        QCOMPARE(m_backend->events.last().eventType, TripActions::label(TripAction::uncouple));
    }

    // The numbers are compared after trimming and in upper case, so "Ab-12 cd" is the truck
    // already in use. A truck needs a plate, whereas a chassis can be known by its board number
    // alone; its label then starts with the separator, " / C9".
    void swaps_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("internal");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("note");
        QTest::newRow("truck with the same numbers in other case")
            << u"truck"_s << u"  Ab-12 cd "_s << u"T7"_s << false << QString();
        QTest::newRow("truck by board number alone")
            << u"truck"_s << QString() << u"T9"_s << false << QString();
        QTest::newRow("another truck")
            << u"truck"_s << u"xy-99"_s << QString() << true << u"AB-12 CD / T7 → XY-99"_s;
        QTest::newRow("chassis by board number alone")
            << u"chassis"_s << QString() << u"c9"_s << true << u"CH-1 →  / C9"_s;
        QTest::newRow("the same chassis")
            << u"chassis"_s << u"ch-1"_s << QString() << false << QString();
    }
    void swaps()
    {
        QFETCH(QString, kind);
        QFETCH(QString, plate);
        QFETCH(QString, internal);
        QFETCH(bool, accepted);
        QFETCH(QString, note);
        startTrip();
        const qsizetype logged = m_backend->events.size();
        const LiveDriverStatus before = *m_trips->status();
        const bool swapped = kind == u"truck"
            ? QCoro::waitFor(m_trips->swapTruck({.truck = {plate, internal}}))
            : QCoro::waitFor(m_trips->swapChassis({.chassis = {plate, internal}}));
        QCOMPARE(swapped, accepted);
        // A refused swap must leave no trace: no event and an unchanged status.
        if (!accepted) {
            QCOMPARE(m_backend->events.size(), logged);
            QCOMPARE(m_trips->status(), std::optional(before));
            return;
        }
        QCOMPARE(m_backend->events.last().addressGps, note);
        // Takes what follows the first arrow of the note, which is the label of the new vehicle.
        // The old board number isn't carried over: "XY-99" stands without T7.
        QCOMPARE(m_trips->actions().last().newValue, note.section(u" → "_s, 1));
        QCOMPARE(m_trips->tripState(), TripState::coupled);
    }

    // The flag decides what happens to the box, and the state follows from that: with the
    // container gone the rig is just coupled, with it kept it stays withContainer.
    void aChassisSwapLeavesOrTakesTheContainer_data()
    {
        QTest::addColumn<bool>("clearContainer");
        QTest::addColumn<QString>("container");
        QTest::addColumn<TripState>("state");
        QTest::newRow("the container stays on the old chassis")
            << true << QString() << TripState::coupled;
        QTest::newRow("the container moves along")
            << false << u"MSKU0"_s << TripState::withContainer;
    }
    void aChassisSwapLeavesOrTakesTheContainer()
    {
        QFETCH(bool, clearContainer);
        QFETCH(QString, container);
        QFETCH(TripState, state);
        startTrip(u"CH-1"_s, u"MSKU0"_s);
        QVERIFY(QCoro::waitFor(
            m_trips->swapChassis({.chassis = {u"CH-2"_s}, .clearContainer = clearContainer})));
        QCOMPARE(m_trips->status()->rig.container.number, container);
        QCOMPARE(m_trips->tripState(), state);
    }

    // Swapping a truck needs the numbers of the new one, which performAction has no parameter for.
    // It refuses and leaves the status as it was; swapTruck is the way to do it.
    void onlyRigActionsArePerformed()
    {
        startTrip();
        const LiveDriverStatus before = *m_trips->status();
        QVERIFY(!QCoro::waitFor(m_trips->performAction(TripAction::swapTruck)));
        QCOMPARE(m_trips->status(), std::optional(before));
    }

    void couplingAChassisTakesItsCargo()
    {
        startTrip(QString());
        // A plate of blanks is empty once trimmed, so there is nothing to couple.
        QVERIFY(!QCoro::waitFor(m_trips->coupleChassis({.chassis = {u"  "_s}})));
        QVERIFY(QCoro::waitFor(m_trips->coupleChassis(
            {.chassis = {u"ch-3"_s}, .container = {u"msku5"_s}, .seal = {u"s1"_s}})));
        QCOMPARE(m_trips->status()->rig.chassis.plate, u"CH-3"_s);
        // The seal is put in upper case here, unlike at the start of a trip, where "Seal-9a" keeps
        // its case.
        QCOMPARE(m_trips->status()->rig.seal.number, u"S1"_s);
        QCOMPARE(m_trips->tripState(), TripState::withContainer);
        QCOMPARE(m_trips->actions().last().action, TripAction::couple);
    }

    // No trip was started, so the controller has no status. Each operation must then return
    // without sending or recording anything; the gate crossing has no result to check, so the
    // empty lists speak for it.
    void withoutAStatusNothingIsDone()
    {
        QVERIFY(!QCoro::waitFor(m_trips->performAction(TripAction::couple)));
        QVERIFY(!QCoro::waitFor(m_trips->swapTruck({.truck = {u"XY-1"_s}})));
        QVERIFY(!QCoro::waitFor(m_trips->coupleChassis({.chassis = {u"CH-1"_s}})));
        QCoro::waitFor(m_trips->recordGateCrossing({}, GateDirection::in, u"RWG"_s));
        QCOMPARE(finish(), std::nullopt);
        QVERIFY(m_backend->events.isEmpty());
        QVERIFY(m_backend->pushes.isEmpty());
        QVERIFY(m_trips->actions().isEmpty());
    }

    // A missing position must not stop an action. The coordinates stay empty in both the status
    // and the event, and the event still gets a place: the truck's label as the terminal name and
    // a fixed text as the address.
    void withoutAPositionTheActionGoesOn()
    {
        m_positions = std::make_unique<ScriptedPositionSource>(*m_clock);
        m_positions->setAvailable(false);
        // Built again because the controller from init() was made over the previous position
        // source.
        m_trips = controller();
        startTrip();
        QCOMPARE(m_trips->status()->coordinates, QString());
        QCOMPARE(m_backend->events.first().coordinates, QString());
        QCOMPARE(m_backend->events.first().terminalName, u"AB-12 CD / T7"_s);
        QCOMPARE(m_backend->events.first().addressGps, u"Trip action"_s);
    }
};

// The checks need an event loop for the coroutines and the processEvents() calls but no GUI, so a
// QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestTripController)
#include "tst_trip_controller.moc"
