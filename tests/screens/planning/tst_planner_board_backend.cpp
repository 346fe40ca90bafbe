/*
 * Runs PlannerBoardView against a started LocalBackend whose rows are put in by SQL, so reading,
 * matching of stops, sorting and drawing are checked together. initTestCase() starts the backend
 * and seeds it once; the test then signs in a planner, shows the board and polls until the rows
 * arrive. Refreshes are set off by the harness's virtual clock, but their answers come in real
 * time, hence the waits after them.
 */
#include "core/app/planning_controller_services.h"
#include "local_backend.h"
#include "screen_harness.h"
#include "screens/planning/planner_board_toolbar.h"
#include "screens/planning/planner_board_view.h"
#include "screens/planning/planner_status_chip.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The planner board over the local backend: seeded live rows and planned stops, the awaiting
// drivers first in deep orange, the search, and a row that comes in between two refreshes shown
// by the silent one 20 s later. Each check waits for the backend's answer.
class TestPlannerBoardBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;

    // Reads column 0, the driver's name; the line must exist, so the row count is checked first.
    [[nodiscard]] static QString driverAt(const PlannerBoardView &view, int line)
    {
        return view.table()->item(line, 0)->text();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Filled by the backend on failure and printed by the checks, so a failed start tells its
        // reason.
        QString why;
        m_backend = LocalBackend::create(u"planner_board"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        // Olga's row is ten minutes older than the others, so her place at the top can only come
        // from awaiting a task. Only Ivan's address holds the street searched for later.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO live_status (driver_phone, company_id, driver_name, trip_state, "
            "last_action, truck_plate, chassis_plate, address_gps, updated_at) VALUES "
            "('31611700101', 'acme', 'Ivan', 'coupled', 'gateIn|Delta', 'AB-12-CD', 'OX-99', "
            "'Europaweg 1', now()), "
            "('31611700102', 'acme', 'Olga', 'withContainer', 'gateOut|Delta', 'EF-34-GH', '', "
            "'on_road', now() - interval '10 minutes'), "
            "('31611700103', 'acme', 'Petro', 'idle', 'shiftEnd', '', '', '', now())"_s));
        // The phone is written with a plus and spaces while Ivan's live row has bare digits. The
        // two must still match, or he would count as awaiting too.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO planned_stops (company_id, driver_phone, location_name, status) VALUES "
            "('acme', '+31 611 700 101', 'Euromax', 'pending')"_s));
    }

    void seededRowsShowAwaitingDriversFirstAndRefreshSilently()
    {
        ScreenHarness harness(TestRoot{
            .backend = m_backend->rootUrl(),
            .anonKey = m_backend->anonKey(),
            .sessionToken = m_backend->signInNewUser(u"31611700001"_s, u"acme"_s, u"planner"_s)});
        AppRoot &root = harness.root();
        const AuthSession planner(u"31611700001"_s, u"acme"_s, u"Pia"_s, {u"planner"_s});
        auto board = std::make_unique<PlannerBoardView>(
            planner,
            PlannerBoardView::Services{ControllerServices::plannerBoard(root), root.version()});
        board->resize(1300, 700);
        QVERIFY(harness.show(std::move(board)));
        auto *view = static_cast<PlannerBoardView *>(harness.screen());

        QTRY_COMPARE(view->table()->rowCount(), 3);
        QVERIFY(view->board().errorText().isEmpty());
        QCOMPARE(driverAt(*view, 0), u"Olga"_s);
        auto *olga = qobject_cast<PlannerStatusChip *>(view->table()->cellWidget(0, 1));
        QCOMPARE(olga->color(), QColor::fromRgb(PlannerStatusChip::awaitingColor));
        QCOMPARE(driverAt(*view, 1), u"Ivan"_s);
        QCOMPARE(driverAt(*view, 2), u"Petro"_s);

        // Lower case finds "Europaweg 1", and the table is filtered at once, with no read to wait
        // for.
        QTest::keyClicks(view->toolbar()->searchField(), u"europaweg"_s);
        QCOMPARE(view->table()->rowCount(), 1);
        QCOMPARE(driverAt(*view, 0), u"Ivan"_s);
        // With the search still on, the new row would be hidden and the count could not reach 4.
        view->toolbar()->searchField()->clear();

        QVERIFY(m_backend->database().exec(
            u"INSERT INTO live_status (driver_phone, company_id, driver_name, trip_state, "
            "last_action, updated_at) VALUES ('31611700104', 'acme', 'Taras', 'shiftActive', "
            "'shiftStart', now())"_s));
        harness.clock().advance(DesktopPlannerBoard::refreshInterval);
        QTRY_COMPARE(view->table()->rowCount(), 4);
        QVERIFY(view->toolbar()->refreshButton()->isEnabled());
        // Taras has no planned stop, so he joins Olga in the awaiting group. Their order within it
        // is left open, and either one may come first.
        const QStringList awaiting{driverAt(*view, 0), driverAt(*view, 1)};
        QVERIFY2(awaiting.contains(u"Taras"_s) && awaiting.contains(u"Olga"_s),
                 qPrintable(awaiting.join(u", "_s)));
    }
};

QTEST_MAIN(TestPlannerBoardBackend)
#include "tst_planner_board_backend.moc"
