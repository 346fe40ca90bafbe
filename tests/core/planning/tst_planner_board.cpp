/*
 * Drives the planner's live board against an in-memory sender and a virtual clock, so that reads
 * answer at once and time moves only when a test advances it. A test puts statuses and planned
 * stops into the sender, starts a board and then checks its rows. Each refresh reads the statuses,
 * then the planned stops of each company, marks the open shifts without a stop as awaiting, and
 * sorts them to the front. The later tests leave the board out and check the day summary directly
 * on lists of rows and timer totals.
 */
#include "core/l10n/supported_languages.h"
#include "core/l10n/translation.h"
#include "core/places/gate_loader.h"
#include "core/planning/desktop_planner_board.h"
#include "core/planning/fleet_awaiting_assignment.h"
#include "core/planning/fleet_day_summary.h"
#include "log_capture.h"
#include "memory_fleet_sender.h"
#include "memory_preference_store.h"
#include "virtual_clock.h"

#include <QTest>

// Test data columns carry their values through Qt's meta-type system, and the stops go into such a
// column as a list.
Q_DECLARE_METATYPE(PlannedStop)

using namespace Qt::StringLiterals;

namespace {

// The clock starts here and the ages of the rows are counted back from here, so a row's place in
// the order follows from its minutesAgo.
const QDateTime morning(QDate(2026, 1, 5), QTime(8, 0));

// A larger minutesAgo makes an older row, which sorts further down. The default action, leaving a
// gate, is one that lets an open shift without a stop count as awaiting; a break does not.
LiveDriverStatus rowOf(const QString &driverId, TripState state, int minutesAgo,
                       TripAction lastAction = TripAction::gateOut)
{
    LiveDriverStatus row;
    row.driverId = driverId;
    row.companyId = u"acme"_s;
    row.tripState = state;
    row.lastAction = lastAction;
    row.updatedAt = morning.addSecs(-60LL * minutesAgo);
    return row;
}

// The phone is what ties a stop to its driver. The stop has no company of its own here: that comes
// from the group under which the sender stores it.
PlannedStop stopFor(const QString &phone)
{
    PlannedStop stop;
    stop.id = u"s-"_s + phone;
    stop.driverPhone = phone;
    stop.locationName = u"Delta"_s;
    return stop;
}

QStringList driverIdsOf(const QList<LiveDriverStatus> &rows)
{
    QStringList ids;
    for (const LiveDriverStatus &row : rows)
        ids << row.driverId;
    return ids;
}

// Stands for a read that timed out; the tests pass it to the sender to make one kind of read fail,
// and pass nullopt to let it work again.
const ReadError noAnswer{ReadFailure::noAnswer, 0, u"timed out"_s};

} // namespace

// The planner board's state: the awaiting-a-task overlay and the order, the reads that fail, the
// 20 s silent refresh, the search and the selection, and the day band's counts.
class TestPlannerBoard : public QObject
{
    Q_OBJECT

    VirtualClock m_clock{morning};
    GateLoader m_places;
    // The boards keep using this sender on every timer tick, so a board must not outlive the test
    // function that made it.
    std::unique_ptr<MemoryFleetSender> m_sender;

    // Gives a board that has read nothing yet, for tests that must connect to it or look at it
    // before start. The one sender fills two of the service places, so whatever the board reads is
    // recorded in a single spot.
    [[nodiscard]] std::unique_ptr<DesktopPlannerBoard> boardFor(const AuthSession &session)
    {
        return std::make_unique<DesktopPlannerBoard>(
            session, DesktopPlannerBoard::Services{{*m_sender, *m_sender, m_clock}, m_places});
    }
    // The first read is over when start returns, because the sender answers at once; the tests can
    // look at the rows right away.
    [[nodiscard]] std::unique_ptr<DesktopPlannerBoard> startedBoard(QStringList linkedGroups = {})
    {
        auto board = boardFor(AuthSession(u"31600000001"_s, u"acme"_s, u"Pia"_s, {u"planner"_s},
                                          {.linkedGroups = std::move(linkedGroups)}));
        board->start();
        return board;
    }

private Q_SLOTS:
    // The sender is new for each test, but the clock is not: time advanced in one test stays
    // advanced in the next. Expected times must therefore come from the clock or from the rows,
    // not from the assumption that it is still 8:00.
    void init() { m_sender = std::make_unique<MemoryFleetSender>(); }

    void theHintFollowsTheOpenStops_data()
    {
        QTest::addColumn<LiveDriverStatus>("row");
        QTest::addColumn<QList<PlannedStop>>("stops");
        QTest::addColumn<bool>("awaiting");
        const QList<PlannedStop> none;
        // Without the plus and the blanks this is 3161200001, the driver id of the rows below. The
        // match is made on digits alone.
        const QList<PlannedStop> his{stopFor(u"+31 612 000 01"_s)};
        QTest::newRow("open shift, no stop")
            << rowOf(u"3161200001"_s, TripState::coupled, 1) << none << true;
        QTest::newRow("open shift, a stop under + and blanks")
            << rowOf(u"3161200001"_s, TripState::coupled, 1) << his << false;
        // The state itself says that he waits for a task, so a planned stop does not take the mark
        // away.
        QTest::newRow("awaiting task whatever the stops")
            << rowOf(u"3161200001"_s, TripState::awaitingTask, 1) << his << true;
        // A driver on a break has an open shift and no stop, yet he is not free for a task.
        QTest::newRow("on a break")
            << rowOf(u"3161200001"_s, TripState::coupled, 1, TripAction::breakStart) << none
            << false;
        // An id starting with pc: is a chassis standing without a driver, so there is nobody to
        // give a task to. The off: rows below are left out in the same way.
        QTest::newRow("parked chassis")
            << rowOf(u"pc:OX-99"_s, TripState::coupled, 1) << none << false;
        QTest::newRow("unavailable stub")
            << rowOf(u"off:acme:3161200001"_s, TripState::coupled, 1) << none << false;
        QTest::newRow("shift closed")
            << rowOf(u"3161200001"_s, TripState::idle, 1) << none << false;
    }
    void theHintFollowsTheOpenStops()
    {
        QFETCH(LiveDriverStatus, row);
        QFETCH(QList<PlannedStop>, stops);
        QFETCH(bool, awaiting);

        // The two steps the board takes at each refresh: first the stops become a set of phone
        // digits, then each row is looked up in that set.
        const QList<LiveDriverStatus> hinted
            = applyAwaitingAssignmentHints({row}, phonesWithPendingPlannedStops(stops));

        QCOMPARE(hinted.size(), 1);
        QCOMPARE(hinted.first().isAwaitingAssignment(), awaiting);
    }

    void stopsWithoutPhoneDigitsAddNothing()
    {
        // Of three stops one entry is left: +31 6 12 becomes 31612, while the blank phone and n/a
        // have no digits. An empty string must not get into the set.
        QCOMPARE(phonesWithPendingPlannedStops(
                     {stopFor(u"+31 6 12"_s), stopFor(u"  "_s), stopFor(u"n/a"_s)}),
                 QSet<QString>{u"31612"_s});
    }

    // Awaiting drivers first, each part newest first; a stop in a linked group counts.
    void awaitingDriversComeFirst()
    {
        // Driver 222 is the only one with an open shift and no stop, so he comes first although
        // his row is the oldest. The others follow by age: 444 at 0 minutes, 111 at 1 and 333 at
        // 2.
        m_sender->setLiveStatuses(
            {rowOf(u"111"_s, TripState::coupled, 1), rowOf(u"222"_s, TripState::coupled, 5),
             rowOf(u"333"_s, TripState::withContainer, 2), rowOf(u"444"_s, TripState::idle, 0)});
        m_sender->setPlannedStops(u"acme"_s, {stopFor(u"111"_s)});
        m_sender->setPlannedStops(u"beta"_s, {stopFor(u"333"_s)});

        const auto board = startedBoard({u"beta"_s});

        // One read for each company, the home company first and then the linked groups.
        QCOMPARE(m_sender->plannedStopReads(), (QStringList{u"acme"_s, u"beta"_s}));
        QCOMPARE(driverIdsOf(board->rows()), (QStringList{u"222"_s, u"444"_s, u"111"_s, u"333"_s}));
        QVERIFY(board->rows().first().awaitingAssignmentHint);
        QVERIFY(!board->awaitingUnknown());

        // A stop for the awaiting driver moves him out of the first group at the next read.
        m_sender->setPlannedStops(u"acme"_s, {stopFor(u"111"_s), stopFor(u"222"_s)});
        m_clock.advance(DesktopPlannerBoard::refreshInterval);
        // Nobody is awaiting now, so age alone decides: 0, 1, 2 and 5 minutes.
        QCOMPARE(driverIdsOf(board->rows()), (QStringList{u"444"_s, u"111"_s, u"333"_s, u"222"_s}));
    }

    // The overlay does not make a driver's status new: each refresh shows since when an awaiting
    // driver is free, and the one free the shortest time comes first among them.
    void anAwaitingDriverKeepsTheTimeHeBecameFree()
    {
        // Both drivers have open shifts and no stops, so both are awaiting and only their ages, 40
        // and 15 minutes, set the order.
        m_sender->setLiveStatuses(
            {rowOf(u"111"_s, TripState::coupled, 40), rowOf(u"222"_s, TripState::coupled, 15)});

        const auto board = startedBoard();
        m_clock.advance(DesktopPlannerBoard::refreshInterval);

        QCOMPARE(driverIdsOf(board->rows()), (QStringList{u"222"_s, u"111"_s}));
        QVERIFY(board->rows().first().isAwaitingAssignment());
        // 15 minutes are 900 seconds and 40 minutes are 2400. If marking a row also stamped it
        // with the time of the refresh, both rows would show the same moment and the order would
        // be lost.
        QCOMPARE(board->rows().first().updatedAt, morning.addSecs(-900));
        QCOMPARE(board->rows().last().updatedAt, morning.addSecs(-2400));
    }

    // A closed shift leaves the driver's own row and his unavailable stub: the board lists him
    // once and counts nobody on shift. A stub without the driver's own row in that company (he
    // works for another one) stays.
    void aClosedShiftIsOneRowOnShiftNowhere()
    {
        LiveDriverStatus closed
            = rowOf(u"3161200001"_s, TripState::unavailable, 2, TripAction::shiftEnd);
        closed.driverName = u"Ivan"_s;
        const LiveDriverStatus stub
            = rowOf(u"off:acme:3161200001"_s, TripState::unavailable, 2, TripAction::shiftEnd);
        const LiveDriverStatus elsewhere
            = rowOf(u"off:acme:3161200002"_s, TripState::unavailable, 9, TripAction::shiftEnd);
        // The same digits as the closed driver but in beta, where he has no row of his own. It
        // shows that the stub is matched on company and digits together.
        LiveDriverStatus sameDigitsOtherCompany = stub;
        sameDigitsOtherCompany.companyId = u"beta"_s;
        sameDigitsOtherCompany.driverId = u"off:beta:3161200001"_s;
        m_sender->setLiveStatuses({closed, stub, elsewhere, sameDigitsOtherCompany});

        const auto board = startedBoard({u"beta"_s});

        // Four rows go in and three come out: only the acme stub of 3161200001 is dropped, since
        // his own acme row already shows him.
        QCOMPARE(
            driverIdsOf(board->rows()),
            (QStringList{u"3161200001"_s, u"off:beta:3161200001"_s, u"off:acme:3161200002"_s}));
        // Comparing with an empty summary also proves that the off: rows are not counted as parked
        // chassis.
        QCOMPARE(FleetDaySummary::of(board->rows()), FleetDaySummary{});
    }

    // A planned-stop read that fails is no "none planned": the rows keep the hint they were read
    // with, instead of every open shift showing as awaiting, and the board says so.
    void aFailedStopReadLeavesTheHintsAlone()
    {
        // Driver 222 awaits by his own state, which needs no stops to be known. Driver 111 would
        // be marked only if it were certain that he has no stop.
        m_sender->setLiveStatuses(
            {rowOf(u"111"_s, TripState::coupled, 1), rowOf(u"222"_s, TripState::awaitingTask, 5)});
        m_sender->failPlannedStops(noAnswer);
        LogCapture log;

        const auto board = startedBoard({u"beta"_s});

        QCOMPARE(driverIdsOf(board->rows()), (QStringList{u"222"_s, u"111"_s}));
        QVERIFY(!board->rows().last().isAwaitingAssignment());
        QVERIFY(board->awaitingUnknown());
        // The rows themselves were read, so this is not an error of the whole board;
        // awaitingUnknown alone reports it.
        QVERIFY(board->errorText().isEmpty());
        // The first failure ends the stop reads: beta is not asked, because an incomplete set of
        // stops would mark its drivers wrongly.
        QCOMPARE(m_sender->plannedStopReads(), QStringList{u"acme"_s});
        QCOMPARE(log.linesStartingWith(u"[Live] F54 awaiting overlay skipped: "_s).size(), 1);

        m_sender->failPlannedStops(std::nullopt);
        // The next timed refresh reads the stops again. None are planned, so 111 is now marked too
        // and, at 1 minute, stands ahead of 222.
        m_clock.advance(DesktopPlannerBoard::refreshInterval);
        QVERIFY(!board->awaitingUnknown());
        QVERIFY(board->rows().first().isAwaitingAssignment());
    }

    // The rows read before stay, with the reason; the next good read clears it.
    void aFailedRowReadKeepsTheRows()
    {
        m_sender->setLiveStatuses({rowOf(u"111"_s, TripState::coupled, 1)});
        const auto board = startedBoard();
        const std::optional<QDateTime> firstRead = board->lastRefresh();
        QCOMPARE(firstRead, std::optional(m_clock.now()));

        m_sender->failLiveStatuses(noAnswer);
        m_clock.advance(DesktopPlannerBoard::refreshInterval);
        QCOMPARE(driverIdsOf(board->rows()), QStringList{u"111"_s});
        QCOMPARE(board->errorText(), u"Не вдалося завантажити дані"_s);
        // The time stays that of the last good read, because the rows on the board date from then.
        QCOMPARE(board->lastRefresh(), firstRead);
        QVERIFY(!board->loading());

        m_sender->failLiveStatuses(std::nullopt);
        // A refresh asked for by hand is enough to recover; the clock does not have to reach the
        // next tick.
        board->refreshNow();
        QVERIFY(board->errorText().isEmpty());
    }

    void failedDayTimersCountZero()
    {
        m_sender->setLiveStatuses({rowOf(u"111"_s, TripState::coupled, 1)});
        // An entry half an hour before the start of the clock, with no exit after it, so the
        // driver counts as still at the terminal: one open visit.
        m_sender->setTerminalEvents(
            {{{u"event_type"_s, u"📥 АВТО В'ЇЗД"_s},
              {u"event_time"_s, morning.addSecs(-1800).toString(Qt::ISODate)},
              {u"driver_phone"_s, u"111"_s},
              {u"terminal_name"_s, u"Delta"_s}}});
        const auto board = startedBoard();
        QCOMPARE(board->dayTotals().openDwellCount, 1);

        m_sender->failTerminalEvents(noAnswer);
        LogCapture log;
        m_clock.advance(DesktopPlannerBoard::refreshInterval);
        // Unlike the rows, the totals of the read before are not kept: the one open visit goes
        // back to zero, and the failure goes to the log.
        QCOMPARE(board->dayTotals(), FleetDayTimerTotals{});
        QCOMPARE(log.linesStartingWith(u"[Live] F25 day timers skipped: "_s).size(), 1);
    }

    // Loading shows from the start until the first read ends and for a read asked for; the
    // timer's reads every 20 s never show it.
    void onlyReadsAskedForShowLoading()
    {
        m_sender->setLiveStatuses({rowOf(u"111"_s, TripState::coupled, 1)});
        // Not started yet, so that the connection below is in place before the first change is
        // signalled.
        auto board = boardFor(AuthSession(u"31600000001"_s, u"acme"_s, u"Pia"_s, {u"planner"_s}));
        QVERIFY(board->loading());
        QList<bool> loadingSeen;
        // The value is taken at the moment of each signal. Looking only after start would miss the
        // loading state, which is over by then.
        connect(board.get(), &DesktopPlannerBoard::changed, this,
                [&] { loadingSeen << board->loading(); });

        board->start();
        QCOMPARE(loadingSeen, (QList<bool>{true, false}));
        QCOMPARE(m_sender->liveStatusReads(), 1);

        loadingSeen.clear();
        // 19 seconds after the start the timer has not fired, so there is still just the first
        // read.
        m_clock.advance(DesktopPlannerBoard::refreshInterval - std::chrono::seconds(1));
        QCOMPARE(m_sender->liveStatusReads(), 1);
        // The clock moves by 21 seconds, to 40 in all. The timer fires at 20 and at 40, which
        // makes three reads with the first.
        m_clock.advance(std::chrono::seconds(1) + DesktopPlannerBoard::refreshInterval);
        QCOMPARE(m_sender->liveStatusReads(), 3);
        QVERIFY(!loadingSeen.contains(true));

        loadingSeen.clear();
        board->refreshNow();
        QCOMPARE(loadingSeen, (QList<bool>{true, false}));

        // The clock outlives the board, so a timer left running would call into a board that is
        // gone.
        board.reset();
        QCOMPARE(m_clock.activeTimerCount(), 0);
    }

    void theScopeFollowsTheSession_data()
    {
        QTest::addColumn<AuthSession>("session");
        QTest::addColumn<bool>("allCompanies");
        QTest::addColumn<QString>("groupLabel");
        // The company ids are written in mixed case on purpose: the label shows them in lower
        // case, the home company first.
        QTest::newRow("planner with a linked group")
            << AuthSession(u"1"_s, u"ACME"_s, u"P"_s, {u"planner"_s}, {.linkedGroups = {u"Beta"_s}})
            << false << u"acme, beta"_s;
        QTest::newRow("super-administrator")
            << AuthSession(u"1"_s, u"acme"_s, u"P"_s, {u"superadmin"_s}) << true << u"Усі групи"_s;
        // In platform mode all companies are read even though the active role is planner, and the
        // board then has no group label.
        QTest::newRow("platform mode")
            << AuthSession(u"1"_s, u"acme"_s, u"P"_s, {u"superadmin"_s, u"planner"_s},
                           {.activeRole = u"planner"_s, .isPlatformMode = true})
            << true << QString();
    }
    void theScopeFollowsTheSession()
    {
        QFETCH(AuthSession, session);
        QFETCH(bool, allCompanies);
        QFETCH(QString, groupLabel);

        const auto board = boardFor(session);
        board->start();

        // Starting makes a single status query that covers the linked groups too, not one query
        // for each company as with the stops.
        QCOMPARE(m_sender->liveStatusQueries().size(), 1);
        QCOMPARE(m_sender->liveStatusQueries().first().includeAllCompanies, allCompanies);
        QCOMPARE(m_sender->liveStatusQueries().first().additionalCompanyIds,
                 session.linkedGroups());
        QCOMPARE(board->scope().groupLabel, groupLabel);
    }

    void theSearchFindsRowsByAnyOfTheirTexts_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        // The search is trimmed first, so blanks alone count as no search and show all rows.
        QTest::newRow("empty") << u"  "_s << QStringList{u"111"_s, u"222"_s};
        QTest::newRow("chassis number") << u"ox-9"_s << QStringList{u"111"_s};
        QTest::newRow("part of the address") << u"EUROPAWEG"_s << QStringList{u"222"_s};
        QTest::newRow("driver name") << u" olga "_s << QStringList{u"222"_s};
        // The label is not stored in the row: it is the Ukrainian text of the state withContainer,
        // so the search also looks in texts made for display.
        QTest::newRow("trip state label") << u"з контейнером"_s << QStringList{u"222"_s};
        QTest::newRow("nothing") << u"zzz"_s << QStringList();
    }
    void theSearchFindsRowsByAnyOfTheirTexts()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        LiveDriverStatus first = rowOf(u"111"_s, TripState::coupled, 1);
        first.rig.chassis.plate = u"OX-99"_s;
        LiveDriverStatus second = rowOf(u"222"_s, TripState::withContainer, 2);
        second.driverName = u"Olga"_s;
        second.addressGps = u"Europaweg 1, Rotterdam"_s;
        m_sender->setLiveStatuses({first, second});
        // Both drivers have a stop, so neither is moved ahead as awaiting and the order is by age
        // alone.
        m_sender->setPlannedStops(u"acme"_s, {stopFor(u"111"_s), stopFor(u"222"_s)});
        const auto board = startedBoard();

        board->setSearchText(search);

        QCOMPARE(driverIdsOf(board->filtered()), found);
        // The search narrows filtered and leaves rows as it was.
        QCOMPARE(board->rows().size(), 2);
    }

    // A selected row that goes gives way to the first row; an empty list clears it. The
    // selection looks in all rows, not only those the search shows.
    void theSelectionFollowsTheRows()
    {
        m_sender->setLiveStatuses(
            {rowOf(u"111"_s, TripState::coupled, 1), rowOf(u"222"_s, TripState::coupled, 2)});
        const auto board = startedBoard();
        // Starting selects nothing; the fallback to the first row is for a selection that was made
        // and then lost its row.
        QVERIFY(!board->selected());

        board->select(u"222"_s);
        // This hides 222 from the filtered list, yet he stays selected.
        board->setSearchText(u"111"_s);
        QCOMPARE(board->selected()->driverId, u"222"_s);

        // Driver 222 is gone and 333 is new. The first row is now 111, so the selection moves to
        // him at the next refresh.
        m_sender->setLiveStatuses(
            {rowOf(u"111"_s, TripState::coupled, 1), rowOf(u"333"_s, TripState::coupled, 3)});
        m_clock.advance(DesktopPlannerBoard::refreshInterval);
        QCOMPARE(board->selectedDriverId(), std::optional(u"111"_s));

        m_sender->setLiveStatuses({});
        m_clock.advance(DesktopPlannerBoard::refreshInterval);
        QVERIFY(!board->selectedDriverId());
    }

    void theDayBandCountsAllRows()
    {
        LiveDriverStatus onRoad = rowOf(u"1"_s, TripState::withContainer, 1, TripAction::gateOut);
        // The blanks around the number do not keep it from counting as a container.
        onRoad.rig.container.number = u" MSCU1 "_s;
        // Arrived: the address of the road before does not count.
        LiveDriverStatus arrived = rowOf(u"2"_s, TripState::coupled, 1, TripAction::gateIn);
        arrived.addressGps = u"on_road since 7:00"_s;
        // A trip just started: the board shows him on the road, and the band counts him there.
        LiveDriverStatus started = rowOf(u"3"_s, TripState::shiftActive, 1, TripAction::shiftStart);
        // Coupling says nothing of where he is, so here the address decides, and it names the
        // road.
        LiveDriverStatus byAddress = rowOf(u"4"_s, TripState::coupled, 1, TripAction::couple);
        byAddress.addressGps = u"Дорога A15"_s;
        // The parked chassis counts apart from the drivers, and the finished trip counts nowhere.
        // That leaves four on shift: one at a terminal and three on the road.
        const QList<LiveDriverStatus> rows{onRoad,
                                           arrived,
                                           started,
                                           byAddress,
                                           rowOf(u"pc:OX"_s, TripState::coupled, 1),
                                           rowOf(u"5"_s, TripState::tripFinished, 1)};

        QCOMPARE(FleetDaySummary::of(rows),
                 (FleetDaySummary{.onShift = 4,
                                  .atTerminal = 1,
                                  .onRoad = 3,
                                  .withContainer = 1,
                                  .parkedChassis = 1}));
    }

    // The band counts a driver where his row's status puts him.
    void theBandAgreesWithTheStatusesShown()
    {
        // Three actions with three states give nine rows. The labels are counted by hand in the
        // loop and then compared with the summary of the same rows.
        QList<LiveDriverStatus> rows;
        int shownOnRoad = 0;
        int shownAtPlace = 0;
        int driver = 0;
        for (const TripAction action :
             {TripAction::shiftStart, TripAction::gateOut, TripAction::gateIn}) {
            for (const TripState state :
                 {TripState::shiftActive, TripState::coupled, TripState::inQueue}) {
                const LiveDriverStatus row = rowOf(QString::number(++driver), state, 1, action);
                const QString shown = row.plannerStatusLabel();
                if (shown == u"В дорозі"_s)
                    ++shownOnRoad;
                else if (shown.startsWith(u"На терміналі"_s) || shown == u"У черзі"_s)
                    ++shownAtPlace;
                rows.append(row);
            }
        }
        const FleetDaySummary summary = FleetDaySummary::of(rows);
        // Each row must have shown one of the known labels. Without this check a row with another
        // label would drop out of the count unnoticed.
        QCOMPARE(shownOnRoad + shownAtPlace, int(rows.size()));
        QCOMPARE(summary.onRoad, shownOnRoad);
        QCOMPARE(summary.atTerminal, shownAtPlace);
        // A fixed number, so that labels and summary cannot be wrong together and still agree. Six
        // of the nine on the road leaves three at a place.
        QCOMPARE(summary.onRoad, 6);
    }

    // The band reads the driver's last action, not its label: a driver who joined a queue is
    // at the place in every language, also where the address still names the road.
    void theBandReadsTheActionInEveryLanguage()
    {
        // Joining a queue outranks the address, unlike the coupling in the day band test, where
        // the same address put the driver on the road.
        LiveDriverStatus queued = rowOf(u"1"_s, TripState::coupled, 1, TripAction::queue);
        queued.addressGps = u"Дорога A15"_s;
        MemoryPreferenceStore store;
        for (const SupportedLanguage &language : SupportedLanguages::all()) {
            Translation translation(store, {}, language.code);
            // The pack must be loaded before the translation is installed and the summary is made,
            // or the pass would not test that language's texts.
            translation.packs().ensureLoaded(language.code);
            // Lasts for one pass of the loop. Being declared after the translation, it is
            // destroyed before it, and the next language starts afresh.
            const Translation::Installation installed(translation);
            const FleetDaySummary summary = FleetDaySummary::of({queued});
            QVERIFY2(summary.onRoad == 0 && summary.atTerminal == 1, qPrintable(language.code));
        }
    }

    void theFootnoteNamesOpenVisitsOnlyWhenThereAreSome()
    {
        FleetDayTimerTotals totals;
        totals.roadSamples = 3;
        totals.dwellSamples = 4;
        // No visit is open, so the last part is left out rather than shown as zero. No translation
        // is installed in this test, and the text comes out in Ukrainian.
        QCOMPARE(FleetDaySummary::footnote(totals),
                 u"Час за сьогодні з логів R81 (дорога 3, термінал 4)"_s);
        totals.openDwellCount = 2;
        QCOMPARE(FleetDaySummary::footnote(totals),
                 u"Час за сьогодні з логів R81 (дорога 3, термінал 4, зараз на терміналі 2)"_s);
    }

    // The footnote is one text in the office's language, its counts filled in.
    void theFootnoteIsReadInTheOfficesLanguage()
    {
        MemoryPreferenceStore store;
        Translation translation(store, {}, u"en"_s);
        translation.packs().ensureLoaded(u"en"_s);
        const Translation::Installation installed(translation);
        FleetDayTimerTotals totals;
        totals.roadSamples = 3;
        totals.dwellSamples = 4;
        totals.openDwellCount = 2;
        // English puts the count of open visits after a colon, so the whole sentence has to come
        // from the language pack and cannot be joined from parts in the code.
        QCOMPARE(FleetDaySummary::footnote(totals),
                 u"Today's time from the R81 logs (road 3, terminal 4, now at a terminal: 2)"_s);
    }
};

QTEST_GUILESS_MAIN(TestPlannerBoard)
#include "tst_planner_board.moc"
