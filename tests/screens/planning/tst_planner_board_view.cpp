/*
 * Checks PlannerBoardView from the outside, through cell texts, chip colours, visible notices and
 * clicks, over a MemoryFleetSender that stands in for the server. init() fills the sender with
 * three rows and one planned stop, a test may change them, and showBoard() then builds the view on
 * top. Later changes to the sender reach the board only by another read, which a test brings about
 * by advancing the virtual clock or pressing a button. The sender also counts reads and can be
 * told to fail them.
 */
#include "core/app/planning_controller_services.h"
#include "memory_fleet_sender.h"
#include "screen_harness.h"
#include "screens/planning/planner_board_detail_pane.h"
#include "screens/planning/planner_board_toolbar.h"
#include "screens/planning/planner_board_view.h"
#include "screens/planning/planner_day_summary_band.h"
#include "screens/planning/planner_status_chip.h"
#include "screens/theme/app_theme.h"
#include "screens/widgets/load_failure_notice.h"
#include "shown_contrast.h"
#include "virtual_clock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Action, place and truck are the same for all rows, so what a test sees differ comes from the
// driver, the state or the time.
LiveDriverStatus boardRow(const QString &driverId, const QString &name, TripState state,
                          const QDateTime &updatedAt)
{
    LiveDriverStatus row;
    row.driverId = driverId;
    row.companyId = u"acme"_s;
    row.driverName = name;
    row.tripState = state;
    row.lastAction = TripAction::gateIn;
    row.locationLabel = u"Delta"_s;
    row.rig.truck.plate = u"AB-12-CD"_s;
    row.updatedAt = updatedAt;
    return row;
}

// Only the phone is filled in, since it is what ties a stop to a driver and takes him out of the
// awaiting group.
PlannedStop boardStopFor(const QString &phone)
{
    PlannedStop stop;
    stop.driverPhone = phone;
    return stop;
}

} // namespace

// The planner board as the planner sees and works it: awaiting drivers first with deep-orange
// chips, the search typed in, the selection and its details, the silent refresh every 20 s, the
// notices of failed reads and the empty board.
class TestPlannerBoardView : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryFleetSender> m_sender;
    // Shares m_sender with the test, so data and failures set after the board is shown are met by
    // its next read.
    std::unique_ptr<ScreenHarness> m_harness;

    // Returns a pointer owned by m_harness, or null if the view could not be shown, so callers
    // check it first. The first read has been made by then: the tests compare rows straight away,
    // without waiting.
    PlannerBoardView *showBoard()
    {
        m_harness = std::make_unique<ScreenHarness>(TestRoot{.dataSender = m_sender});
        AppRoot &root = m_harness->root();
        const AuthSession planner(u"31600000001"_s, u"acme"_s, u"Pia"_s, {u"planner"_s});
        auto view = std::make_unique<PlannerBoardView>(
            planner,
            PlannerBoardView::Services{ControllerServices::plannerBoard(root), root.version()});
        view->resize(1300, 700);
        if (!m_harness->show(std::move(view)))
            return nullptr;
        return static_cast<PlannerBoardView *>(m_harness->screen());
    }

    static QString cellText(const PlannerBoardView &view, int line, int column)
    {
        return view.table()->item(line, column)->text();
    }
    // The status is a widget set on column 1, not an item's text, so it has to be fetched through
    // cellWidget().
    static PlannerStatusChip *chipAt(const PlannerBoardView &view, int line)
    {
        return qobject_cast<PlannerStatusChip *>(view.table()->cellWidget(line, 1));
    }

private Q_SLOTS:
    void init()
    {
        m_sender = std::make_shared<MemoryFleetSender>();
        // The harness's virtual clock starts here.
        const QDateTime now = VirtualClock().now();
        // A parked chassis is a row with a "pc:" id and no driver name. It is twenty minutes old
        // and has no stop, yet it must not be shown as awaiting.
        LiveDriverStatus parked
            = boardRow(u"pc:OX-99"_s, {}, TripState::coupled, now.addSecs(-1200));
        parked.rig.chassis.plate = u"OX-99"_s;
        // Olga is ten minutes older than Ivan, so sorting by time alone would put her below him.
        m_sender->setLiveStatuses(
            {boardRow(u"31611"_s, u"Ivan"_s, TripState::coupled, now),
             boardRow(u"31622"_s, u"Olga"_s, TripState::withContainer, now.addSecs(-600)), parked});
        // "+31 611" has to match the id "31611" once the plus and the space are left out.
        m_sender->setPlannedStops(u"acme"_s, {boardStopFor(u"+31 611"_s)});
    }
    void cleanup() { m_harness.reset(); }

    // Only Olga lacks a stop, so she leads in orange; Ivan follows, and the parked chassis comes
    // last with a dash for its missing name.
    void awaitingDriversComeFirstInOrange()
    {
        PlannerBoardView *view = showBoard();
        QVERIFY(view);

        QCOMPARE(view->shownBody(), view->table());
        QCOMPARE(view->table()->rowCount(), 3);
        QCOMPARE(cellText(*view, 0, 0), u"Olga"_s);
        QCOMPARE(chipAt(*view, 0)->text(), u"⏳ Очікує завдання"_s);
        QCOMPARE(chipAt(*view, 0)->color(), QColor(u"#FF6D00"_s));
        QCOMPARE(cellText(*view, 1, 0), u"Ivan"_s);
        QCOMPARE(chipAt(*view, 1)->color(), QColor(u"#FFB300"_s));
        QCOMPARE(cellText(*view, 2, 0), u"—"_s);
        QCOMPARE(chipAt(*view, 2)->text(), u"Відчеплене шасі"_s);
        QCOMPARE(view->table()->horizontalHeaderItem(9)->text(), u"Оновлено"_s);
        QVERIFY(view->daySummary()->isVisible());
        // Three rows but a count of two: the parked chassis is not a driver on shift.
        QCOMPARE(view->daySummary()->chipTexts().first(), u"На зміні: 2"_s);
        QVERIFY(view->toolbar()->refreshButton()->isEnabled());
        QVERIFY(view->toolbar()->refreshedText().startsWith(u"оновлено "_s));
        QVERIFY(!view->awaitingNotice()->isVisible());
    }

    void theSearchTypedFiltersTheTable()
    {
        PlannerBoardView *view = showBoard();
        QVERIFY(view);

        // A part of the plate in lower case is enough, and OX-99 stands only in the parked
        // chassis's row.
        QTest::keyClicks(view->toolbar()->searchField(), u"ox-9"_s);
        QCOMPARE(view->table()->rowCount(), 1);
        QCOMPARE(cellText(*view, 0, 4), u"OX-99"_s);

        // keyClicks() types on after the text already there, so the field is emptied first.
        view->toolbar()->searchField()->clear();
        QTest::keyClicks(view->toolbar()->searchField(), u"nobody"_s);
        QCOMPARE(view->shownBody(), view->noMatchText());
        QCOMPARE(view->noMatchText()->text(), u"Немає збігів за «nobody»"_s);
        // The band still counts all rows.
        QCOMPARE(view->daySummary()->chipTexts().first(), u"На зміні: 2"_s);
    }

    // Every 20 s the board reads again without showing it; a driver given a stop leaves the
    // awaiting group.
    void theBoardRefreshesSilentlyEvery20Seconds()
    {
        PlannerBoardView *view = showBoard();
        QVERIFY(view);
        // Notes the button's state at each change the board reports. A single true at the end
        // means one update, during which the button was not greyed out.
        QList<bool> buttonEnabled;
        connect(&view->board(), &DesktopPlannerBoard::changed, this,
                [&] { buttonEnabled << view->toolbar()->refreshButton()->isEnabled(); });
        // Set after the opening read, so Olga's new stop can show only through a refresh.
        m_sender->setPlannedStops(u"acme"_s, {boardStopFor(u"31611"_s), boardStopFor(u"31622"_s)});

        // 19 s and then 1 s test both sides of the interval: still the one opening read before it,
        // a second read exactly at 20 s.
        m_harness->clock().advance(std::chrono::seconds(19));
        QCOMPARE(m_sender->liveStatusReads(), 1);
        m_harness->clock().advance(std::chrono::seconds(1));

        QCOMPARE(m_sender->liveStatusReads(), 2);
        // With stops for both drivers nobody awaits, so Ivan's newer row moves above Olga's.
        QCOMPARE(cellText(*view, 0, 0), u"Ivan"_s);
        QCOMPARE(cellText(*view, 1, 0), u"Olga"_s);
        QCOMPARE(chipAt(*view, 1)->color(), QColor(u"#66BB6A"_s));
        QCOMPARE(buttonEnabled, QList<bool>{true});
    }

    // A click selects a line and shows its details while the window is wide enough.
    void aClickShowsTheDetailsWhileTheWindowIsWide()
    {
        PlannerBoardView *view = showBoard();
        QVERIFY(view);
        QCOMPARE(view->detailPane()->title(), u"Оберіть рядок у таблиці — деталі водія справа."_s);

        const QRect ivan = view->table()->visualItemRect(view->table()->item(1, 2));
        QTest::mouseClick(view->table()->viewport(), Qt::LeftButton, {}, ivan.center());
        QCOMPARE(view->board().selectedDriverId(), std::optional(u"31611"_s));
        QCOMPARE(view->detailPane()->title(), u"Ivan"_s);
        QCOMPARE(view->detailPane()->phoneLine(), u"+31611"_s);
        QVERIFY(view->detailPane()->blocks().contains(u"Трак: AB-12-CD"_s));
        QVERIFY(view->detailPane()->isVisible());

        // The width at which the pane hides lies between 900 and 1200. The layout follows the
        // resize through events, so both changes are polled for.
        view->window()->resize(900, 700);
        QTRY_VERIFY(!view->detailPane()->isVisible());
        view->window()->resize(1200, 700);
        QTRY_VERIFY(view->detailPane()->isVisible());
        // Hiding the pane has not dropped the selection.
        QCOMPARE(view->detailPane()->title(), u"Ivan"_s);
    }

    void theParkedChassisDetailsHaveNoPhoneLine()
    {
        PlannerBoardView *view = showBoard();
        QVERIFY(view);
        // Selected by id on the board itself, so the test does not depend on the line where the
        // chassis is shown.
        view->board().select(u"pc:OX-99"_s);
        QCOMPARE(view->detailPane()->title(), u"Відчеплене шасі"_s);
        QVERIFY(view->detailPane()->phoneLine().isEmpty());
    }

    // The rows stay shown under the notice of what could not be read.
    void failedReadsAreNoticedAboveTheRows()
    {
        PlannerBoardView *view = showBoard();
        QVERIFY(view);

        // Only the stops fail at first. Without them nobody can be called awaiting, so Olga loses
        // her orange place and the top chip has the amber of Ivan's coupled state.
        m_sender->failPlannedStops(ReadError{ReadFailure::noAnswer, 0, u"down"_s});
        m_harness->clock().advance(DesktopPlannerBoard::refreshInterval);
        QVERIFY(view->awaitingNotice()->isVisible());
        QCOMPARE(view->table()->rowCount(), 3);
        QCOMPARE(chipAt(*view, 0)->color(), QColor(u"#FFB300"_s));

        // Now both reads fail, and the three rows read earlier must still be there.
        m_sender->failLiveStatuses(ReadError{ReadFailure::noAnswer, 0, u"down"_s});
        m_harness->clock().advance(DesktopPlannerBoard::refreshInterval);
        QVERIFY(view->errorBanner()->isVisible());
        QCOMPARE(view->table()->rowCount(), 3);

        // Both failures are lifted before the click, because one retry reads statuses and stops
        // again and must clear both notices.
        m_sender->failLiveStatuses(std::nullopt);
        m_sender->failPlannedStops(std::nullopt);
        QTest::mouseClick(view->errorBanner()->retryButton(), Qt::LeftButton);
        QVERIFY(!view->errorBanner()->isVisible());
        QVERIFY(!view->awaitingNotice()->isVisible());
    }

    // The rows are emptied before showBoard(), so the opening read itself finds nothing and the
    // empty text names the company.
    void anEmptyBoardSaysSoAndReadsAgainOnAsking()
    {
        m_sender->setLiveStatuses({});
        PlannerBoardView *view = showBoard();
        QVERIFY(view);
        QVERIFY(!view->daySummary()->isVisible());
        QCOMPARE(view->shownBody()->findChild<QLabel *>(u"emptyText"_s)->text(),
                 u"Немає live-статусів (acme).\nКоли водій натисне «Старт зміни» на телефоні — "
                 "рядок з’явиться тут."_s);

        m_sender->setLiveStatuses(
            {boardRow(u"31611"_s, u"Ivan"_s, TripState::coupled, QDateTime::currentDateTime())});
        // The button on the empty page reads again without the clock moving, and the table takes
        // that page's place.
        QTest::mouseClick(view->emptyRefreshButton(), Qt::LeftButton);
        QCOMPARE(view->shownBody(), view->table());
    }

    // A selected line's status chip reads as well as the same chip on a line not selected:
    // the selected row's fill does not show through it.
    void aSelectedLinesChipReadsAsOnAnyOtherLine_data()
    {
        // Each row below is a separate run with its own init() and cleanup(), so no selection
        // carries over.
        QTest::addColumn<TripState>("state");
        QTest::newRow("blue: on shift") << TripState::shiftActive;
        QTest::newRow("grey: idle") << TripState::idle;
        QTest::newRow("green: with a container") << TripState::withContainer;
    }
    void aSelectedLinesChipReadsAsOnAnyOtherLine()
    {
        QFETCH(TripState, state);
        // Puts the app's own colours in place, so the contrast measured is the one a planner sees.
        AppTheme::apply(*qApp);
        const QDateTime now = VirtualClock().now();
        m_sender->setLiveStatuses({boardRow(u"31611"_s, u"Ivan"_s, state, now),
                                   boardRow(u"31622"_s, u"Olga"_s, state, now.addSecs(-60))});
        m_sender->setPlannedStops(u"acme"_s, {boardStopFor(u"31611"_s), boardStopFor(u"31622"_s)});
        PlannerBoardView *view = showBoard();
        QVERIFY(view);
        QCOMPARE(cellText(*view, 0, 0), u"Ivan"_s);

        view->board().select(u"31611"_s);
        QTRY_VERIFY(view->table()->item(0, 0)->isSelected());
        // Inside the chip's border and rounded corners, where its label is drawn.
        const auto chipContrast = [view](int line) {
            // Cell widgets are placed in the viewport's coordinates, so the chip's geometry can be
            // used on the viewport as it is.
            return ShownContrast::ofText(*view->table()->viewport(),
                                         chipAt(*view, line)->geometry().adjusted(3, 3, -3, -3));
        };
        const double selected = chipContrast(0);
        const double other = chipContrast(1);
        // The two lines are compared with each other and not with a fixed ratio, so the same check
        // serves all three states; 0.05 allows for small drawing differences.
        QVERIFY2(qAbs(selected - other) < 0.05,
                 qPrintable(u"selected %1, not selected %2"_s.arg(selected).arg(other)));
    }

    // Day 7 and month 3 cannot be confused, so the result shows that the day comes first and that
    // single digits get a leading zero.
    void theTableTimeIsDayMonthHourMinute()
    {
        QCOMPARE(PlannerBoardView::formatTime(QDateTime(QDate(2026, 3, 7), QTime(7, 5))),
                 u"07.03 07:05"_s);
    }
};

QTEST_MAIN(TestPlannerBoardView)
#include "tst_planner_board_view.moc"
