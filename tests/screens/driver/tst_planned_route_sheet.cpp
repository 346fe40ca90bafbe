/*
 * Opens the planned-route sheet over a route backend held in memory, works its buttons and
 * dialogs, and compares the sheet's model, the backend's stored stops and its log of writes. A
 * test calls open first, which builds the backend and the sheet anew, and then acts through the
 * helpers. Answers arrive asynchronously, so results are awaited with the QTRY macros, and time
 * passes when a test advances the virtual clock. The clock, the preferences and the suggestion
 * service are shared state that outlives a sheet, while the counters of the opener's callbacks are
 * reset before each run.
 */
#include "core/driver/driver_sound_service.h"
#include "core/places/gate_loader.h"
#include "core/places/terminal_suggestions_service.h"
#include "memory_preference_store.h"
#include "memory_route_backend.h"
#include "recording_sound_output.h"
#include "screens/chrome/snack_bar.h"
#include "screens/driver_widgets/driver_choice_dialog.h"
#include "screens/driver_widgets/firm_chooser_dialog.h"
#include "screens/driver_widgets/manual_gate_dialog.h"
#include "screens/driver_widgets/planned_route_sheet.h"
#include "screens/driver_widgets/planned_stop_edit_dialog.h"
#include "screens/places/db_suggest_list.h"
#include "screens/theme/app_theme.h"
#include "virtual_clock.h"
#include "widget_input.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Keeps the order of the list and its repeats, so a place that stands in the route twice shows up
// twice.
QStringList routeNames(const QList<PlannedStop> &stops)
{
    QStringList names;
    for (const PlannedStop &stop : stops)
        names << stop.locationName;
    return names;
}

} // namespace

// The planned-route sheet as the user drives it: the card buttons, the add button, the form of
// a stop and the stage button, over a route held in memory and a virtual clock.
class TestPlannedRouteSheet : public QObject
{
    Q_OBJECT

    VirtualClock m_clock;
    GateLoader m_places;
    MemoryPreferenceStore m_preferences;
    RecordingSoundOutput m_output;
    // Built from the preferences and the output, so it has to be declared after both of them.
    DriverSoundService m_sounds{m_preferences, m_output};
    std::unique_ptr<TerminalSuggestionsService> m_suggestions;
    std::unique_ptr<MemoryRouteBackend> m_backend;
    // Declared after the backend and the suggestion service it works with, so that it is destroyed
    // before them.
    std::unique_ptr<PlannedRouteSheet> m_sheet;
    // Counts the calls that tell the opener the route has changed, those of periodic reloads
    // included.
    int m_routeChanges = 0;
    QList<TerminalPhase> m_stagesMarked;
    // How long the opener takes to mark a stage, as it waits for a position.
    std::chrono::milliseconds m_stageTakes{0};

    // Plays the opener's part. The stage is recorded before the wait, so it counts even if the
    // sheet is gone when the wait ends. With a duration of zero the coroutine finishes without
    // waiting.
    Guarded<> markStage(TerminalPhase phase)
    {
        m_stagesMarked << phase;
        if (m_stageTakes > 0ms) {
            auto waiting = m_clock.sleep(m_stageTakes);
            co_await waiting;
        }
    }

    // Can be called again within a test; the sheet returned before is gone then. The names become
    // stops in the given order. A sheet opened inside a terminal also gets that terminal's name as
    // its current location.
    PlannedRouteSheet &open(const QStringList &names, bool inside = false)
    {
        // The old sheet must go first, because it still works with the backend and the suggestion
        // service that are replaced next.
        m_sheet.reset();
        m_suggestions = std::make_unique<TerminalSuggestionsService>(m_preferences);
        m_backend = std::make_unique<MemoryRouteBackend>();
        for (const QString &name : names)
            m_backend->addStop(name);
        // The sheet starts with the stops as they are now. Whatever a test puts into the backend
        // later reaches the model with a reload.
        PlannedRouteSheetModel::Arguments arguments{
            .companyId = u"acme"_s,
            .actingPhone = u"31600000001"_s,
            .driverPhone = u"31600000002"_s,
            .onRouteChanged = [this] { ++m_routeChanges; },
            .stops = m_backend->stops,
            .currentLocationName = inside ? u"Delta Terminal"_s : QString(),
            .currentPhase = std::nullopt,
            .isInsideTerminal = inside,
            .onMarkTerminalStage = [this](TerminalPhase phase) { return markStage(phase); },
        };
        m_sheet = std::make_unique<PlannedRouteSheet>(
            PlannedRouteSheetModel::Services{*m_backend, m_places, m_clock, m_sounds,
                                             *m_suggestions},
            std::move(arguments));
        m_sheet->show();
        return *m_sheet;
    }

    // findChildren follows the order of the child objects, which need not be the order on the
    // screen, so the visible cards are sorted by their top edge. Index 0 is the topmost card.
    [[nodiscard]] QList<QWidget *> cards() const
    {
        QList<QWidget *> shown;
        for (QWidget *card : m_sheet->findChildren<QWidget *>(u"stopCard"_s)) {
            if (card->isVisible())
                shown << card;
        }
        std::sort(shown.begin(), shown.end(),
                  [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        return shown;
    }
    // Returns null when there is no such card or no button with that tool tip. The card buttons
    // are told apart by their tips.
    [[nodiscard]] QToolButton *cardButton(int card, const QString &tip) const
    {
        // The cards of the last redraw: their layout done and the replaced ones gone.
        QCoreApplication::processEvents();
        // Processing events does not by itself promise to carry out deleteLater, so the deletions
        // are sent explicitly. The cards are collected after that, which keeps replaced ones out
        // of the result.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QWidget *> shown = cards();
        if (card >= shown.size())
            return nullptr;
        for (QToolButton *button : shown.at(card)->findChildren<QToolButton *>()) {
            if (button->toolTip() == tip)
                return button;
        }
        return nullptr;
    }
    // A click on a disabled button would be swallowed without a sign, so the state is checked
    // first.
    void tapCard(int card, const QString &tip)
    {
        QToolButton *button = cardButton(card, tip);
        QVERIFY2(button && button->isEnabled(), qPrintable(tip));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The place picker the add button opens, once it shows.
    [[nodiscard]] ManualGateDialog *openPicker()
    {
        tap(u"Наступна локація маршруту"_s);
        return openedDialog<ManualGateDialog>(m_sheet.get());
    }
    // A stop added with a name typed into the place picker and confirmed.
    void addTyped(const QString &name)
    {
        // Uses the same picker a driver gets, so the name passes the picker's own checks before
        // the sheet sees it.
        ManualGateDialog *picker = openPicker();
        QVERIFY(picker);
        typeText(picker->findChild<QLineEdit *>(), name);
        QAbstractButton *confirm = shownButton(picker, u"Підтвердити назву"_s);
        QVERIFY(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton);
    }
    // Clicks the first visible button with this caption and stops there; when there is none, the
    // failure names the caption.
    void tap(const QString &text)
    {
        for (QAbstractButton *button : m_sheet->findChildren<QAbstractButton *>()) {
            if (button->text() == text && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(text));
    }
    // The stored stops in their order.
    [[nodiscard]] QStringList storedOrder() const
    {
        // Sorts a copy, so the backend's own list keeps its order. The sort is stable: stops with
        // equal order numbers stay in the order they are stored in.
        QList<PlannedStop> stops = m_backend->stops;
        std::stable_sort(stops.begin(), stops.end(),
                         [](const auto &a, const auto &b) { return a.sortOrder < b.sortOrder; });
        return routeNames(stops);
    }
    void saveForm(const QString &name)
    {
        auto *form = openedDialog<PlannedStopEditDialog>(m_sheet.get());
        QVERIFY(form);
        // setText replaces the name already in the form, where typing would add to it.
        form->findChild<QLineEdit *>()->setText(name);
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            if (button->text() == u"Зберегти")
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    void chooseStage(TerminalPhase phase)
    {
        tap(u"Етап на терміналі (для планера)"_s);
        auto *chooser = openedDialog<DriverChoiceDialog>(m_sheet.get());
        QVERIFY(chooser);
        // The chooser's button is found by the label of the stage, the same wording the driver
        // reads.
        QTest::mouseClick(chooser->choice(TerminalPhases::label(phase)), Qt::LeftButton);
    }
    // Empty when no notice is visible, so comparing with an empty string proves that the sheet
    // stayed silent.
    [[nodiscard]] QString notice() const
    {
        const SnackBar *bar = m_sheet->findChild<SnackBar *>();
        return bar && bar->isVisible() ? bar->text() : QString();
    }
    // The colour the notice is drawn on, beside its text.
    [[nodiscard]] QRgb noticeGround() const
    {
        auto *bar = m_sheet->findChild<SnackBar *>();
        // Takes a pixel near the left edge at half height, beside the text. Setting the top eight
        // bits makes the colour opaque, so the comparison depends on red, green and blue alone:
        // 0x00A0B0C0 becomes 0xFFA0B0C0.
        return bar->grab().toImage().pixel(4, bar->height() / 2) | 0xFF000000;
    }

private Q_SLOTS:
    // One test object serves all runs, so the records are cleared here. The clock is not set back,
    // which is why the tests work with steps of time and not with fixed moments.
    void init()
    {
        m_routeChanges = 0;
        m_stagesMarked.clear();
        m_stageTakes = 0ms;
    }
    void cleanup()
    {
        // The sheet goes before the backend it works on.
        m_sheet.reset();
        m_backend.reset();
    }

    // The first card cannot go up nor the last down; a move that would put one place twice in a
    // row is refused before anything is sent.
    void moves_data()
    {
        QTest::addColumn<QStringList>("route");
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("warning");
        const QStringList abc{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s};
        QTest::newRow("down") << abc << 0 << u"Вниз"_s
                              << QStringList{u"Bravo"_s, u"Alpha"_s, u"Charlie"_s} << QString();
        QTest::newRow("up") << abc << 2 << u"Вгору"_s
                            << QStringList{u"Alpha"_s, u"Charlie"_s, u"Bravo"_s} << QString();
        // Moving the last card up would give Alpha, Alpha, Bravo. The move is refused, so the
        // expected route is the one the row starts with.
        QTest::newRow("twice in a row")
            << QStringList{u"Alpha"_s, u"Bravo"_s, u"Alpha"_s} << 2 << u"Вгору"_s
            << QStringList{u"Alpha"_s, u"Bravo"_s, u"Alpha"_s}
            << u"⚠️ «Alpha» не можна двічі підряд"_s;
    }
    void moves()
    {
        QFETCH(QStringList, route);
        QFETCH(int, card);
        QFETCH(QString, button);
        QFETCH(QStringList, after);
        QFETCH(QString, warning);
        open(route);
        // The rows all have three stops, so card 2 is the last one.
        QVERIFY(!cardButton(0, u"Вгору"_s)->isEnabled());
        QVERIFY(!cardButton(2, u"Вниз"_s)->isEnabled());

        tapCard(card, button);
        // The move is answered asynchronously, so the model is polled. In the refused row the
        // route matches at once, and the checks of the warning and of the writes carry the proof.
        QTRY_COMPARE(routeNames(m_sheet->model().stops()), after);
        QCOMPARE(storedOrder(), after);
        QCOMPARE(notice(), warning);
        // Either a warning is shown or something is written, never both and never neither.
        QCOMPARE(m_backend->writes.isEmpty(), !warning.isEmpty());
    }

    // Adding the place that is already last is refused, in a warning's colours; a place earlier
    // in the route goes to the end with the next order.
    void addingAStop()
    {
        open({u"Alpha"_s, u"Bravo"_s});
        // Both names are known to the backend, so adding one of them again must not write a
        // location profile first.
        m_backend->savedNames = {u"Alpha"_s, u"Bravo"_s};
        addTyped(u"Bravo"_s);
        QTRY_COMPARE(notice(),
                     u"⚠️ «Bravo» уже остання — не двічі підряд"_s);
        QCOMPARE(noticeGround(), AppTheme::notice(NoticeTone::warning).ground);
        QVERIFY(m_backend->writes.isEmpty());

        addTyped(u"Alpha"_s);
        QTRY_COMPARE(routeNames(m_sheet->model().stops()),
                     (QStringList{u"Alpha"_s, u"Bravo"_s, u"Alpha"_s}));
        // The new stop gets order 3, after the two that are there. The refused attempt has left no
        // entry in the log.
        QCOMPARE(m_backend->writes, QStringList{u"add Alpha 3"_s});
        QCOMPARE(notice(), u"✅ «Alpha» додано в маршрут"_s);
        QCOMPARE(noticeGround(), AppTheme::notice(NoticeTone::success).ground);
        // The opener is told once, for the stop that was added; the refusal before it does not
        // count.
        QCOMPARE(m_routeChanges, 1);
    }

    // The place picker offers the place names, firms and pins read as it opens. A firm picked at
    // a place several share is a stop at that place under the firm's name, and, like any name
    // of a known place, writes no location profile: that would rename the place and its pins.
    // Only a place nobody knows gets its profile first.
    void addingAStopAtAKnownPlace_data()
    {
        // A row fills either the listed or the typed name: the first is tapped in the list, the
        // second confirmed as a new name. An empty firm means that no chooser is expected. The
        // writes must match in content and order, and the number at the end of an add is the
        // stop's place after the one stop already there.
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QString>("locationId");
        QTest::newRow("a firm chosen at the depot")
            << u"Waalhaven Container Depot"_s << QString() << u"Rijnmond Chassis Service"_s
            << QStringList{u"add Rijnmond Chassis Service 2"_s} << u"waalhaven-container-depot"_s;
        QTest::newRow("the depot without a firm")
            << u"Waalhaven Container Depot"_s << QString() << u"Без фірми — лише локація"_s
            << QStringList{u"add Waalhaven Container Depot 2"_s} << u"waalhaven-container-depot"_s;
        // The firm's own name is picked directly from the list: the stop gets the name of the firm
        // and the location id of the depot, with no question in between.
        QTest::newRow("a firm's own name")
            << u"North Sea Reefer Repair"_s << QString() << QString()
            << QStringList{u"add North Sea Reefer Repair 2"_s} << u"waalhaven-container-depot"_s;
        QTest::newRow("a backend name")
            << u"Delta Terminal"_s << QString() << QString()
            << QStringList{u"add Delta Terminal 2"_s} << u"delta-terminal"_s;
        // The profile is written before the stop. No kind is tapped in the picker, and the profile
        // is sent with the kind terminal.
        QTest::newRow("a place nobody knows")
            << QString() << u"Kade Noord"_s << QString()
            << QStringList{u"profile Kade Noord kade-noord terminal"_s, u"add Kade Noord 2"_s}
            << u"kade-noord"_s;
    }
    void addingAStopAtAKnownPlace()
    {
        QFETCH(QString, listed);
        QFETCH(QString, typed);
        QFETCH(QString, firm);
        QFETCH(QStringList, writes);
        QFETCH(QString, locationId);
        open({u"Alpha"_s});
        // Names, firms and gates may be set after the sheet has opened, as they are read when the
        // picker opens; they have to be in place before openPicker.
        m_backend->savedNames = {u"Waalhaven Container Depot"_s, u"Delta Terminal"_s};
        m_backend->firms = {{.firmId = u"f1"_s,
                             .locationId = u"waalhaven-container-depot"_s,
                             .firmName = u"Rijnmond Chassis Service"_s,
                             .popularity = 3},
                            {.firmId = u"f2"_s,
                             .locationId = u"waalhaven-container-depot"_s,
                             .firmName = u"North Sea Reefer Repair"_s}};
        m_backend->gates = {{.gateId = u"waalhaven-container-depot_entry"_s,
                             .name = u"Waalhaven Container Depot"_s,
                             .lat = 51.88,
                             .lng = 4.43,
                             .locationId = u"waalhaven-container-depot"_s}};

        ManualGateDialog *picker = openPicker();
        QVERIFY(picker);
        if (typed.isEmpty()) {
            // The first six characters are enough to narrow the list, "Waalha" for the depot, and
            // the row is then tapped as a driver would.
            typeText(picker->findChild<QLineEdit *>(), listed.left(6));
            auto *list = picker->findChild<DbSuggestList *>();
            QVERIFY(list->names().contains(listed));
            const QList<QListWidgetItem *> rows = list->findItems(listed, Qt::MatchExactly);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(rows.first()).center());
        } else {
            typeText(picker->findChild<QLineEdit *>(), typed);
            QTest::mouseClick(shownButton(picker, u"Підтвердити назву"_s), Qt::LeftButton);
        }
        if (!firm.isEmpty()) {
            // The chooser is opened by the picker and is therefore looked up below it, not
            // directly below the sheet.
            auto *chooser = openedDialog<FirmChooserDialog>(picker);
            QVERIFY(chooser);
            QAbstractButton *choice = shownButton(chooser, firm);
            QVERIFY(choice);
            QTest::mouseClick(choice, Qt::LeftButton);
        }
        QTRY_COMPARE(m_sheet->model().stops().size(), 2);
        QCOMPARE(m_backend->writes, writes);
        QCOMPARE(m_backend->stops.last().locationId, locationId);
    }

    // The form saves a new place unless it is the name of a direct neighbour; clearing the
    // time sends the clear.
    void editingAStop()
    {
        open({u"Alpha"_s, u"Bravo"_s, u"Charlie"_s});
        // Set behind the sheet's back: the model learns of the time with its next reload, which
        // the clock brings about further down.
        m_backend->stops[2].scheduledAt = m_clock.now();
        tapCard(2, u"Редагувати"_s);
        auto *form = openedDialog<PlannedStopEditDialog>(m_sheet.get());
        QVERIFY(form);
        // Bravo is the direct neighbour above the third card, so saving would put it twice in a
        // row and is refused before anything is sent.
        form->findChild<QLineEdit *>()->setText(u"Bravo"_s);
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            if (button->text() == u"Зберегти")
                QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_COMPARE(
            notice(),
            u"⚠️ «Bravo» поруч з такою ж — не двічі підряд"_s);
        QVERIFY(m_backend->writes.isEmpty());

        // The sheet rereads the stored time on its next tick.
        m_clock.advance(PlannedRouteSheetModel::reloadInterval);
        QTRY_VERIFY(m_sheet->model().stops().at(2).scheduledAt.has_value());
        tapCard(2, u"Редагувати"_s);
        // The form of the refused attempt may still exist, so this waits until the form that is
        // found is visible and takes the pointer anew; the old one must not be used any more.
        QTRY_VERIFY((form = m_sheet->findChild<PlannedStopEditDialog *>()) && form->isVisible());
        // Alpha is in the route already, but at the first place and not next to the third, so this
        // name is accepted.
        form->findChild<QLineEdit *>()->setText(u"Alpha"_s);
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            // In this form the button with this sign clears the scheduled time; the form stays
            // open for the save that follows.
            if (button->text() == u"✕")
                QTest::mouseClick(button, Qt::LeftButton);
        }
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            if (button->text() == u"Зберегти")
                QTest::mouseClick(button, Qt::LeftButton);
        }
        // The new name and the cleared time go out in one update. The clearing has a flag of its
        // own in it.
        QTRY_COMPARE(m_backend->updates.size(), 1);
        QCOMPARE(m_backend->updates.first().locationName, u"Alpha"_s);
        QVERIFY(m_backend->updates.first().clearScheduledAt);
        QTRY_COMPARE(routeNames(m_sheet->model().stops()),
                     (QStringList{u"Alpha"_s, u"Bravo"_s, u"Alpha"_s}));
    }

    void removingAStop()
    {
        open({u"Alpha"_s, u"Bravo"_s});
        tapCard(0, u"Прибрати"_s);
        QTRY_COMPARE(routeNames(m_sheet->model().stops()), QStringList{u"Bravo"_s});
        // Removing a stop is sent to the backend as completing it; no other write goes with it.
        QCOMPARE(m_backend->writes, QStringList{u"complete 1"_s});
    }

    // Every 8 s the sheet reads the route again and tells its opener, changed or not; a read
    // that fails keeps the stops shown and says so.
    void reloadsEveryEightSeconds()
    {
        open({u"Alpha"_s});
        m_clock.advance(7s);
        // Opening the sheet has not read from the backend either: it starts with the stops it was
        // given.
        QCOMPARE(m_backend->reads, 0);
        m_clock.advance(1s);
        // The route is unchanged at this point, and the opener is told all the same.
        QTRY_COMPARE(m_routeChanges, 1);
        // Added to the backend alone, so the second card can come from nothing but the reload.
        m_backend->addStop(u"Bravo"_s);
        m_clock.advance(PlannedRouteSheetModel::reloadInterval);
        QTRY_COMPARE(cards().size(), 2);

        m_backend->failReads = true;
        m_clock.advance(PlannedRouteSheetModel::reloadInterval);
        QTRY_COMPARE(
            notice(),
            u"⚠️ Маршрут не оновився — показано останній завантажений"_s);
        // The failed read must not be taken for an empty route.
        QCOMPARE(cards().size(), 2);
    }

    // The sheet closed, and deleted as its opener deletes it, while a change waits for the
    // backend or the opener: the change still goes out, and its answer touches nothing of the
    // sheet (the address sanitizer run sees every read of a freed sheet).
    void closingTheSheetWhileAChangeWaits_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QList<TerminalPhase>>("marked");
        QTest::newRow("move") << u"move"_s << QStringList{u"reorder 2,1"_s}
                              << QList<TerminalPhase>{};
        // The row for the stage expects no backend write, since a stage goes to the opener's
        // callback and is seen in the list of marked stages.
        QTest::newRow("edit") << u"edit"_s << QStringList{u"update 1"_s} << QList<TerminalPhase>{};
        QTest::newRow("stage mark")
            << u"stage"_s << QStringList{} << QList<TerminalPhase>{TerminalPhase::parking};
    }
    void closingTheSheetWhileAChangeWaits()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, sent);
        QFETCH(QList<TerminalPhase>, marked);
        // Opened inside a terminal, because the stage button is not shown otherwise.
        open({u"Alpha"_s, u"Bravo"_s}, true);
        // Writes take 30 s and the stage mark 12 s of virtual time. The clock stands still until
        // the sheet is gone, so either change is surely still waiting when it closes.
        m_backend->delayWrites(m_clock, 30s);
        m_stageTakes = 12s;
        if (change == u"move") {
            tapCard(1, u"Вгору"_s);
        } else if (change == u"edit") {
            tapCard(0, u"Редагувати"_s);
            saveForm(u"Charlie"_s);
        } else {
            chooseStage(TerminalPhase::parking);
        }
        // Makes sure the change has really started; closing earlier would test a sheet with
        // nothing under way.
        QTRY_VERIFY(m_sheet->model().busy());

        tap(u"✕"_s);
        m_sheet.reset();
        // Sixty seconds cover both delays, so the waiting change gets its answer now, after the
        // sheet's deletion. They also span seven reload intervals of 8 s, and a reload still
        // running would show in the count of route changes below.
        m_clock.advance(60s);
        QCoreApplication::processEvents();

        QCOMPARE(m_backend->writes, sent);
        QCOMPARE(m_stagesMarked, marked);
        // The change went out, but the sheet that would have told its opener no longer exists.
        QCOMPARE(m_routeChanges, 0);
    }

    // The stage button shows only inside a terminal; a stage chosen goes to the opener.
    void terminalStage()
    {
        open({u"Alpha"_s});
        // Reads the present sheet each time it is called, so it also serves after the second open.
        // A hidden button and a missing one give the same result.
        const auto stageButton = [this] {
            for (QAbstractButton *button : m_sheet->findChildren<QAbstractButton *>()) {
                if (button->text() == u"Етап на терміналі (для планера)")
                    return button->isVisible();
            }
            return false;
        };
        QVERIFY(!stageButton());

        open({u"Alpha"_s}, true);
        QVERIFY(stageButton());
        tap(u"Етап на терміналі (для планера)"_s);
        auto *chooser = openedDialog<DriverChoiceDialog>(m_sheet.get());
        QVERIFY(chooser);
        QTest::mouseClick(chooser->choice(TerminalPhases::label(TerminalPhase::dock)),
                          Qt::LeftButton);
        QTRY_COMPARE(m_stagesMarked, QList<TerminalPhase>{TerminalPhase::dock});
        // The stage is passed to the opener and leaves the route alone.
        QVERIFY(m_backend->writes.isEmpty());
    }
};

// Creates the application object that widgets need and runs the tests. The moc output follows
// because the class is declared in this source file.
QTEST_MAIN(TestPlannedRouteSheet)
#include "tst_planned_route_sheet.moc"
