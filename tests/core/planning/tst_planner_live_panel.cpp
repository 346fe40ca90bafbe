/*
 * Checks the controller of a panel that shows live drivers and moves a driver from one company to
 * another. The rows are read on refresh, with awaiting drivers put first as on the planner board.
 * Before a move, canSwitch and switchTargets say who may go where; switchDriver then logs the end
 * of an open shift, pushes the new statuses, signals the outcome and reads the rows again. An
 * in-memory sender records these calls, and the companies the user acts for come from the session
 * and from the token set before each test.
 */
#include "claims_token.h"
#include "core/planning/planner_live_panel_controller.h"
#include "memory_fleet_sender.h"
#include "services/rest/supabase_endpoint.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A group administrator with two companies, acme and beta. The tests below show that both the role
// and a second company are needed to move a driver.
const AuthSession owner(u"31600000009"_s, u"acme"_s, u"Olena"_s, {u"group_admin"_s},
                        {.linkedGroups = {u"beta"_s}});

// Fills the place, the coordinates and the three vehicle numbers, since the logged end of a shift
// copies them from the row.
LiveDriverStatus driverIn(const QString &companyId, TripState state)
{
    LiveDriverStatus row;
    row.driverId = u"31611400101"_s;
    row.companyId = companyId;
    row.driverName = u"Ivan"_s;
    row.tripState = state;
    row.lastAction = TripAction::gateIn;
    row.locationLabel = u"Delta Terminal"_s;
    row.rig.truck.plate = u"AB-12-CD"_s;
    row.rig.chassis.plate = u"OX-99"_s;
    row.rig.container.number = u"MSCU1234565"_s;
    row.coordinates = u"51.9, 4.1"_s;
    return row;
}

} // namespace

// The planner live panel: its rows, who may be moved where, and a move with and without the
// shift's end.
class TestPlannerLivePanel : public QObject
{
    Q_OBJECT

    VirtualClock m_clock;
    // The host name ends in a reserved domain that never resolves, so a stray request cannot reach
    // a real server.
    SupabaseEndpoint m_endpoint{u"http://backend.invalid"_s, u"anon"_s};
    std::unique_ptr<MemoryFleetSender> m_sender;

    // The companies are built on the shared endpoint, so the token must be set before a panel is
    // used; init does that.
    [[nodiscard]] std::unique_ptr<PlannerLivePanelController> panelFor(const AuthSession &session)
    {
        return std::make_unique<PlannerLivePanelController>(
            session,
            PlannerLivePanelController::Services{{*m_sender, *m_sender, m_clock},
                                                 LogisticsCompanies(m_endpoint)});
    }

private Q_SLOTS:
    void init()
    {
        m_sender = std::make_unique<MemoryFleetSender>();
        // The token names acme and beta but not gamma, to match the owner's session.
        m_endpoint.setSessionToken(tokenFor({u"acme"_s, u"beta"_s}));
    }

    void awaitingDriversComeFirstAndAFailedReadKeepsTheRows()
    {
        LiveDriverStatus busy = driverIn(u"acme"_s, TripState::coupled);
        busy.driverId = u"111"_s;
        busy.updatedAt = m_clock.now();
        LiveDriverStatus waiting = driverIn(u"acme"_s, TripState::coupled);
        // Ten minutes older than the busy driver, so he can come first only because he is
        // awaiting.
        waiting.updatedAt = m_clock.now().addSecs(-600);
        m_sender->setLiveStatuses({busy, waiting});
        PlannedStop stop;
        // The busy driver's stop is planned in the linked company and written with a plus; it must
        // still be found for his acme row.
        stop.driverPhone = u"+111"_s;
        m_sender->setPlannedStops(u"beta"_s, {stop});
        const auto panel = panelFor(owner);

        panel->refresh();
        QCOMPARE(panel->rows().size(), 2);
        QCOMPARE(panel->rows().first().driverId, u"31611400101"_s);
        QVERIFY(panel->rows().first().isAwaitingAssignment());
        QVERIFY(!panel->loading());

        // Only the stops fail here, while the rows are read. If that counted as no stops planned,
        // both drivers would be marked, the last row too.
        m_sender->failPlannedStops(ReadError{ReadFailure::refused, 500, u"down"_s});
        panel->refresh();
        QVERIFY(panel->awaitingUnknown());
        QVERIFY(!panel->rows().constLast().isAwaitingAssignment());

        m_sender->failLiveStatuses(ReadError{ReadFailure::noAnswer, 0, u"down"_s});
        panel->refresh();
        QVERIFY(panel->failed());
        // Nothing could be read this time, so the two rows of the read before are still there.
        QCOMPARE(panel->rows().size(), 2);
    }

    void onlyADriversOwnRowMayBeMoved_data()
    {
        QTest::addColumn<AuthSession>("session");
        QTest::addColumn<QString>("driverId");
        QTest::addColumn<bool>("switchable");
        QTest::newRow("driver") << owner << u"31611400101"_s << true;
        // The pc: and off: ids are rows without a driver of their own to move, although the owner
        // may move drivers in general.
        QTest::newRow("parked chassis") << owner << u"pc:OX-99"_s << false;
        QTest::newRow("unavailable stub") << owner << u"off:acme:31611400101"_s << false;
        // He has the same two companies as the owner, so it is the role that stops him.
        QTest::newRow("a planner may not")
            << AuthSession(u"1"_s, u"acme"_s, u"P"_s, {u"planner"_s}, {.linkedGroups = {u"beta"_s}})
            << u"31611400101"_s << false;
        // The role is right, but with acme alone there is no company to move the driver to.
        QTest::newRow("the home company alone")
            << AuthSession(u"1"_s, u"acme"_s, u"P"_s, {u"group_admin"_s}) << u"31611400101"_s
            << false;
    }
    void onlyADriversOwnRowMayBeMoved()
    {
        QFETCH(AuthSession, session);
        QFETCH(QString, driverId);
        QFETCH(bool, switchable);
        LiveDriverStatus row = driverIn(u"acme"_s, TripState::coupled);
        row.driverId = driverId;
        const auto panel = panelFor(session);
        QCOMPARE(panel->canSwitch(row), switchable);
    }

    void aDriverMayBeMovedToTheOtherCompanies()
    {
        const auto panel = panelFor(owner);
        // The company is compared without regard to case: ACME is the acme he is already in, so
        // only beta is offered.
        QCOMPARE(panel->switchTargets(driverIn(u"ACME"_s, TripState::coupled)),
                 QStringList{u"beta"_s});
        QCOMPARE(panel->switchTargets(driverIn(u"beta"_s, TripState::coupled)),
                 QStringList{u"acme"_s});
    }

    // Mid-shift the end of his shift is logged for the company he leaves before his rows move;
    // an idle driver moves without it. A move is followed by a read of the rows.
    void aMoveLogsTheShiftEndOnlyMidShift_data()
    {
        QTest::addColumn<TripState>("state");
        QTest::addColumn<bool>("shiftEndLogged");
        QTest::newRow("in a trip") << TripState::withContainer << true;
        QTest::newRow("idle") << TripState::idle << false;
        // An unavailable driver has no open shift to end, so he is treated like the idle one.
        QTest::newRow("unavailable") << TripState::unavailable << false;
    }
    void aMoveLogsTheShiftEndOnlyMidShift()
    {
        QFETCH(TripState, state);
        QFETCH(bool, shiftEndLogged);
        const LiveDriverStatus row = driverIn(u"acme"_s, state);
        m_sender->setLiveStatuses({row});
        const auto panel = panelFor(owner);
        // The signal comes during switchDriver, so the spy is attached before the call.
        QSignalSpy switched(panel.get(), &PlannerLivePanelController::switched);

        panel->switchDriver(row, u"beta"_s);

        QCOMPARE(switched.size(), 1);
        // The signal carries whether the move worked and the company it was meant for.
        QCOMPARE(switched.first(), (QVariantList{true, u"beta"_s}));
        QCOMPARE(m_sender->loggedEvents().size(), shiftEndLogged ? 1 : 0);
        if (shiftEndLogged) {
            const TerminalEvent &event = m_sender->loggedEvents().first();
            QCOMPARE(event.eventType, u"🛑 КІНЕЦЬ ЗМІНИ (логістика)"_s);
            // The event belongs to the company he leaves, though by the end of the call he is
            // already in beta. The values below are those of the row as it was before the move.
            QCOMPARE(event.companyId, u"acme"_s);
            QCOMPARE(event.driverId, u"31611400101"_s);
            QCOMPARE(event.terminalName, u"Delta Terminal"_s);
            QCOMPARE(event.coordinates, u"51.9, 4.1"_s);
            QCOMPARE(event.truckNo, u"AB-12-CD"_s);
            QCOMPARE(event.chassisNo, u"OX-99"_s);
            QCOMPARE(event.containerNo, u"MSCU1234565"_s);
        }
        // Two statuses at least are pushed in a move, and the second is the one for the new
        // company.
        QCOMPARE(m_sender->pushedStatuses().at(1).companyId, u"beta"_s);
        // The test does not call refresh itself, so both reads come from switchDriver.
        QCOMPARE(m_sender->liveStatusReads(), 2);
    }

    void aShiftEndWithoutAPlaceNamesTheCompany()
    {
        LiveDriverStatus row = driverIn(u"acme"_s, TripState::coupled);
        // The event needs a place name. Without a label in the row the id of the company he leaves
        // is used, here acme.
        row.locationLabel.clear();
        const auto panel = panelFor(owner);
        panel->switchDriver(row, u"beta"_s);
        QCOMPARE(m_sender->loggedEvents().first().terminalName, u"acme"_s);
    }

    // gamma is not a company the user acts for.
    void aRefusedMoveIsToldAndNotFollowedByARead()
    {
        const auto panel = panelFor(owner);
        QSignalSpy switched(panel.get(), &PlannerLivePanelController::switched);

        // The driver is idle, so no shift end comes into it and only the target company can be the
        // reason for the refusal.
        panel->switchDriver(driverIn(u"acme"_s, TripState::idle), u"gamma"_s);

        QCOMPARE(switched.size(), 1);
        // A refusal is signalled in the same way as a success, so a listener waiting for the
        // outcome is not left waiting.
        QCOMPARE(switched.first(), (QVariantList{false, u"gamma"_s}));
        // The refusal comes before anything is sent, so the driver's rows stay as they were and
        // there is nothing new to read.
        QVERIFY(m_sender->pushedStatuses().isEmpty());
        QCOMPARE(m_sender->liveStatusReads(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPlannerLivePanel)
#include "tst_planner_live_panel.moc"
