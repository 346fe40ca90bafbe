/*
 * Exercises PlannerDriverPicker and PlannerLivePanel inside one ScreenHarness per test, over a
 * MemoryFleetSender. init() builds the sender, the harness and a session token, and showPicker()
 * or showPanel() then puts a widget into that harness. A test may show a second widget in the same
 * harness, which is how remembered choices and a panel that has never read anything are checked.
 * Loads and dialogs that may take a moment are polled for, and the sender's count of reads tells
 * how often the panel asked.
 */
#include "claims_token.h"
#include "core/app/planning_controller_services.h"
#include "core/platform/notices.h"
#include "memory_fleet_sender.h"
#include "screen_harness.h"
#include "screens/chrome/logistics_switch_dialog.h"
#include "screens/planning/logistics_target_dialog.h"
#include "screens/planning/planner_driver_picker.h"
#include "screens/planning/planner_live_panel.h"
#include "screens/widgets/load_failure_notice.h"
#include "services/rest/supabase_endpoint.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The second driver has no name, and Zoe comes last, so her move to the top after being picked is
// plain to see.
const QList<QMap<QString, QString>> pickerDrivers{
    {{u"phone"_s, u"316000001"_s}, {u"name"_s, u"Anna"_s}},
    {{u"phone"_s, u"316000002"_s}},
    {{u"phone"_s, u"316000003"_s}, {u"name"_s, u"Zoe"_s}},
};

// Place, truck and time are fixed, so a card's text can be compared word for word; the time shows
// as 07:05.
LiveDriverStatus panelRow(const QString &driverId, TripState state)
{
    LiveDriverStatus row;
    row.driverId = driverId;
    row.companyId = u"acme"_s;
    row.driverName = u"Ivan"_s;
    row.tripState = state;
    row.lastAction = TripAction::gateIn;
    row.locationLabel = u"Delta"_s;
    row.rig.truck.plate = u"AB-12-CD"_s;
    row.updatedAt = QDateTime(QDate(2026, 1, 5), QTime(7, 5));
    return row;
}

// Titles in the order of the cards, so one comparison checks wording and sorting together. Each
// card must have a label named "cardTitle".
QStringList cardTitles(const PlannerLivePanel &panel)
{
    QStringList titles;
    for (const QWidget *card : panel.cards())
        titles << card->findChild<QLabel *>(u"cardTitle"_s)->text();
    return titles;
}

} // namespace

// The planner's driver picker and live panel as the planner works them.
class TestPlannerPanels : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryFleetSender> m_sender;
    // Its preferences last as long as it does: a picker shown later in the same test finds the
    // choice of an earlier one, while the next test starts with none.
    std::unique_ptr<ScreenHarness> m_harness;

    // The harness owns the picker and the pointer is only borrowed; no test goes back to an
    // earlier picker after calling this again. start() comes after showing, and the field is
    // filled from the remembered driver by the time the pointer is returned.
    PlannerDriverPicker *showPicker(const QString &companyId)
    {
        auto picker = std::make_unique<PlannerDriverPicker>(companyId, pickerDrivers, QString(),
                                                            m_harness->root().preferences());
        if (!m_harness->show(std::move(picker)))
            return nullptr;
        auto *shown = static_cast<PlannerDriverPicker *>(m_harness->screen());
        shown->start();
        return shown;
    }

    // The session's role and linked groups decide what the panel offers, so each test passes its
    // own. The result is null if the panel could not be shown.
    PlannerLivePanel *showPanel(const AuthSession &session)
    {
        AppRoot &root = m_harness->root();
        auto panel = std::make_unique<PlannerLivePanel>(
            session,
            PlannerLivePanel::Services{ControllerServices::plannerLivePanel(root), root.notices()});
        if (!m_harness->show(std::move(panel)))
            return nullptr;
        return static_cast<PlannerLivePanel *>(m_harness->screen());
    }

private Q_SLOTS:
    void init()
    {
        m_sender = std::make_shared<MemoryFleetSender>();
        m_harness = std::make_unique<ScreenHarness>(TestRoot{.dataSender = m_sender});
        // The token names both companies, since the tests work with acme and beta.
        m_harness->root().endpoint().setSessionToken(tokenFor({u"acme"_s, u"beta"_s}));
    }
    void cleanup() { m_harness.reset(); }

    // Picked by a click, the driver is picked again by himself the next time, first in the list
    // and marked "останній".
    void aDriverPickedIsPickedAgainNextTime()
    {
        PlannerDriverPicker *picker = showPicker(u"acme"_s);
        QVERIFY(picker);
        QSignalSpy picked(picker, &PlannerDriverPicker::picked);
        // The list stays closed until the field is clicked, and then offers all three drivers.
        QTest::mouseClick(picker->field(), Qt::LeftButton);
        QVERIFY(picker->list()->isVisible());
        QCOMPARE(picker->list()->count(), 3);
        // "zo" matches by name whatever the case, and only Zoe has it.
        QTest::keyClicks(picker->field(), u"zo"_s);
        QCOMPARE(picker->list()->count(), 1);

        const QRect zoe = picker->list()->visualItemRect(picker->list()->item(0));
        QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {}, zoe.center());
        QCOMPARE(picked.size(), 1);
        // The signal carries the bare phone, while the field shows the name and the phone with a
        // plus.
        QCOMPARE(picked.first().first().toString(), u"316000003"_s);
        QCOMPARE(picker->field()->text(), u"Zoe · +316000003"_s);
        QVERIFY(!picker->list()->isVisible());

        // A new picker over the same preferences, so the filled field comes from what was stored
        // and not from the old widget.
        PlannerDriverPicker *reopened = showPicker(u"acme"_s);
        QCOMPARE(reopened->field()->text(), u"Zoe · +316000003"_s);
        QVERIFY(reopened->clearButton()->isVisible());
        QTest::mouseClick(reopened->field(), Qt::LeftButton);
        const QListWidgetItem *first = reopened->list()->item(0);
        // The row's data holds the phone, which identifies the driver whatever the row's text is.
        // Zoe was third and is now first.
        QCOMPARE(first->data(Qt::UserRole).toString(), u"316000003"_s);
        QVERIFY(reopened->list()
                    ->itemWidget(reopened->list()->item(0))
                    ->findChild<QLabel *>(u"rememberedMark"_s));

        // Attached only now, so that the first signal it holds is the one from the clear button.
        QSignalSpy cleared(reopened, &PlannerDriverPicker::picked);
        QTest::mouseClick(reopened->clearButton(), Qt::LeftButton);
        QCOMPARE(cleared.first().first().toString(), QString());
        QVERIFY(reopened->field()->text().isEmpty());

        // Zoe was never picked for beta, so its field starts empty.
        PlannerDriverPicker *otherCompany = showPicker(u"beta"_s);
        QVERIFY(otherCompany->field()->text().isEmpty());
    }

    void theLivePanelListsAwaitingDriversFirst()
    {
        // Olga has no stop and so awaits a task. Her row is an hour older than Ivan's, so coming
        // first cannot be due to the time.
        LiveDriverStatus waiting = panelRow(u"31622"_s, TripState::coupled);
        waiting.driverName = u"Olga"_s;
        waiting.updatedAt = waiting.updatedAt.addSecs(-3600);
        PlannedStop stop;
        // This stop takes Ivan out of the awaiting group, and his title shows the terminal
        // instead.
        stop.driverPhone = u"31611"_s;
        m_sender->setLiveStatuses({panelRow(u"31611"_s, TripState::coupled), waiting,
                                   panelRow(u"pc:OX-99"_s, TripState::coupled)});
        m_sender->setPlannedStops(u"acme"_s, {stop});
        PlannerLivePanel *panel = showPanel(AuthSession(u"1"_s, u"acme"_s, u"P"_s, {u"planner"_s}));
        QVERIFY(panel);

        QCOMPARE(panel->groupsLine()->text(), u"Групи: acme"_s);
        // All three rows are coupled, yet each title differs: no stop gives awaiting, a stop gives
        // the terminal and its place, and a "pc:" id gives the parked chassis without the driver's
        // name.
        QCOMPARE(cardTitles(*panel),
                 (QStringList{u"Olga · ⏳ Очікує завдання"_s, u"Ivan · На терміналі · Delta"_s,
                              u"Відчеплене шасі · Відчеплене шасі"_s}));
        QVERIFY(panel->cards().first()->property("awaiting").toBool());
        // A planner moves nobody.
        QVERIFY(!panel->findChild<QToolButton *>(u"switchLogistics"_s));
        // The last label on Ivan's card is his latest action, made of the gate-in mark, the place
        // and the row's time.
        QCOMPARE(panel->cards().at(1)->findChildren<QLabel *>().last()->text(),
                 u"📥 ПРИБУВ · Delta · 07:05"_s);
    }

    // A read that fails says so over the cards read before, and its button reads again; with no
    // cards yet the panel does not claim there are none.
    void aFailedReadSaysSoAndKeepsTheCards()
    {
        // No stop is set, so Ivan's card has the awaiting title, which must come through the
        // failed read unchanged.
        m_sender->setLiveStatuses({panelRow(u"31611"_s, TripState::coupled)});
        PlannerLivePanel *panel = showPanel(AuthSession(u"1"_s, u"acme"_s, u"P"_s, {u"planner"_s}));
        QVERIFY(panel);
        QVERIFY(!panel->loadFailureNotice()->isVisible());

        m_sender->failLiveStatuses(ReadError{ReadFailure::noAnswer, 0, u"down"_s});
        QTest::mouseClick(panel->findChild<QToolButton *>(u"listRefresh"_s), Qt::LeftButton);
        QTRY_VERIFY(panel->loadFailureNotice()->isVisible());
        QCOMPARE(panel->loadFailureNotice()->text(), u"Не вдалося завантажити дані"_s);
        QCOMPARE(cardTitles(*panel), QStringList{u"Ivan · ⏳ Очікує завдання"_s});

        m_sender->failLiveStatuses(std::nullopt);
        QTest::mouseClick(panel->loadFailureNotice()->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(!panel->loadFailureNotice()->isVisible());
        // The opening read, the failed refresh and the retry make three, so a failed read counts
        // as well.
        QCOMPARE(m_sender->liveStatusReads(), 3);

        // Set before the second panel is shown, so its very first read fails and it has no earlier
        // cards to keep.
        m_sender->failLiveStatuses(ReadError{ReadFailure::noAnswer, 0, u"down"_s});
        PlannerLivePanel *neverRead
            = showPanel(AuthSession(u"1"_s, u"acme"_s, u"P"_s, {u"planner"_s}));
        QVERIFY(neverRead);
        QTRY_VERIFY(neverRead->loadFailureNotice()->isVisible());
        // The pages are compared, not the text: the page holding the "none" message must not be
        // the one shown.
        QVERIFY(neverRead->shownPage() != neverRead->emptyText()->parentWidget());
    }

    // For a superadmin the message speaks of all groups, although his session belongs to acme.
    void anEmptyPanelSaysSo()
    {
        PlannerLivePanel *panel
            = showPanel(AuthSession(u"1"_s, u"acme"_s, u"P"_s, {u"superadmin"_s}));
        QVERIFY(panel);
        QCOMPARE(panel->shownPage()->findChild<QLabel *>(u"emptyText"_s)->text(),
                 u"Немає live-статусів (Усі групи)."_s);
    }

    // The owner picks the company, confirms, and is told the move was made.
    void anOwnerMovesADriverFromHisCard()
    {
        m_sender->setLiveStatuses({panelRow(u"31611"_s, TripState::withContainer)});
        // A group admin with beta as a linked group gets the move button that a planner's card
        // lacks, and beta is the company to move to.
        PlannerLivePanel *panel = showPanel(AuthSession(
            u"1"_s, u"acme"_s, u"O"_s, {u"group_admin"_s}, {.linkedGroups = {u"beta"_s}}));
        QVERIFY(panel);
        // Listens before the first click, so no notice of the move can be missed.
        QSignalSpy notices(&m_harness->root().notices(), &Notices::posted);

        QTest::mouseClick(panel->findChild<QToolButton *>(u"switchLogistics"_s), Qt::LeftButton);
        // The dialogs are found as children of the panel, and the company's button by its name,
        // "target_" and the company id.
        auto *target = panel->findChild<LogisticsTargetDialog *>();
        QTRY_VERIFY(target && target->isVisible());
        QTest::mouseClick(target->findChild<QPushButton *>(u"target_beta"_s), Qt::LeftButton);
        LogisticsSwitchDialog *confirm = nullptr;
        // The confirmation appears only after a company is chosen, so each round of the wait looks
        // for it again and keeps the pointer it finds.
        QTRY_VERIFY((confirm = panel->findChild<LogisticsSwitchDialog *>())
                    && confirm->isVisible());
        QTest::mouseClick(confirm->findChild<QPushButton *>(u"confirm"_s), Qt::LeftButton);

        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), u"Водія перемкнуто на BETA"_s);
        // The move is logged as one event, the end of the driver's shift for logistics.
        QCOMPARE(m_sender->loggedEvents().size(), 1);
        QCOMPARE(m_sender->loggedEvents().first().eventType,
                 u"🛑 КІНЕЦЬ ЗМІНИ (логістика)"_s);
        // One read opened the panel, and two more have followed by the time the notice is out.
        QCOMPARE(m_sender->liveStatusReads(), 3);
    }

    // Checks the format by itself, without a panel: 5 January at 7:05 gives "07:05", with the
    // leading zeros and without the date.
    void theCardTimeIsLocalHourAndMinute()
    {
        QCOMPARE(PlannerLivePanel::formatTime(QDateTime(QDate(2026, 1, 5), QTime(7, 5))),
                 u"07:05"_s);
    }
};

QTEST_MAIN(TestPlannerPanels)
#include "tst_planner_panels.moc"
