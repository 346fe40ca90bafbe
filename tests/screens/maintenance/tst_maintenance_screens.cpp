/*
 * Drives the maintenance screens as a user would, with an in-memory backend standing behind a real
 * window. A test seeds the backend's lists, pushes a screen, acts on its buttons and fields, then
 * checks both what the widgets show and what the backend recorded. Changing the backend's lists
 * alters nothing on screen by itself: a refresh, a retry or a return to the page has to read them
 * again. Answers can arrive after the click that asked for them, so results are awaited with the
 * QTRY macros before plain checks look at the details. The window and backend are rebuilt around
 * every test, so no test may count on what another left behind.
 */
#include "core/app/admin_controller_services.h"
#include "core/maintenance/maintenance_card.h"
#include "maintenance_test_records.h"
#include "memory_maintenance_sender.h"
#include "screens/app/screen_factory.h"
#include "screens/maintenance/maintenance_panel.h"
#include "screens/maintenance/maintenance_severity_dot.h"
#include "screens/maintenance/mechanic_fleet_screen.h"
#include "screens/maintenance/mechanic_repair_history_screen.h"
#include "screens/maintenance/mechanic_report_screen.h"
#include "screens/maintenance/mechanic_unit_screen.h"
#include "screens/widgets/load_failure_notice.h"
#include "scripted_image_picker.h"
#include "virtual_clock.h"
#include "widget_input.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

namespace Records = MaintenanceTestRecords;
// One fixed moment serves both to build history entries and to check the times shown, so no test
// depends on the real date.
const QDateTime filedAt = Records::filedAt;
const AuthSession mechanic(u"31622200002"_s, u"acme"_s, u"Max"_s, {u"mechanic"_s});
const AuthSession driver(u"31611100001"_s, u"acme"_s, u"Petro"_s, {u"driver"_s});

// The visible dialog of that name the widget opened, once it shows.
template<typename Dialog = QDialog> Dialog *openedDialog(const QWidget *parent, const QString &name)
{
    // Stays null until a visible match turns up. If several match, the last one visited wins, so a
    // test that opens the same dialog twice must first wait for the earlier one to hide.
    Dialog *found = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        // The children are searched anew on each poll, because the dialog may be created only
        // after the click has been handled. Visibility is checked as well as the name, since a
        // closed dialog may still be a child of the widget.
        for (Dialog *dialog : parent->findChildren<Dialog *>(name)) {
            if (dialog->isVisible())
                found = dialog;
        }
        return found != nullptr;
    });
    // Null means the wait ran out. Callers check it with QVERIFY before they touch the dialog.
    return shown ? found : nullptr;
}

QPushButton *buttonOf(const QWidget *parent, const QString &name)
{
    // Searches the whole subtree, not just direct children. Callers use the result without a
    // check, so the name must exist under the parent they pass.
    return parent->findChild<QPushButton *>(name);
}

QString labelText(const QWidget *parent, const QString &name)
{
    const auto *label = parent->findChild<QLabel *>(name);
    // The marker tells a label that is absent from one that is present but empty. Tests compare
    // with it to prove that a card leaves an optional line out.
    return label ? label->text() : u"<none>"_s;
}

} // namespace

// The maintenance screens over a backend in memory: the service queue's cards, comment,
// severity menu and history; the driver's report form; a unit's board journal and its add
// dialog; the fleet list and the repair history, which open a unit's page.
class TestMaintenanceScreens : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryMaintenanceSender> m_backend;
    // Owns the window, its navigator, the screen factory and the clock for one test.
    std::unique_ptr<WindowHarness> m_window;

    // Ownership of the screen moves into the harness, and the typed pointer that comes back does
    // not keep it alive. A screen that closes itself leaves that pointer dangling, which is why
    // the report test watches it through a QPointer.
    template<typename Screen> Screen *push(std::unique_ptr<QWidget> screen)
    {
        return m_window->push<Screen>(std::move(screen));
    }
    ScreenFactory &screens() { return m_window->screens(); }

private Q_SLOTS:
    void init()
    {
        // Qt Test runs init before each test function and cleanup after it, so every test starts
        // with empty lists and no recorded writes.
        m_backend = std::make_shared<MemoryMaintenanceSender>();
        // The clock starts one day after the reports were filed and moves only when a test
        // advances it. The test keeps its own share of the backend, so it can change answers while
        // the window uses it.
        m_window = std::make_unique<WindowHarness>(TestRoot{
            .clock = std::make_shared<VirtualClock>(filedAt.addDays(1)), .dataSender = m_backend});
        // A widget counts as visible only when its ancestors are shown too, so without this step
        // the isVisible checks below would fail.
        QVERIFY(m_window->show());
    }
    void cleanup()
    {
        // The window goes first, so its screens are gone before the test gives up its own share of
        // the backend they read from.
        m_window.reset();
        m_backend.reset();
    }

    void theQueueShowsEachReportAndTheOpenCount()
    {
        MaintenanceReport noted = Records::report(u"1"_s, u"open"_s, u"BT1234AB"_s);
        noted.mechanicNote = u"Pads ordered"_s;
        // This report has no unit label and is already done. Its card must fall back to the unit
        // type, "chassis", and show the ok severity.
        MaintenanceReport closed = Records::report(u"2"_s, u"done"_s, QString());
        closed.unitType = u"chassis"_s;
        m_backend->reports = {noted, closed, Records::report(u"3"_s, u"waiting_parts"_s, u"XY1"_s)};
        auto *panel = push<MaintenancePanel>(screens().maintenance().queue(mechanic));
        QVERIFY(panel);

        QTRY_COMPARE(panel->cards().size(), 3);
        QVERIFY(panel->openBadge()->isVisible());
        // Of the three statuses open, done and waiting_parts, all but done count as open, which
        // gives 2.
        QCOMPARE(panel->openBadge()->text(), u"2"_s);
        const QList<QWidget *> cards = panel->cards();
        const auto *first = cards[0]->findChild<UnitLabelWithStatus *>();
        QCOMPARE(first->label(), u"BT1234AB"_s);
        QCOMPARE(first->severity(), MaintenanceSeverity::critical);
        QCOMPARE(labelText(cards[0], u"unitSubLabel"_s), u"Трак"_s);
        QCOMPARE(labelText(cards[0], u"reportNote"_s), u"Сервіс: Pads ordered"_s);
        // The expected time goes through the card's own formatter, so the check holds in whatever
        // time zone the test runs.
        QCOMPARE(labelText(cards[0], u"reportDriver"_s),
                 u"Petro · "_s + MaintenanceCard::localTime(filedAt));
        const auto *second = cards[1]->findChild<UnitLabelWithStatus *>();
        QCOMPARE(second->label(), u"chassis"_s);
        QCOMPARE(second->severity(), MaintenanceSeverity::ok);
        QCOMPARE(labelText(cards[1], u"unitSubLabel"_s), u"Шасі"_s);
        QCOMPARE(labelText(cards[1], u"reportStatus"_s), u"done"_s);
        QCOMPARE(labelText(cards[1], u"reportNote"_s), u"<none>"_s);

        m_backend->reports.clear();
        panel->refreshButton()->click();
        // Either outcome will do: the cards may be removed from the list or merely hidden.
        QTRY_VERIFY(panel->cards().isEmpty() || !panel->cards().first()->isVisible());
        QVERIFY(panel->findChild<QLabel *>(u"emptyText"_s)->isVisible());
        QVERIFY(!panel->openBadge()->isVisible());
    }

    void aFailedReadKeepsTheCardsAndOffersARetry()
    {
        m_backend->reports = {Records::report(u"1"_s, u"open"_s, u"BT1234AB"_s)};
        auto *panel = push<MaintenancePanel>(screens().maintenance().queue(mechanic));
        QVERIFY(panel);
        QTRY_COMPARE(panel->cards().size(), 1);
        QVERIFY(!panel->loadFailureNotice()->isVisible());

        // The backend still holds the report, but the next read fails. The card and the count of 1
        // must stay as they were, with the notice shown beside them.
        m_backend->readFailure = ReadError{ReadFailure::noAnswer, 0, u"timeout"_s};
        panel->refreshButton()->click();
        QTRY_VERIFY(panel->loadFailureNotice()->isVisible());
        QCOMPARE(panel->loadFailureNotice()->text(), u"Не вдалося завантажити дані"_s);
        QCOMPARE(panel->cards().size(), 1);
        QVERIFY(panel->cards().first()->isVisible());
        QCOMPARE(panel->openBadge()->text(), u"1"_s);

        m_backend->readFailure.reset();
        // A second report is added before the retry, so two cards prove that a new read took
        // place; one card could just be the old one left standing.
        m_backend->reports.append(Records::report(u"2"_s, u"open"_s, u"XY1"_s));
        panel->loadFailureNotice()->retryButton()->click();
        QTRY_COMPARE(panel->cards().size(), 2);
        QVERIFY(!panel->loadFailureNotice()->isVisible());
    }

    void aCommentIsAskedAndSaved()
    {
        MaintenanceReport report = Records::report(u"1"_s, u"open"_s, u"BT1234AB"_s);
        report.mechanicNote = u"Old note"_s;
        m_backend->reports = {report};
        auto *panel = push<MaintenancePanel>(screens().maintenance().queue(mechanic));
        QTRY_COMPARE(panel->cards().size(), 1);

        // The first round is cancelled, to show that opening the dialog fills in the old note and
        // that leaving it writes nothing.
        buttonOf(panel->cards()[0], u"reportComment"_s)->click();
        auto *cancelled = openedDialog<MaintenanceCommentDialog>(panel, u"commentDialog"_s);
        QVERIFY(cancelled);
        QCOMPARE(cancelled->textField()->toPlainText(), u"Old note"_s);
        buttonOf(cancelled, u"cancel"_s)->click();
        // The cancelled dialog has to be hidden before the button is clicked again, or the next
        // lookup by name could return it instead of the new one.
        QTRY_VERIFY(!cancelled->isVisible());
        QVERIFY(m_backend->updates.isEmpty());

        buttonOf(panel->cards()[0], u"reportComment"_s)->click();
        auto *dialog = openedDialog<MaintenanceCommentDialog>(panel, u"commentDialog"_s);
        QVERIFY(dialog);
        // The spaces at both ends are deliberate: the saved note must be "Pads ordered", without
        // them.
        dialog->textField()->setPlainText(u" Pads ordered "_s);
        buttonOf(dialog, u"save"_s)->click();

        QTRY_COMPARE(m_backend->updates.size(), 1);
        QCOMPARE(m_backend->updates[0].mechanicNote, std::optional(u"Pads ordered"_s));
        QTRY_COMPARE(labelText(panel->cards().value(0), u"reportNote"_s),
                     u"Сервіс: Pads ordered"_s);
        // Saving a comment also moves the report on, from open to in_progress.
        QCOMPARE(labelText(panel->cards()[0], u"reportStatus"_s), u"in_progress"_s);
    }

    void theSeverityMenuOffersTheFourAndCloses()
    {
        m_backend->reports = {Records::report(u"1"_s, u"open"_s, u"BT1234AB"_s)};
        auto *panel = push<MaintenancePanel>(screens().maintenance().queue(mechanic));
        QTRY_COMPARE(panel->cards().size(), 1);
        QMenu *menu = buttonOf(panel->cards()[0], u"reportSeverity"_s)->menu();
        QVERIFY(menu);
        QStringList offered;
        for (const QAction *action : menu->actions()) {
            offered.append(action->text());
            // Each entry carries its severity's dot.
            const QImage dot = action->icon().pixmap(10, 10).toImage();
            // Pixel (5, 5) lies in the middle of the 10 by 10 icon. The text was appended just
            // before, so the size minus one is this entry's index: the first entry gives 0. The
            // menu must therefore keep the order of the severity enum.
            QCOMPARE(dot.pixelColor(5, 5),
                     MaintenanceCard::severityColor(MaintenanceSeverity(offered.size() - 1)));
        }
        QCOMPARE(offered,
                 (QStringList{u"Все ок"_s, u"Зауваження"_s, u"Потрібен ремонт (їхати можна)"_s,
                              u"Критична поломка (рух неможливий)"_s}));

        // Choosing the first entry, all well, closes the report: its status becomes done, its
        // severity ok, and the open badge disappears because nothing is left to count. One audit
        // record goes with it.
        menu->actions().first()->trigger();

        QTRY_COMPARE(m_backend->audits.size(), 1);
        QTRY_COMPARE(labelText(panel->cards().value(0), u"reportStatus"_s), u"done"_s);
        QCOMPARE(panel->cards()[0]->findChild<UnitLabelWithStatus *>()->severity(),
                 MaintenanceSeverity::ok);
        QVERIFY(!panel->openBadge()->isVisible());
    }

    // Nothing is written for the row that stands in for a missing history.
    void theHistorySheetListsNewestFirst()
    {
        // This report has no history of its own, so the sheet must make up a single opening row
        // from the report itself.
        MaintenanceReport bare = Records::report(u"1"_s, u"open"_s, u"BT1234AB"_s);
        MaintenanceReport worked = Records::report(u"2"_s, u"in_progress"_s, u"XY1"_s);
        // The entries are stored oldest first, an hour apart, so the sheet has to reverse them:
        // the later note comes out as row 0 and the opening as row 1.
        worked.history = {
            {filedAt, u"31611100001"_s, u"Petro"_s, u"opened"_s, u"critical"_s, u"Brakes squeal"_s},
            {filedAt.addSecs(3600), u"31622200002"_s, u"Max"_s, u"note"_s, {}, {}}};
        m_backend->reports = {bare, worked};
        auto *panel = push<MaintenancePanel>(screens().maintenance().queue(mechanic));
        QTRY_COMPARE(panel->cards().size(), 2);

        buttonOf(panel->cards()[0], u"reportHistory"_s)->click();
        auto *sheet = openedDialog(panel, u"historySheet"_s);
        QVERIFY(sheet);
        QCOMPARE(labelText(sheet, u"dialogTitle"_s), u"Бортовий журнал"_s);
        QCOMPARE(labelText(sheet, u"historyUnit"_s), u"Трак: BT1234AB"_s);
        QList<QLabel *> rows = sheet->findChildren<QLabel *>(u"historyRow"_s);
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0]->text().endsWith(u" · Petro · opened\nBrakes squeal"_s));
        QCOMPARE(sheet->findChildren<MaintenanceSeverityDot *>().size(), 1);
        buttonOf(sheet, u"close"_s)->click();
        // Both sheets share one object name, so the first must be hidden before the second is
        // looked up.
        QTRY_VERIFY(!sheet->isVisible());

        buttonOf(panel->cards()[1], u"reportHistory"_s)->click();
        sheet = openedDialog(panel, u"historySheet"_s);
        QVERIFY(sheet);
        rows = sheet->findChildren<QLabel *>(u"historyRow"_s);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0]->text().endsWith(u" · Max · note"_s));
        QVERIFY(rows[1]->text().endsWith(u" · Petro · opened\nBrakes squeal"_s));
        // The note carries no severity: a gap stands where its dot would be.
        QCOMPARE(sheet->findChildren<MaintenanceSeverityDot *>().size(), 1);
        // Opening both sheets was only reading; even the made-up row must not be saved to the
        // report.
        QVERIFY(m_backend->updates.isEmpty());
    }

    // A click on the card itself, not on one of its buttons, opens the report's history.
    void aClickOnACardOpensItsHistory()
    {
        m_backend->reports = {Records::report(u"1"_s, u"open"_s, u"BT1234AB"_s),
                              Records::report(u"2"_s, u"open"_s, u"XY1"_s)};
        auto *panel = push<MaintenancePanel>(screens().maintenance().queue(mechanic));
        QTRY_COMPARE(panel->cards().size(), 2);

        // The click lands on a label inside the second card and still has to open that card's
        // sheet. Using the second card also shows that the sheet belongs to the clicked report and
        // not simply to the first.
        QWidget *description = panel->cards()[1]->findChild<QLabel *>(u"reportDescription"_s);
        QTest::mouseClick(description, Qt::LeftButton);

        auto *sheet = openedDialog(panel, u"historySheet"_s);
        QVERIFY(sheet);
        QCOMPARE(labelText(sheet, u"historyUnit"_s), u"Трак: XY1"_s);
        QVERIFY(m_backend->updates.isEmpty());
    }

    void aReportWithoutANumberIsRefused()
    {
        // Both labels hold only the separator, with nothing on either side. The truck is still
        // offered, marked as having no number, while the chassis gets no button at all.
        auto *screen
            = push<MechanicReportScreen>(screens().mechanicReport(driver, u" / "_s, u"/"_s));
        QVERIFY(screen);
        const QList<QPushButton *> units = screen->findChildren<QPushButton *>(u"unit_truck"_s);
        QCOMPARE(units.size(), 1);
        QVERIFY(screen->findChildren<QPushButton *>(u"unit_chassis"_s).isEmpty());
        QCOMPARE(labelText(units[0], u"unitNumber"_s), u"(немає номера)"_s);

        // With the description filled in, the missing number is the only thing left to refuse.
        typeText(screen->descriptionField(), u"Light broken"_s);
        screen->submitButton()->click();

        QTRY_COMPARE(m_window->notice(),
                     u"Немає номера обраної одиниці — спочатку вкажіть трак або шасі"_s);
        QVERIFY(m_backend->submitted.isEmpty());
        // The page stays on top after the refusal, so the driver keeps what was typed.
        QCOMPARE(m_window->navigator().top(), screen);
    }

    void aReportIsSentWithItsPhotosAndClosesThePage()
    {
        ScriptedImagePicker picker;
        // The camera request gets a picture, and the gallery request gets an empty one, which
        // stands for a cancelled choice.
        picker.answers = {PickedImage{.path = u"/tmp/brake.jpg"_s}, PickedImage{}};
        AppRoot &root = m_window->root();
        // Built directly and not through the factory, so that the scripted picker can take the
        // place of a real camera and gallery.
        auto *screen = push<MechanicReportScreen>(std::make_unique<MechanicReportScreen>(
            driver, u"BT1234AB / 17"_s, u"CH77 / 3"_s,
            MechanicReportScreen::Services{ControllerServices::mechanicReport(root), root.notices(),
                                           m_window->navigator(), &picker}));
        QVERIFY(screen);
        QVERIFY(buttonOf(screen, u"unit_truck"_s)->isChecked());
        QVERIFY(buttonOf(screen, u"severity_repair_soon"_s)->isChecked());

        // Truck and repair_soon are the starting choices. Picking others must release them, as
        // each group holds one choice at a time.
        buttonOf(screen, u"unit_chassis"_s)->click();
        buttonOf(screen, u"severity_critical"_s)->click();
        QVERIFY(buttonOf(screen, u"unit_chassis"_s)->isChecked());
        QVERIFY(!buttonOf(screen, u"unit_truck"_s)->isChecked());
        QVERIFY(!buttonOf(screen, u"severity_repair_soon"_s)->isChecked());
        screen->cameraButton()->click();
        QTRY_COMPARE(screen->findChildren<QLabel *>(u"photo"_s).size(), 1);
        screen->galleryButton()->click(); // cancelled: nothing added
        // A cancelled choice changes nothing on screen, so the test waits for the second request
        // itself before it checks that there is still one photo.
        QTRY_COMPARE(picker.requests.size(), 2);
        QCOMPARE(picker.requests[0].source, ImageSource::camera);
        QCOMPARE(picker.requests[0].quality, 85);
        QCOMPARE(picker.requests[1].source, ImageSource::gallery);
        QCOMPARE(screen->form().photos(), QStringList{u"/tmp/brake.jpg"_s});

        m_backend->submitClock = &m_window->clock();
        // The pause runs on the virtual clock, so the submission hangs until the test moves time.
        // That leaves a steady moment in which to check the busy state; the later step of 2 s
        // takes it past the 1 s pause.
        m_backend->submitPause = 1s;
        typeText(screen->descriptionField(), u"Tail light broken"_s);
        screen->submitButton()->click();
        QVERIFY(!screen->submitButton()->isEnabled());
        QCOMPARE(screen->submitButton()->text(), u"Збереження…"_s);
        QVERIFY(!screen->cameraButton()->isEnabled());
        QVERIFY(screen->descriptionField()->isEnabled());
        // The QPointer turns null when the page is destroyed, so it can be tested after the page
        // closes, when the plain pointer may no longer be used.
        const QPointer<MechanicReportScreen> shown = screen;
        m_window->clock().advance(2s);

        QTRY_VERIFY(!shown);
        QCOMPARE(m_backend->submitted.size(), 1);
        QCOMPARE(m_backend->submitted[0].unitType, u"chassis"_s);
        QCOMPARE(m_backend->submitted[0].unitLabel, u"CH77 / 3"_s);
        QCOMPARE(m_backend->submitted[0].severity, u"critical"_s);
        // The report must carry the address of the uploaded picture and not the local path the
        // picker gave.
        QCOMPARE(m_backend->submitted[0].imageUrls,
                 QStringList{u"https://photos.test/brake.jpg"_s});
        QCOMPARE(m_backend->audits.size(), 1);
    }

    void aUnitPageShowsItsJournalBesideTheQueue()
    {
        // The entry has no body and is kept only locally, so its card must show a dash for the
        // text, the local mark, and the author's phone at the end of the details.
        BoardJournalEntry kept = Records::entry(u"CH9"_s, BoardJournalEntryType::remark, {});
        kept.unitType = u"chassis"_s;
        kept.localOnly = true;
        kept.createdByPhone = u"31611100001"_s;
        m_backend->journal = {kept};
        const FleetUnitRef chassis{u"chassis"_s, u"CH9"_s, {}, u"9"_s, 1};
        auto *page = push<MechanicUnitScreen>(screens().maintenance().unit(mechanic, chassis));
        QVERIFY(page);
        QCOMPARE(page->tabs()->tabText(0), u"Бортжурнал"_s);
        QCOMPARE(page->tabs()->tabText(1), u"Черга сервісу"_s);
        QVERIFY(qobject_cast<MaintenancePanel *>(page->tabs()->widget(1)));
        QCOMPARE(labelText(page, u"unitType"_s), u"Шасі"_s);
        BoardJournalPanel *journal = page->journal();
        QTRY_COMPARE(journal->cards().size(), 1);
        QVERIFY(journal->localNotice()->isVisible());
        QCOMPARE(labelText(journal->cards()[0], u"entryLocal"_s), u"local"_s);
        QCOMPARE(labelText(journal->cards()[0], u"entryBody"_s), u"—"_s);
        QVERIFY(labelText(journal->cards()[0], u"entryMeta"_s).endsWith(u" · +31611100001"_s));

        journal->addButton()->click();
        auto *dialog = openedDialog<BoardJournalEntryDialog>(journal, u"entryDialog"_s);
        QVERIFY(dialog);
        QStringList offered;
        for (const QPushButton *chip : dialog->typeChips())
            offered.append(chip->text());
        // A chassis is offered three kinds of entry and no refuelling; the truck in the next test
        // gets five.
        QCOMPARE(offered, (QStringList{u"Зауваження"_s, u"Поломка"_s, u"Сервіс / ремонт"_s}));
        QVERIFY(dialog->typeChips().first()->isChecked());
        QVERIFY(!dialog->litersField()->isVisible());
        QCOMPARE(dialog->dateField()->minimumDate(), QDate(2018, 1, 1));
        // Saving a remark without text must explain the problem and leave the dialog open, so the
        // entry can be completed.
        buttonOf(dialog, u"save"_s)->click();
        QCOMPARE(dialog->problemText()->text(), u"Введіть текст запису"_s);
        QVERIFY(dialog->isVisible());

        typeText(dialog->textField(), u"Mirror loose"_s);
        buttonOf(dialog, u"save"_s)->click();

        QTRY_COMPARE(m_window->notice(), u"Запис додано в бортжурнал"_s);
        QCOMPARE(m_backend->addedEntries.size(), 1);
        QCOMPARE(m_backend->addedEntries[0].body, u"Mirror loose"_s);
        QCOMPARE(m_backend->addedEntries[0].unitType, u"chassis"_s);
        QTRY_COMPARE(journal->cards().size(), 2);

        // With the local entry gone, a refresh must bring up the empty text and take the local
        // notice away.
        m_backend->journal.clear();
        journal->findChild<QToolButton *>(u"refresh"_s)->click();
        QTRY_VERIFY(journal->findChild<QLabel *>(u"emptyText"_s)->isVisible());
        QVERIFY(!journal->localNotice()->isVisible());
    }

    void aTruckRecordsRefuelling()
    {
        // The backend will answer that the entry was kept locally, which leads to a different
        // message after saving and to the local notice on the journal.
        m_backend->journalAnswer = MemoryMaintenanceSender::JournalAnswer::keepLocally;
        const FleetUnitRef truck{u"truck"_s, u"BT1234AB"_s, u"BT1234AB"_s, u"17"_s, 0};
        auto *page = push<MechanicUnitScreen>(screens().maintenance().unit(mechanic, truck));
        BoardJournalPanel *journal = page->journal();
        // The journal is empty, so there is no card to wait for. The end of loading is awaited
        // instead, as a hidden notice proves nothing before that.
        QTRY_VERIFY(!journal->journal().loading());
        QVERIFY(!journal->localNotice()->isVisible());

        journal->addButton()->click();
        auto *dialog = openedDialog<BoardJournalEntryDialog>(journal, u"entryDialog"_s);
        QVERIFY(dialog);
        QCOMPARE(dialog->typeChips().size(), 5);
        // Each chip shows its whole label inside the dialog.
        for (const QPushButton *chip : dialog->typeChips()) {
            QVERIFY2(chip->width() >= chip->sizeHint().width(), qPrintable(chip->text()));
            // A chip's geometry is relative to its parent, so it is shifted into the dialog's
            // coordinates before the comparison.
            QVERIFY(dialog->rect().contains(
                chip->geometry().translated(chip->parentWidget()->mapTo(dialog, QPoint(0, 0)))));
        }
        buttonOf(dialog, u"type_fuel_diesel"_s)->click();
        QVERIFY(dialog->litersField()->isVisible());
        // No text is typed here, yet the complaint is about the odometer: a refuelling needs the
        // reading, and its body is filled with the name of the kind when left empty.
        buttonOf(dialog, u"save"_s)->click();
        QCOMPARE(dialog->problemText()->text(), u"Для заправки вкажіть кілометраж"_s);
        // Dropping the letter leaves "123,5", and the comma is read as the decimal point, so 123.5
        // is stored.
        typeText(dialog->odometerField(), u"12a3,5"_s); // the letter is not taken
        typeText(dialog->litersField(), u"45"_s);
        buttonOf(dialog, u"save"_s)->click();

        QTRY_COMPARE(m_window->notice(), u"Збережено локально (застосуйте SQL 057 для хмари)"_s);
        QCOMPARE(m_backend->addedEntries.size(), 1);
        QCOMPARE(m_backend->addedEntries[0].body, u"Заправка дизеля"_s);
        QCOMPARE(m_backend->addedEntries[0].odometerKm, std::optional(123.5));
        QCOMPARE(m_backend->addedEntries[0].liters, std::optional(45.0));
        QTRY_VERIFY(journal->localNotice()->isVisible());
    }

    void theFleetListOpensAUnitAndReadsAgainAfter()
    {
        // The last value of each unit is its count of open reports: the truck's 2 appears in its
        // subtitle, while the chassis with 0 shows its type alone.
        m_backend->fleet = {{u"chassis"_s, u"CH9"_s, {}, u"9"_s, 0},
                            {u"truck"_s, u"AB12"_s, u"AB12"_s, u"17"_s, 2}};
        auto *fleet = push<MechanicFleetScreen>(screens().maintenance().fleet(mechanic));
        QVERIFY(fleet);
        QTRY_COMPARE(fleet->page().rows().size(), 2);
        QCOMPARE(labelText(fleet->page().rows()[0], u"rowSubtitle"_s), u"Шасі"_s);
        QCOMPARE(labelText(fleet->page().rows()[1], u"rowTitle"_s), u"AB12 · 17"_s);
        QCOMPARE(labelText(fleet->page().rows()[1], u"rowSubtitle"_s),
                 u"Трак · відкритих рапортів: 2"_s);
        // The space matters to the search: "ab 12" does not find AB12, so the empty text appears
        // until the field is cleared.
        typeText(fleet->page().searchField(), u"ab 12"_s);
        QTRY_VERIFY(fleet->page().emptyText()->isVisible());
        fleet->page().searchField()->clear();
        QTRY_COMPARE(fleet->page().rows().size(), 2);

        // Rows are handed out as plain widgets, and the cast relies on each one being a push
        // button. Row 1 is the truck.
        static_cast<QPushButton *>(fleet->page().rows()[1])->click();
        auto *unit = qobject_cast<MechanicUnitScreen *>(m_window->navigator().top());
        QVERIFY(unit);
        // The fleet changes while the unit's page covers the list. No refresh is clicked after the
        // pop, so the drop to one row shows that coming back reads the list again.
        m_backend->fleet.removeFirst();
        m_window->navigator().pop();

        QCOMPARE(m_window->navigator().top(), fleet);
        QTRY_COMPARE(fleet->page().rows().size(), 1);
    }

    void aFailedFleetReadKeepsTheRowsAndOffersARetry()
    {
        m_backend->fleet = {{u"truck"_s, u"AB12"_s, u"AB12"_s, u"17"_s, 2}};
        auto *fleet = push<MechanicFleetScreen>(screens().maintenance().fleet(mechanic));
        QVERIFY(fleet);
        QTRY_COMPARE(fleet->page().rows().size(), 1);
        LoadFailureNotice *notice = fleet->page().loadFailureNotice();
        QVERIFY(!notice->isVisible());

        m_backend->readFailure = ReadError{ReadFailure::refused, 500, u"down"_s};
        // The fleet is emptied along with the failure, so the surviving row can only be the
        // earlier one. The empty text must stay hidden, because a failed read does not mean an
        // empty fleet.
        m_backend->fleet.clear();
        fleet->page().refreshButton()->click();
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(fleet->page().rows().size(), 1);
        QVERIFY(fleet->page().rows().first()->isVisible());
        QVERIFY(!fleet->page().emptyText()->isVisible());

        m_backend->readFailure.reset();
        // Now the read succeeds and finds nothing, so the empty text takes the place of both the
        // old row and the notice.
        notice->retryButton()->click();
        QTRY_VERIFY(fleet->page().emptyText()->isVisible());
        QVERIFY(!notice->isVisible());
    }

    void theHistoryIsFilteredAndOpensTheUnit()
    {
        BoardJournalEntry diesel
            = Records::entry(u"AB12"_s, BoardJournalEntryType::fuelDiesel, u"d"_s);
        // Shown as whole kilometres and litres with one decimal: 250.6 becomes 251, and 45 becomes
        // 45.0.
        diesel.odometerKm = 250.6;
        diesel.liters = 45;
        diesel.unitInternal = u"17"_s;
        BoardJournalEntry chassis
            = Records::entry(u"CH9"_s, BoardJournalEntryType::remark, u"one\ntwo\nthree\nfour"_s);
        chassis.unitType = u"chassis"_s;
        chassis.unitPlate.clear();
        m_backend->journal = {chassis, diesel};
        auto *history
            = push<MechanicRepairHistoryScreen>(screens().maintenance().repairHistory(mechanic));
        QVERIFY(history);
        QTRY_COMPARE(history->page().rows().size(), 2);
        // A chassis without a plate goes by its label; the body shows three lines at most.
        const QWidget *first = history->page().rows()[0];
        QCOMPARE(labelText(first, u"rowTitle"_s), u"CH9"_s);
        QCOMPARE(labelText(first, u"rowSubtitle"_s), u"Шасі · Зауваження"_s);
        QCOMPARE(labelText(first, u"rowBody"_s), u"one\ntwo\nthree…"_s);
        QCOMPARE(labelText(first, u"rowMeasures"_s), u"<none>"_s);
        QCOMPARE(labelText(first, u"rowTime"_s), RepairHistoryList::shortTime(Records::filedAt));
        QStringList chips;
        for (const QAbstractButton *chip : history->filterChips())
            chips.append(chip->text());
        QCOMPARE(chips, (QStringList{u"Усе"_s, u"Ремонти"_s, u"Заправки"_s, u"Зауваження"_s}));

        // Chip 2 is the refuelling filter. The diesel row has to pass both this filter and a
        // search for a word that its body, just "d", does not contain.
        history->filterChips()[2]->click();
        typeText(history->page().searchField(), u"дизел"_s);
        QTRY_COMPARE(history->page().rows().size(), 1);
        QWidget *row = history->page().rows()[0];
        QCOMPARE(labelText(row, u"rowSubtitle"_s), u"Трак · 17 · Заправка дизеля"_s);
        QCOMPARE(labelText(row, u"rowMeasures"_s), u"251 км · 45.0 л"_s);
        history->filterChips()[2]->click(); // the chosen chip stays chosen
        QVERIFY(history->filterChips()[2]->isChecked());
        QCOMPARE(history->list().filter(), RepairHistoryFilter::fuel);

        QCOMPARE(history->page().rows().size(), 1);
        static_cast<QPushButton *>(history->page().rows()[0])->click();
        auto *unit = qobject_cast<MechanicUnitScreen *>(m_window->navigator().top());
        QVERIFY(unit);
        QCOMPARE(labelText(unit, u"unitType"_s), u"Трак"_s);
    }

    void aUserWithoutTheJournalSeesNoList()
    {
        // This role has no access to the journal. The backend still holds a truck, so an empty
        // list comes from the missing access and not from missing data.
        const AuthSession staff(u"31644400004"_s, u"acme"_s, u"Ira"_s, {u"location_staff"_s});
        m_backend->fleet = {{u"truck"_s, u"AB12"_s, u"AB12"_s, {}, 2}};
        auto *fleet = push<MechanicFleetScreen>(screens().maintenance().fleet(staff));
        QVERIFY(fleet->findChild<QLabel *>(u"noAccess"_s)->isVisible());
        QVERIFY(!fleet->page().searchField()->isVisible());
        // Waiting for loading to end keeps the next check honest, since the list would also be
        // empty while a read was under way.
        QTRY_VERIFY(!fleet->list().loading());
        QVERIFY(fleet->page().rows().isEmpty());
    }
};

// Supplies the main function that runs the test slots. The moc file is included below because the
// class with Q_OBJECT is declared in a .cpp and not in a header.
QTEST_MAIN(TestMaintenanceScreens)
#include "tst_maintenance_screens.moc"
