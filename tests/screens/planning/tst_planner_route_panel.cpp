/*
 * Drives the planner's route panel with real clicks and keys in a harness window, then checks both
 * what was written to the backend double and what the panel shows. For each test, init builds a
 * new double and a new window over it; a test fills the double, pushes the panel, picks a driver
 * and acts. The order matters, because the panel and its dialogs read the double as they open.
 * Timed work runs when a test advances the window's clock. The drag bus is the state that reaches
 * beyond one window, so init empties it.
 */
#include "core/platform/desktop_drag_bus.h"
#include "planning_backend_double.h"
#include "screens/app/screen_factory.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/snack_bar.h"
#include "screens/driver_widgets/firm_chooser_dialog.h"
#include "screens/driver_widgets/manual_gate_dialog.h"
#include "screens/driver_widgets/planned_route_sheet.h"
#include "screens/places/db_suggest_list.h"
#include "screens/places/location_name_typeahead_field.h"
#include "screens/planning/mobile_planner_lite_screen.h"
#include "screens/planning/planner_batch_stops_dialog.h"
#include "screens/planning/planner_driver_picker.h"
#include "screens/planning/planner_route_panel.h"
#include "widget_input.h"
#include "window_harness.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Digits without a plus sign, as the backend data holds them. The shown texts put the plus in
// front, so the tests write it out before this value.
const QString driverPhone = u"31612345052"_s;

} // namespace

// The planner's route panel and its batch dialog as the planner uses them, over a backend
// double: what a click writes and what is shown; and a place dragged in another process.
class TestPlannerRoutePanel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtimeFolder;
    // Shared with the window's root, so a test can still change the data, switch on failures and
    // read what was written after the window has been built.
    std::shared_ptr<PlanningBackendDouble> m_backend;
    // Declared after the backend, so it is also destroyed before it.
    std::unique_ptr<WindowHarness> m_window;

    // Phone, company, name and roles. The company "acme" must match the key under which the tests
    // put stops into the double, and the phone is what a new stop carries as createdBy.
    [[nodiscard]] static AuthSession planner()
    {
        return AuthSession(u"31600000052"_s, u"acme"_s, u"Olga"_s, {u"planner"_s});
    }
    // The window takes the panel over, so the returned pointer is only for looking at it and must
    // not be deleted or used after cleanup. A second call pushes another panel onto the same
    // window, which lets a test compare two panels.
    [[nodiscard]] PlannerRoutePanel *pushPanel(const AuthSession &session = planner())
    {
        return m_window->push<PlannerRoutePanel>(std::make_unique<PlannerRoutePanel>(
            session, m_window->screens().deskModules().plannerRoute));
    }
    // Opens the picker's list and clicks the driver's entry.
    static void chooseDriver(PlannerRoutePanel &panel, const QString &phone)
    {
        // The checks below leave only this helper when they fail. The calling test is marked as
        // failed but runs on to its own next line.
        PlannerDriverPicker *picker = panel.driverPicker();
        QVERIFY(picker);
        QTest::mouseClick(picker->field(), Qt::LeftButton);
        QListWidget *list = picker->list();
        QVERIFY(list->isVisible());
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *entry = list->item(row);
            // Compared by the phone stored with the entry and not by its text, which is free to
            // show the driver's name as well.
            if (entry->data(Qt::UserRole).toString() == phone) {
                // visualItemRect gives viewport coordinates, so the click has to go to the
                // viewport and not to the list around it.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(entry).center());
                QCOMPARE(panel.controller().chosenPhone(), phone);
                return;
            }
        }
        // Reached when no entry carries the phone, also when the list is empty, because the loop
        // returns at the first match.
        QFAIL("the driver is not offered");
    }
    // Titles in the order of the cards, with the factory sign in front as the label shows it.
    // Every card must hold a label named stopTitle, since the result of findChild is used
    // unchecked.
    [[nodiscard]] static QStringList cardTitles(const PlannerRoutePanel &panel)
    {
        QStringList titles;
        for (QFrame *card : panel.stopCards())
            titles.append(card->findChild<QLabel *>(u"stopTitle"_s)->text());
        return titles;
    }
    // Joins order and name of the stops written so far, so one comparison covers both: a stop
    // Delta with sort order 1 gives "1 Delta". Stops put straight into the double's stops by a
    // test do not appear here, and nothing is reset within a test.
    [[nodiscard]] QStringList writtenOrders() const
    {
        QStringList written;
        for (const RoutesBackend::NewPlannedStop &stop : m_backend->added)
            written.append(QString::number(stop.sortOrder) + u' ' + stop.locationName);
        return written;
    }

private Q_SLOTS:
    // Runs once, before the first init, so the variable is set before any window exists. A process
    // started from a test inherits it and thereby uses the same folder.
    void initTestCase()
    {
        QVERIFY(m_runtimeFolder.isValid());
        // The drag file of every window of this test lies here.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeFolder.path()));
    }

    // The data is in place before the window is built. The mechanic is there to be left out: the
    // picker must offer Dirk alone.
    void init()
    {
        m_backend = std::make_shared<PlanningBackendDouble>();
        m_backend->users
            = {{{u"phone"_s, driverPhone}, {u"role"_s, u"driver"_s}, {u"name"_s, u"Dirk"_s}},
               {{u"phone"_s, u"31600000099"_s}, {u"role"_s, u"mechanic"_s}}};
        m_window = std::make_unique<WindowHarness>(TestRoot{.dataSender = m_backend});
        QVERIFY(m_window->show());
        // The folder of the drag file outlives a single test, so a place published by an earlier
        // one could otherwise show up as waiting here.
        m_window->root().dragBus().clear();
    }

    // Without this the old window would still be alive while init builds the next, since the
    // assignment there drops the old one only after the new one is made.
    void cleanup() { m_window.reset(); }

    // The users are emptied after the window is built but before the panel is pushed, which works
    // because the panel reads them when it opens. The text names the company of the session.
    void withoutDriversOnlyTheNoDriversTextShows()
    {
        m_backend->users.clear();
        PlannerRoutePanel *panel = pushPanel();
        QVERIFY(panel->noDriversText()->isVisible());
        QCOMPARE(panel->noDriversText()->text(),
                 u"Немає водіїв у групі acme.\nДодайте користувача з роллю «driver» в Адмін → "
                 "Користувачі."_s);
        QVERIFY(!panel->addOneButton()->isVisible());
    }

    void aTypedPlaceIsAddedToTheChosenDriver()
    {
        PlannerRoutePanel *panel = pushPanel();
        // Users are filtered by role, so the mechanic from init is missing.
        QCOMPARE(panel->driverPicker()->model().sortedFiltered(),
                 (QList<PlannerDriverPickerModel::Driver>{{driverPhone, u"Dirk"_s}}));
        QVERIFY(!panel->undoButton()->isEnabled());
        QVERIFY(!panel->routeSheetButton()->isEnabled());
        // Choosing a driver is enough for the route sheet. The undo stays off because this
        // driver's queue is empty and there is nothing to take out.
        chooseDriver(*panel, driverPhone);
        QVERIFY(panel->routeSheetButton()->isEnabled());
        QVERIFY(!panel->undoButton()->isEnabled());

        QTest::keyClicks(panel->nameField()->lineEdit(), u"Delta"_s);
        QTest::mouseClick(panel->addOneButton(), Qt::LeftButton);

        // The queue was empty, so the first stop gets order 1. The lines after this follow the
        // same stop through the panel: the field is emptied for the next name, the card and the
        // count in the header appear, and the undo becomes available.
        QCOMPARE(writtenOrders(), QStringList{u"1 Delta"_s});
        QCOMPARE(m_backend->added.first().createdBy, u"31600000052"_s);
        QCOMPARE(m_backend->added.first().driverPhone, driverPhone);
        QCOMPARE(panel->nameField()->text(), QString());
        QCOMPARE(cardTitles(*panel), QStringList{u"🏭 Delta"_s});
        QCOMPARE(panel->queueHeader()->text(), u"Черга для +"_s + driverPhone + u" (1)"_s);
        QCOMPARE(panel->snackBar()->text(), u"✅ «Delta» додано для +"_s + driverPhone);
        QVERIFY(panel->undoButton()->isEnabled());
    }

    // Covers an undo with no removal before it: the stop with the highest order, ECT with 4,
    // leaves the queue. The remove button then takes out the card it sits on, here Delta, so RWG
    // is left.
    void undoAndRemoveTakeStopsOut()
    {
        m_backend->stops[u"acme"_s] = {
            {.id = u"7"_s, .locationName = u"Delta"_s, .driverPhone = driverPhone, .sortOrder = 2},
            {.id = u"8"_s, .locationName = u"RWG"_s, .driverPhone = driverPhone, .sortOrder = 3},
            {.id = u"9"_s, .locationName = u"ECT"_s, .driverPhone = driverPhone, .sortOrder = 4}};
        PlannerRoutePanel *panel = pushPanel();
        chooseDriver(*panel, driverPhone);
        QCOMPARE(cardTitles(*panel), (QStringList{u"🏭 Delta"_s, u"🏭 RWG"_s, u"🏭 ECT"_s}));

        QTest::mouseClick(panel->undoButton(), Qt::LeftButton);
        QCOMPARE(cardTitles(*panel), (QStringList{u"🏭 Delta"_s, u"🏭 RWG"_s}));
        QCOMPARE(panel->snackBar()->text(), u"↩ Прибрано: ECT"_s);

        QTest::mouseClick(panel->stopCards().first()->findChild<QToolButton *>(u"removeStop"_s),
                          Qt::LeftButton);
        QCOMPARE(cardTitles(*panel), QStringList{u"🏭 RWG"_s});
    }

    // After a removal, the undo brings the removed stop back in its place, not another one out;
    // the undo after that takes the last stop out again.
    void undoAfterARemovalBringsTheStopBack()
    {
        m_backend->stops[u"acme"_s] = {
            {.id = u"7"_s, .locationName = u"Delta"_s, .driverPhone = driverPhone, .sortOrder = 2},
            {.id = u"8"_s, .locationName = u"RWG"_s, .driverPhone = driverPhone, .sortOrder = 3},
            {.id = u"9"_s, .locationName = u"ECT"_s, .driverPhone = driverPhone, .sortOrder = 4}};
        PlannerRoutePanel *panel = pushPanel();
        chooseDriver(*panel, driverPhone);

        QTest::mouseClick(panel->stopCards().first()->findChild<QToolButton *>(u"removeStop"_s),
                          Qt::LeftButton);
        QCOMPARE(cardTitles(*panel), (QStringList{u"🏭 RWG"_s, u"🏭 ECT"_s}));

        QTest::mouseClick(panel->undoButton(), Qt::LeftButton);
        // The stop comes back through a new write that carries its old order 2, and not an order
        // after the last one, which would have been 5.
        QCOMPARE(writtenOrders(), QStringList{u"2 Delta"_s});
        QStringList titles = cardTitles(*panel);
        // Sorted by text because only the set of cards is compared here. The place in the queue is
        // already covered by the order written above.
        titles.sort();
        QCOMPARE(titles, (QStringList{u"🏭 Delta"_s, u"🏭 ECT"_s, u"🏭 RWG"_s}));
        QCOMPARE(panel->snackBar()->text(), u"↩ Повернуто: Delta"_s);

        // Nothing removed since: the last stop of the queue goes.
        QTest::mouseClick(panel->undoButton(), Qt::LeftButton);
        titles = cardTitles(*panel);
        titles.sort();
        // ECT goes, having the highest order, 4. Delta was written last but has order 2, so the
        // undo goes by the queue and not by the time of writing.
        QCOMPARE(titles, (QStringList{u"🏭 Delta"_s, u"🏭 RWG"_s}));
    }

    // A reload that fails keeps the queue shown and says so.
    void aFailedReloadKeepsTheQueue()
    {
        m_backend->stops[u"acme"_s] = {
            {.id = u"7"_s, .locationName = u"Delta"_s, .driverPhone = driverPhone, .sortOrder = 1}};
        PlannerRoutePanel *panel = pushPanel();
        chooseDriver(*panel, driverPhone);
        // Switched on only now, so the read that filled the queue has succeeded and there is
        // something to keep.
        m_backend->failPlannedStops = true;

        // The timed reload fails without a message, so a planner is not disturbed at every
        // interval. Only the reload asked for with F5 below reports the failure.
        m_window->clock().advance(PlannerRouteController::stopReloadInterval);
        QCOMPARE(cardTitles(*panel), QStringList{u"🏭 Delta"_s});
        QVERIFY(!panel->snackBar()->isVisible());

        QTest::keyClick(panel, Qt::Key_F5);
        QCOMPARE(cardTitles(*panel), QStringList{u"🏭 Delta"_s});
        QCOMPARE(panel->snackBar()->text(), u"❌ Не вдалося завантажити точки"_s);
        // The queue kept on screen still counts as a queue, so its last stop can be undone.
        QVERIFY(panel->undoButton()->isEnabled());
    }

    // The batch dialog's drafts follow the highest order saved.
    void aBatchFromTheDialogIsWritten()
    {
        // One saved stop with order 4, so the two drafts below must be written as 5 and 6 and not
        // as 1 and 2 or 2 and 3.
        m_backend->stops[u"acme"_s] = {
            {.id = u"7"_s, .locationName = u"Delta"_s, .driverPhone = driverPhone, .sortOrder = 4}};
        PlannerRoutePanel *panel = pushPanel();
        chooseDriver(*panel, driverPhone);
        QTest::mouseClick(panel->batchButton(), Qt::LeftButton);
        QVERIFY(panel->batchDialog());
        auto *dialog = static_cast<PlannerBatchStopsDialog *>(panel->batchDialog());
        // An empty row is not counted, and with nothing to save the button is off. The label also
        // changes its noun with the number, which is why 0, 1 and 2 are all compared.
        QCOMPARE(dialog->saveButton()->text(), u"Зберегти 0 точок"_s);
        QVERIFY(!dialog->saveButton()->isEnabled());
        // The only row cannot be removed, so it has no button for it. The second row, added below,
        // does have one.
        QVERIFY(!dialog->rowWidgets().first()->findChild<QToolButton *>(u"removeRow"_s));

        QTest::keyClicks(dialog->rowWidgets().at(0)->findChild<QLineEdit *>(), u"Nippon"_s);
        QCOMPARE(dialog->saveButton()->text(), u"Зберегти 1 точку"_s);
        QTest::mouseClick(dialog->addRowButton(), Qt::LeftButton);
        QTest::keyClicks(dialog->rowWidgets().at(1)->findChild<QLineEdit *>(), u"RWG"_s);
        QVERIFY(dialog->rowWidgets().at(1)->findChild<QToolButton *>(u"removeRow"_s));
        QCOMPARE(dialog->saveButton()->text(), u"Зберегти 2 точки"_s);

        // Sets a time through the dialog a planner would use. pickTime must return while that
        // dialog is open, since the following lines fill it in. The lambda returns nothing because
        // a failing QVERIFY leaves it with a plain return.
        const auto setTime = [dialog](int row, const QDateTime &time) {
            dialog->pickTime(row);
            auto *picker = dialog->findChild<QDialog *>(u"batchStopTimeDialog"_s);
            QVERIFY(picker);
            picker->findChild<QDateTimeEdit *>()->setDateTime(time);
            QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            // A finished dialog answers from the event loop.
            QVERIFY(QTest::qWaitFor([dialog, row] {
                // The clear button exists only on a row that has a time, so its appearance shows
                // that the time has arrived. The row is looked up again at every poll, so no
                // pointer is kept across a change of the rows.
                return dialog->rowWidgets().at(row)->findChild<QPushButton *>(u"clearTime"_s);
            }));
        };
        const QDateTime afternoon(QDate(2026, 1, 5), QTime(14, 30));
        // This time is cleared again further down, while the second row keeps its own, so the save
        // has to tell a draft without a time from one with a time.
        setTime(0, QDateTime(QDate(2026, 1, 5), QTime(7, 0)));
        setTime(1, afternoon);
        QCOMPARE(dialog->rowWidgets().at(1)->findChild<QPushButton *>(u"clearTime"_s)->text(),
                 u"⏱ 05.01 14:30 — прибрати"_s);
        // A time set and cleared again leaves the draft without one.
        QTest::mouseClick(dialog->rowWidgets().at(0)->findChild<QPushButton *>(u"clearTime"_s),
                          Qt::LeftButton);
        QVERIFY(!dialog->rowWidgets().at(0)->findChild<QPushButton *>(u"clearTime"_s));

        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The writes may come after the click returns, so the test lets the event loop run until
        // the first one is there.
        QVERIFY(QTest::qWaitFor([this] { return !m_backend->added.isEmpty(); }));
        QCOMPARE(writtenOrders(), (QStringList{u"5 Nippon"_s, u"6 RWG"_s}));
        QCOMPARE(m_backend->added.at(0).scheduledAt, std::nullopt);
        QCOMPARE(m_backend->added.at(1).scheduledAt, std::optional(afternoon));
        QCOMPARE(cardTitles(*panel), (QStringList{u"🏭 Delta"_s, u"🏭 Nippon"_s, u"🏭 RWG"_s}));
        QCOMPARE(panel->snackBar()->text(), u"✅ Додано 2 точок для +"_s + driverPhone);
    }

    // A suggestion is picked by a click or by Down and Enter, the dialog shows a row's whole
    // list of suggestions, and a time may be any of yesterday's.
    void theBatchDialogPicksSuggestionsAndDays()
    {
        // Six names, one more than the five that must be in view together further down.
        m_backend->savedNames
            = {u"Delta"_s, u"Nippon"_s, u"RWG"_s, u"ECT"_s, u"Euromax"_s, u"Waalhaven"_s};
        PlannerRoutePanel *panel = pushPanel();
        chooseDriver(*panel, driverPhone);
        QTest::mouseClick(panel->batchButton(), Qt::LeftButton);
        auto *dialog = static_cast<PlannerBatchStopsDialog *>(panel->batchDialog());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());

        auto *first = dialog->rowWidgets().at(0)->findChild<LocationNameTypeaheadField *>();
        // A click into the empty field is enough to open the list; nothing has been typed yet.
        QTest::mouseClick(first->lineEdit(), Qt::LeftButton);
        QListWidget *list = first->findChild<QListWidget *>();
        QTRY_VERIFY(list->isVisible());
        QVERIFY(list->count() >= 5);
        // At least five suggestions in view at once.
        QTRY_VERIFY(list->visibleRegion().boundingRect().height() >= 5 * list->sizeHintForRow(0));

        // Typed in lower case and still matching Nippon, so letter case does not count in the
        // search.
        QTest::keyClicks(first->lineEdit(), u"nip"_s);
        QCOMPARE(list->count(), 1);
        const QPoint nippon = list->visualItemRect(list->item(0)).center();
        // Clicked where it is drawn once the dialog has laid the shorter list out.
        QTRY_VERIFY(list->viewport()->visibleRegion().contains(nippon));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, nippon);
        QCOMPARE(first->text(), u"Nippon"_s);
        QCOMPARE(dialog->saveButton()->text(), u"Зберегти 1 точку"_s);

        QTest::mouseClick(dialog->addRowButton(), Qt::LeftButton);
        auto *second = dialog->rowWidgets().at(1)->findChild<LocationNameTypeaheadField *>();
        QTest::mouseClick(second->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(second->lineEdit(), u"e"_s);
        QListWidget *secondList = second->findChild<QListWidget *>();
        QTRY_VERIFY(secondList->count() >= 2);
        // Read before the keys are pressed, while the list is known to be filled. Nothing is
        // marked at first, so the first Down goes to row 0 and the second to row 1, the entry read
        // here.
        const QString chosen = secondList->item(1)->text();
        QTest::keyClick(second->lineEdit(), Qt::Key_Down);
        QTest::keyClick(second->lineEdit(), Qt::Key_Down);
        QTest::keyClick(second->lineEdit(), Qt::Key_Return);
        QCOMPARE(second->text(), chosen);
        QCOMPARE(dialog->saveButton()->text(), u"Зберегти 2 точки"_s);
        // Return in a dialog can also press its default button. The dialog must still be open, so
        // the key was used up by the suggestion and saved nothing.
        QVERIFY(dialog->isVisible());

        dialog->pickTime(0);
        auto *picker = dialog->findChild<QDialog *>(u"batchStopTimeDialog"_s);
        QVERIFY(picker);
        auto *edit = picker->findChild<QDateTimeEdit *>();
        // Five past midnight on the day before the window's clock. A limit of 24 hours back from
        // now would refuse it at nearly any hour, while a limit by calendar day lets it through.
        const QDateTime earlyYesterday(m_window->clock().now().date().addDays(-1), QTime(0, 5));
        edit->setDateTime(earlyYesterday);
        // A QDateTimeEdit moves a value outside its range to the nearest limit, so getting the
        // same value back shows that the time is allowed.
        QCOMPARE(edit->dateTime(), earlyYesterday);
        QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);

        QTRY_VERIFY(dialog->rowWidgets().at(0)->findChild<QPushButton *>(u"clearTime"_s));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return m_backend->added.size() == 2; }));
        QCOMPARE(m_backend->added.at(0).locationName, u"Nippon"_s);
        QCOMPARE(m_backend->added.at(0).scheduledAt, std::optional(earlyYesterday));
        QCOMPARE(m_backend->added.at(1).locationName, chosen);
    }

    // Another window is another process: the place it publishes shows here within 2 s and is
    // added to the chosen driver with a click.
    void aPlaceDraggedInAnotherProcessShows()
    {
        PlannerRoutePanel *panel = pushPanel();
        QVERIFY(!panel->waitingCard()->isVisible());
        // Path of the small program that publishes a place. The environment of the test run has to
        // provide it; without it the test fails and is not skipped.
        const QString publisher = qEnvironmentVariable("TRABBET_DRAG_BUS_PUBLISHER");
        QVERIFY2(!publisher.isEmpty(), "TRABBET_DRAG_BUS_PUBLISHER is not set");
        QProcess other;
        // The spaces around the name are deliberate: the card and the written stop must both show
        // it trimmed, as "Terminal Noord".
        other.start(publisher, {u"  Terminal Noord "_s});
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);

        // The panel looks at the bus at an interval of the window's clock, so moving the clock by
        // one interval brings the check without real waiting.
        m_window->clock().advance(PlannerRouteController::dragCheckInterval);
        QVERIFY(panel->waitingCard()->isVisible());
        QCOMPARE(panel->waitingCardButton()->text(),
                 u"⇥ З іншого вікна: «Terminal Noord» — натисніть, щоб додати водію"_s);

        // Without a driver the click only asks for one. The place has to stay waiting, or the
        // planner would have to drag it again.
        QTest::mouseClick(panel->waitingCardButton(), Qt::LeftButton);
        QCOMPARE(panel->snackBar()->text(), u"Спочатку оберіть водія"_s);
        QVERIFY(panel->waitingCard()->isVisible());

        chooseDriver(*panel, driverPhone);
        QTest::mouseClick(panel->waitingCardButton(), Qt::LeftButton);
        QCOMPARE(writtenOrders(), QStringList{u"1 Terminal Noord"_s});
        QVERIFY(!panel->waitingCard()->isVisible());
        // Adding the place also takes it off the bus; otherwise the next check would offer it
        // again.
        QVERIFY(!m_window->root().dragBus().peek());
    }

    // Published through the window's own bus this time, so no second process is needed. Dismissing
    // must empty the bus as well as hide the card, or the place would come back at the next check.
    void theCloseButtonDismissesTheDraggedPlace()
    {
        PlannerRoutePanel *panel = pushPanel();
        m_window->root().dragBus().publish(u"ECT"_s, {}, {}, u"cmr"_s);
        m_window->clock().advance(PlannerRouteController::dragCheckInterval);
        QVERIFY(panel->waitingCard()->isVisible());
        QTest::mouseClick(panel->waitingCard()->findChild<QToolButton *>(u"dismissWaitingPlace"_s),
                          Qt::LeftButton);
        QVERIFY(!panel->waitingCard()->isVisible());
        QVERIFY(!m_window->root().dragBus().peek());
    }

    void theDriverPickedLastIsChosenAgainInTheSameCompany()
    {
        m_backend->stops[u"acme"_s] = {
            {.id = u"7"_s, .locationName = u"Delta"_s, .driverPhone = driverPhone, .sortOrder = 1}};
        PlannerRoutePanel *first = pushPanel();
        chooseDriver(*first, driverPhone);
        QCOMPARE(cardTitles(*first), QStringList{u"🏭 Delta"_s});

        // No driver is picked on this panel. It has to open with the earlier choice, including the
        // text in the picker and the driver's queue.
        PlannerRoutePanel *again = pushPanel();
        QCOMPARE(again->controller().chosenPhone(), driverPhone);
        QCOMPARE(again->driverPicker()->field()->text(), u"Dirk · +"_s + driverPhone);
        QCOMPARE(cardTitles(*again), QStringList{u"🏭 Delta"_s});

        // Same phone, name and role, but another company. Only the company differs, so the empty
        // choice shows that a driver remembered for one company is not carried into another.
        const AuthSession otherCompany(u"31600000052"_s, u"beta"_s, u"Olga"_s, {u"planner"_s});
        PlannerRoutePanel *other = pushPanel(otherCompany);
        QVERIFY(other->controller().chosenPhone().isEmpty());
        QVERIFY(!other->routeSheetButton()->isEnabled());
    }

    // The batch dialog and the route sheet offer the place names, firms and pins read as they
    // open: a place two firms share asks which firm is meant, and the firm chosen is a stop at
    // that place under its name, which renames nothing (no location profile is written).
    void aFirmIsChosenWhereTwoShareThePlace_data()
    {
        // The test of the same name runs once for each row, with its own init and cleanup, so both
        // ways start from an empty backend.
        QTest::addColumn<bool>("fromSheet");
        QTest::newRow("batch dialog") << false;
        QTest::newRow("route sheet") << true;
    }
    void aFirmIsChosenWhereTwoShareThePlace()
    {
        QFETCH(bool, fromSheet);
        const QString depot = u"Waalhaven Container Depot"_s;
        // The name, the gate and the two firms belong together: the gate has the depot's name and
        // the locationId that both firms carry. Delta has no firm.
        m_backend->savedNames = {depot, u"Delta"_s};
        m_backend->firms = {{.firmId = u"f1"_s,
                             .locationId = u"waalhaven-container-depot"_s,
                             .firmName = u"Rijnmond Chassis Service"_s},
                            {.firmId = u"f2"_s,
                             .locationId = u"waalhaven-container-depot"_s,
                             .firmName = u"North Sea Reefer Repair"_s}};
        m_backend->gates = {{.gateId = u"waalhaven-container-depot_entry"_s,
                             .name = depot,
                             .lat = 51.88,
                             .lng = 4.43,
                             .locationId = u"waalhaven-container-depot"_s}};
        PlannerRoutePanel *panel = pushPanel();
        chooseDriver(*panel, driverPhone);

        // Filled by either branch below, so typing the name, clicking the suggestion and choosing
        // the firm are written once for both ways.
        QDialog *over = nullptr;
        QListWidget *list = nullptr;
        QLineEdit *field = nullptr;
        if (fromSheet) {
            QTest::mouseClick(panel->routeSheetButton(), Qt::LeftButton);
            PlannedRouteSheet *sheet = nullptr;
            // The assignment inside the check is intended: it is repeated until the sheet exists,
            // and the pointer is then used below. The extra parentheses keep it a single
            // expression.
            QTRY_VERIFY((sheet = panel->findChild<PlannedRouteSheet *>()));
            QTest::mouseClick(shownButton(sheet, u"Наступна локація маршруту"_s), Qt::LeftButton);
            over = openedDialog<ManualGateDialog>(sheet);
            QVERIFY(over);
            field = over->findChild<QLineEdit *>();
            list = over->findChild<DbSuggestList *>();
        } else {
            QTest::mouseClick(panel->batchButton(), Qt::LeftButton);
            over = panel->batchDialog();
            QVERIFY(over);
            QTRY_VERIFY(over->isVisible());
            auto *row = over->findChild<LocationNameTypeaheadField *>();
            QTest::mouseClick(row->lineEdit(), Qt::LeftButton);
            field = row->lineEdit();
            list = row->findChild<QListWidget *>();
        }
        QTest::keyClicks(field, u"Waalh"_s);
        QTRY_VERIFY(!list->findItems(depot, Qt::MatchExactly).isEmpty());
        const QPoint at
            = list->visualItemRect(list->findItems(depot, Qt::MatchExactly).first()).center();
        // Waits until the entry is really in view at that point, since the list may still be
        // changing its size after the typing.
        QTRY_VERIFY(list->viewport()->visibleRegion().contains(at));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        auto *chooser = openedDialog<FirmChooserDialog>(over);
        QVERIFY(chooser);
        QTest::mouseClick(shownButton(chooser, u"Rijnmond Chassis Service"_s), Qt::LeftButton);
        // In the batch dialog the choice only fills the draft, which is then saved. From the sheet
        // the choice itself writes the stop.
        if (!fromSheet) {
            auto *dialog = static_cast<PlannerBatchStopsDialog *>(over);
            QTRY_COMPARE(dialog->model().rows().first().text, u"Rijnmond Chassis Service"_s);
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        }

        QTRY_COMPARE(m_backend->added.size(), 1);
        // The stop carries the firm's name but the locationId of the place, so it still leads to
        // the depot.
        QCOMPARE(m_backend->added.first().locationName, u"Rijnmond Chassis Service"_s);
        QCOMPARE(m_backend->added.first().locationId, u"waalhaven-container-depot"_s);
        QCOMPARE(m_backend->profiles, QStringList());
    }

    void theRouteSheetOpensOnTheChosenDriversStops()
    {
        m_backend->stops[u"acme"_s] = {
            {.id = u"7"_s, .locationName = u"Delta"_s, .driverPhone = driverPhone, .sortOrder = 1},
            {.id = u"8"_s, .locationName = u"RWG"_s, .driverPhone = driverPhone, .sortOrder = 2}};
        PlannerRoutePanel *panel = pushPanel();
        chooseDriver(*panel, driverPhone);
        QTest::mouseClick(panel->routeSheetButton(), Qt::LeftButton);
        PlannedRouteSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = panel->findChild<PlannedRouteSheet *>()));
        QCOMPARE(sheet->model().stops().size(), 2);
        // Closes the sheet before cleanup destroys the window beneath it.
        sheet->reject();
    }

    void theCmrButtonOpensANoteForTheChosenDriver()
    {
        PlannerRoutePanel *panel = pushPanel();
        QVERIFY(!panel->cmrButton()->isEnabled());
        chooseDriver(*panel, driverPhone);
        QTest::mouseClick(panel->cmrButton(), Qt::LeftButton);
        // Compared by class name, which needs no header of that screen here. Renaming the class or
        // moving it into a namespace means changing this text too.
        QCOMPARE(m_window->navigator().top()->metaObject()->className(), "CmrCaptureScreen");
    }

    // The panel inside this screen is worked with the same helpers as the one pushed alone, so
    // both must keep the same picker, field and buttons.
    void theMobilePlannerLiteHoldsThePanel()
    {
        auto *lite = m_window->push<MobilePlannerLiteScreen>(
            m_window->screens().mobilePlannerLite(planner()));
        QVERIFY(lite);
        QCOMPARE(lite->bar()->title(), u"Маршрут водія"_s);
        QCOMPARE(lite->findChild<QLabel *>(u"plannerLiteHint"_s)->text(),
                 u"Швидко виправити чергу в дорозі. Повний офіс — на компʼютері."_s);
        chooseDriver(*lite->panel(), driverPhone);
        QTest::keyClicks(lite->panel()->nameField()->lineEdit(), u"Nippon"_s);
        QTest::mouseClick(lite->panel()->addOneButton(), Qt::LeftButton);
        QCOMPARE(writtenOrders(), QStringList{u"1 Nippon"_s});

        QTest::mouseClick(lite->bar()->leadingButton(), Qt::LeftButton);
        // Only the pointers are compared. The screen may already be deleted after leaving, so it
        // must not be used here any more.
        QVERIFY(m_window->navigator().top() != lite);
    }
};

// Defines main, so this test needs an executable of its own. The include after it is needed
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestPlannerRoutePanel)
#include "tst_planner_route_panel.moc"
