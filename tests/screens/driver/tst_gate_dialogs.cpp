/*
 * Asks the manual gate dialog and the gate-point dialog their questions on a harness screen, plays
 * a driver's clicks and keys on them, and checks the texts shown and the answer returned. A test
 * starts the question as a coroutine task, finds the opened dialog by its type while the task is
 * still unfinished, acts on it, and then waits for the task; an empty optional means no answer was
 * given. The suggestion service and the store of custom point types both work on the harness's
 * preferences, so the harness is built first and released last.
 */
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "core/places/gate_loader.h"
#include "core/places/gate_role_labels.h"
#include "core/places/terminal_suggestions_service.h"
#include "screen_harness.h"
#include "screens/chrome/snack_bar.h"
#include "screens/driver_widgets/firm_chooser_dialog.h"
#include "screens/driver_widgets/manual_gate_dialog.h"
#include "screens/driver_widgets/place_gate_point_dialog.h"
#include "screens/places/db_suggest_list.h"
#include "screens/places/location_type_picker.h"
#include "shown_texts.h"
#include "widget_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

using Mode = ManualGateDialogModel::Mode;
using OptionalPick = std::optional<LocationPickResult>;
using OptionalAnswer = std::optional<PlaceGatePointResult>;

namespace {

// Compares the whole text of a label, not a part of it, and looks at labels alone: a caption on a
// button is not found here. isVisible is also false when a parent is hidden, so a label in a
// closed panel does not count as shown.
bool showsText(const QWidget *parent, const QString &text)
{
    for (const QLabel *label : parent->findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisible())
            return true;
    }
    return false;
}

// A failed QVERIFY2 returns from this helper alone: the failure is recorded with the caption as
// its message, and the calling test goes on to its next statement.
void tap(const QWidget *parent, const QString &text)
{
    QAbstractButton *button = shownButton(parent, text);
    QVERIFY2(button, qPrintable(text));
    QTest::mouseClick(button, Qt::LeftButton);
}

// The rows of a list widget are items, not widgets, so the click goes to the viewport at the
// centre of the row's rectangle. Nothing scrolls the list first, so the row has to lie in its
// visible part. Exactly one row must carry the name; a duplicate fails just as a missing one does.
void tapName(const QWidget *parent, const QString &name)
{
    auto *list = parent->findChild<DbSuggestList *>();
    const QList<QListWidgetItem *> rows = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(rows.size() == 1, qPrintable(name));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(rows.first()).center());
}

// A hidden list counts as empty, whatever names it still holds, so the result is what the driver
// can read.
QStringList listedNames(const QWidget *parent)
{
    const auto *list = parent->findChild<DbSuggestList *>();
    return list->isVisible() ? list->names() : QStringList();
}

// The popularity decides the order of the buttons in the firm chooser; the suggestion list shows
// the firms in the order the arguments give them.
LocationFirm gateDialogFirm(const QString &id, const QString &locationId, const QString &name,
                            int popularity)
{
    return {.firmId = id, .locationId = locationId, .firmName = name, .popularity = popularity};
}

// Two firms share ECT Delta; the map and the route each suggest a place.
ManualGateDialogModel::Arguments arrivalAtTheHarbour()
{
    // The route's name is also the recent one, and the map's name is also a known one, so the list
    // has duplicates to merge. The map hint carries a gate suffix after the dash, which the button
    // must drop. The firms are tied to their place by a location id that matches the lower-case,
    // hyphenated form of the known name.
    return {.mode = Mode::in,
            .recentNames = {u"RWG"_s},
            .knownNames = {u"ECT Delta"_s, u"Euromax"_s, u"APM Terminals"_s},
            .firms = {gateDialogFirm(u"f1"_s, u"ect-delta"_s, u"Hapag Lloyd"_s, 3),
                      gateDialogFirm(u"f2"_s, u"ect-delta"_s, u"Maersk Line"_s, 7)},
            .gpsAddress = u"Moezelweg 101, Rotterdam"_s,
            .mapHint = u"Euromax — В'їзд"_s,
            .routeHint = u"RWG"_s};
}

// The roles of the role buttons, gates first.
QStringList gatePointRoles()
{
    // Serves as the list of buttons to look for and as the data rows of the role test, so a role
    // added here is covered by both.
    return {u"entry"_s, u"exit"_s,   u"queue"_s,     u"parking"_s,
            u"dock"_s,  u"office"_s, u"inspection"_s};
}

// The role and the label describe the point as already stored: the dialog shows them joined as
// "dock · Блок 3" and puts the label into its text field. Just the trigger varies, so any
// difference between two tests that use this point comes from the trigger.
GatePointQuestion pointAtTheHarbour(RefinementTrigger trigger)
{
    return {.locationName = u"ECT Delta"_s,
            .trigger = trigger,
            .lat = 51.95,
            .lng = 4.05,
            .currentRole = u"dock"_s,
            .currentLabel = u"Блок 3"_s};
}

} // namespace

// The manual gate dialog and the gate-point dialog driven as a driver drives them: what they
// show, typing and tapping, and the answer each way out gives.
class TestGateDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenHarness> m_harness;
    // Built on the preferences of the harness. Declared after it, so that it is also destroyed
    // before it.
    std::unique_ptr<TerminalSuggestionsService> m_suggestions;

    // The task starts running at once, so the dialog can be looked up while the caller holds the
    // unfinished task. Keep the result in a variable: it is the way to the driver's answer.
    [[nodiscard]] QCoro::Task<OptionalPick> askPlace(ManualGateDialogModel::Arguments arguments)
    {
        return ManualGateDialog::ask(
            m_harness->screen(),
            {.suggestions = *m_suggestions, .places = m_harness->root().places()},
            std::move(arguments));
    }
    // Hands the dialog a store of custom point types over the harness's preferences, so what a
    // driver's answer leaves behind can be read back through rememberedTypes.
    [[nodiscard]] QCoro::Task<OptionalAnswer> askPoint(RefinementTrigger trigger)
    {
        return PlaceGatePointDialog::ask(m_harness->screen(), pointAtTheHarbour(trigger),
                                         CustomPointTypeStore(m_harness->root().preferences()),
                                         m_harness->clock());
    }
    // Looks below the harness screen, which also finds the firm chooser that the manual gate
    // dialog opens on top of itself. Callers check the pointer before using it.
    template<typename Dialog> Dialog *opened() const
    {
        return openedDialog<Dialog>(m_harness->screen());
    }
    // Loads through a store of its own, so a type seen here has really reached the preferences and
    // is not merely held by the dialog.
    [[nodiscard]] QStringList rememberedTypes() const
    {
        return CustomPointTypeStore(m_harness->root().preferences()).load();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so no run works on
    // the harness or the service of the run before. The service comes second because it needs the
    // harness's preferences.
    void init()
    {
        m_harness = std::make_unique<ScreenHarness>();
        QVERIFY(m_harness->show(std::make_unique<QWidget>()));
        m_suggestions
            = std::make_unique<TerminalSuggestionsService>(m_harness->root().preferences());
    }
    void cleanup()
    {
        // The service goes first, while the preferences it was built on still exist.
        m_suggestions.reset();
        m_harness.reset();
    }

    void arrivalShowsItsHintsAndNames()
    {
        auto asked = askPlace(arrivalAtTheHarbour());
        auto *dialog = opened<ManualGateDialog>();
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, u"📥 ПРИБУВ — оберіть локацію"_s));
        QVERIFY(shownButton(dialog, u"✅ Це «RWG» (з маршруту)"_s));
        QVERIFY(shownButton(dialog, u"📍 За картою: Euromax"_s));
        QVERIFY(showsText(dialog, u"📍 Адреса за GPS:"_s));
        QVERIFY(showsText(dialog, u"Moezelweg 101, Rotterdam"_s));
        QVERIFY(showsText(dialog, u"Натисніть один раз — без друку:"_s));
        QVERIFY(showsText(dialog, u"Порожньо = нещодавні; друкуйте = база"_s));
        QCOMPARE(dialog->findChild<QLineEdit *>()->placeholderText(), u"Пошук або нова назва"_s);
        // The route's name, which is also the recent one, comes first, then the map's name, then
        // the two firms, then the known names that are left. The arguments give the first two
        // names twice, yet each is listed once.
        QCOMPARE(listedNames(dialog),
                 (QStringList{u"RWG"_s, u"Euromax"_s, u"Hapag Lloyd"_s, u"Maersk Line"_s,
                              u"ECT Delta"_s, u"APM Terminals"_s}));
        // Nothing has been typed yet, so there is no name to confirm and no new place whose kind
        // could be asked.
        QVERIFY(!shownButton(dialog, u"Підтвердити назву"_s));
        QVERIFY(!dialog->findChild<LocationTypePicker *>()->isVisible());
        tap(dialog, u"Скасувати"_s);
        // waitFor runs an event loop until the task ends, so the answer is compared after the
        // dialog has finished its work. Cancelling gives an empty optional, not a pick with an
        // empty name.
        QCOMPARE(QCoro::waitFor(asked), OptionalPick());
    }

    // The expected location id is the name in lower case with hyphens for spaces, except for the
    // firm: it answers with its own name but with the id of the place it shares. The kind stays at
    // its default in these rows, as no kind is chosen.
    void oneTapPicks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<LocationPickResult>("picked");
        QTest::newRow("the route's name")
            << u"✅ Це «RWG» (з маршруту)"_s << false
            << LocationPickResult{.name = u"RWG"_s, .locationId = u"rwg"_s};
        QTest::newRow("the map's name")
            << u"📍 За картою: Euromax"_s << false
            << LocationPickResult{.name = u"Euromax"_s, .locationId = u"euromax"_s};
        QTest::newRow("a firm's own name")
            << u"Hapag Lloyd"_s << true
            << LocationPickResult{.name = u"Hapag Lloyd"_s, .locationId = u"ect-delta"_s};
        QTest::newRow("a known name")
            << u"APM Terminals"_s << true
            << LocationPickResult{.name = u"APM Terminals"_s, .locationId = u"apm-terminals"_s};
    }
    void oneTapPicks()
    {
        QFETCH(QString, button);
        QFETCH(bool, fromList);
        QFETCH(LocationPickResult, picked);
        auto asked = askPlace(arrivalAtTheHarbour());
        auto *dialog = opened<ManualGateDialog>();
        QVERIFY(dialog);
        // The hints are buttons and the suggestions are list rows, so the two need different ways
        // of tapping.
        if (fromList)
            tapName(dialog, button);
        else
            tap(dialog, button);
        QCOMPARE(QCoro::waitFor(asked), OptionalPick(picked));
        // A firm's own name already settles which firm is meant, and the other names have no firms
        // in the arguments, so the question about the firm must not come up.
        QVERIFY(!m_harness->screen()->findChild<FirmChooserDialog *>());
    }

    // The route hint is still among the arguments, so the missing button is due to the mode and
    // not to missing data. The map's hint stays. Escape ends the question as the cancel button
    // does, with an empty answer.
    void departureNeverOffersTheRoute()
    {
        ManualGateDialogModel::Arguments arguments = arrivalAtTheHarbour();
        arguments.mode = Mode::out;
        auto asked = askPlace(arguments);
        auto *dialog = opened<ManualGateDialog>();
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, u"📤 ВІДБУВ — оберіть локацію"_s));
        QVERIFY(!shownButton(dialog, u"✅ Це «RWG» (з маршруту)"_s));
        QVERIFY(shownButton(dialog, u"📍 За картою: Euromax"_s));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(asked), OptionalPick());
    }

    // The arguments are those of an arrival with another mode, so the title, the heading of the
    // list and the placeholder checked here depend on the mode alone.
    void destinationAmongSeveralFirms()
    {
        ManualGateDialogModel::Arguments arguments = arrivalAtTheHarbour();
        arguments.mode = Mode::destination;
        auto asked = askPlace(arguments);
        auto *dialog = opened<ManualGateDialog>();
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, u"🎯 Куди прямуємо?"_s));
        // The two adjacent literals form one string: the prefix of the first and the suffix of the
        // second apply to the whole.
        QVERIFY(showsText(dialog,
                          u"Кілька фірм на одній локації — оберіть фірму або місце; якщо "
                          "кілька на адресі, запитаємо яку."_s));
        QVERIFY(showsText(dialog, u"Оберіть наступну точку (один дотик):"_s));
        QCOMPARE(dialog->findChild<QLineEdit *>()->placeholderText(),
                 u"Пошук у базі (ELC, Nippon…)"_s);
        tap(dialog, u"Скасувати"_s);
        QCOMPARE(QCoro::waitFor(asked), OptionalPick());
    }

    // An empty answer stands for closing the chooser with Escape. That does not cancel the pick:
    // the place was already chosen, so the result is the same as for the button that takes the
    // place without a firm. A chosen firm replaces the name but keeps the location id of the
    // place.
    void firmChooserAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<LocationPickResult>("picked");
        QTest::newRow("a firm") << u"Hapag Lloyd"_s
                                << LocationPickResult{.name = u"Hapag Lloyd"_s,
                                                      .locationId = u"ect-delta"_s};
        QTest::newRow("the place alone")
            << u"Без фірми — лише локація"_s
            << LocationPickResult{.name = u"ECT Delta"_s, .locationId = u"ect-delta"_s};
        QTest::newRow("closed") << QString()
                                << LocationPickResult{.name = u"ECT Delta"_s,
                                                      .locationId = u"ect-delta"_s};
    }
    void firmChooserAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(LocationPickResult, picked);
        auto asked = askPlace(arrivalAtTheHarbour());
        auto *dialog = opened<ManualGateDialog>();
        QVERIFY(dialog);
        // Two firms carry the id of this place, so the tap does not answer yet but opens the
        // chooser.
        tapName(dialog, u"ECT Delta"_s);
        auto *chooser = opened<FirmChooserDialog>();
        QVERIFY(chooser);
        QVERIFY(showsText(chooser, u"Яка фірма / точка?"_s));
        QVERIFY(showsText(chooser,
                          u"На одній адресі кілька фірм. Оберіть куди їдете (назва як у "
                          "вашій групі — ок)."_s));
        // Collects the caption of each button, shown or not, so the comparison fixes the full set
        // as well as the order: the firm with popularity 7 before the one with 3, and the place
        // without a firm last.
        QStringList firmButtons;
        for (const QAbstractButton *button : chooser->findChildren<QAbstractButton *>())
            firmButtons.append(button->text());
        QCOMPARE(firmButtons,
                 (QStringList{u"Maersk Line"_s, u"Hapag Lloyd"_s, u"Без фірми — лише локація"_s}));
        // The first dialog stays open below the chooser, because its question is not answered yet.
        QVERIFY(dialog->isVisible());
        if (answer.isEmpty())
            QTest::keyClick(chooser, Qt::Key_Escape);
        else
            tap(chooser, answer);
        QCOMPARE(QCoro::waitFor(asked), OptionalPick(picked));
    }

    // The screen can go away while two dialogs wait on it. The question must then end with an
    // empty answer; a coroutine left suspended would keep waitFor from returning.
    void pickEndsWhenItsScreenGoesWhileTheFirmIsAsked()
    {
        // A screen of its own, below the harness screen, can be deleted here without taking the
        // harness's screen with it.
        auto *screen = new QWidget(m_harness->screen());
        auto asked = ManualGateDialog::ask(
            screen, {.suggestions = *m_suggestions, .places = m_harness->root().places()},
            arrivalAtTheHarbour());
        auto *dialog = openedDialog<ManualGateDialog>(screen);
        QVERIFY(dialog);
        tapName(dialog, u"ECT Delta"_s);
        QVERIFY(openedDialog<FirmChooserDialog>(screen));
        // Deletes the screen directly instead of closing the dialogs, so neither of them receives
        // an answer from the driver first.
        delete screen;
        QCOMPARE(QCoro::waitFor(asked), OptionalPick());
    }

    // The typed name matches nothing in the arguments. The hints for a single tap and the address
    // therefore give way to the search result, the offer to save the name and the choice of kinds.
    void typingANewNameAsksItsKind()
    {
        auto asked = askPlace(arrivalAtTheHarbour());
        auto *dialog = opened<ManualGateDialog>();
        QVERIFY(dialog);
        auto *search = dialog->findChild<QLineEdit *>();
        typeText(search, u"Shell Botlek"_s);
        QVERIFY(!shownButton(dialog, u"✅ Це «RWG» (з маршруту)"_s));
        QVERIFY(!showsText(dialog, u"📍 Адреса за GPS:"_s));
        QVERIFY(showsText(dialog, u"Підказки з глобальної бази терміналів"_s));
        QVERIFY(showsText(dialog, u"Нічого не знайдено — можна зберегти нову назву нижче"_s));
        QVERIFY(showsText(dialog, u"Тип(и) нової локації (можна кілька):"_s));
        auto *types = dialog->findChild<LocationTypePicker *>();
        QVERIFY(types->isVisible());
        // Each chip shows whole above the row's scroll bar.
        QApplication::processEvents();
        // The chip's position is mapped into the viewport, the part of the scroll area that the
        // scroll bar does not cover.
        const QWidget *row = types->findChild<QScrollArea *>()->viewport();
        for (const LocationType type : LocationTypes::offeredOrder) {
            const QPushButton *chip = types->chip(type);
            // Tests the vertical extent alone, so a chip beyond the left or right edge passes.
            // QRect::bottom is top plus height minus one: a chip 30 high at top 0 ends at 29 and
            // just fits a row of 30. The size hint is checked too, since a squashed chip would fit
            // the row but cut its caption.
            const QRect shown(chip->mapTo(row, QPoint(0, 0)), chip->size());
            QVERIFY2(shown.top() >= 0 && shown.bottom() < row->height()
                         && chip->height() >= chip->sizeHint().height(),
                     qPrintable(chip->text()));
        }
        // Two kinds are chosen but the answer carries one, fuel, which was tapped first.
        QTest::mouseClick(types->chip(LocationType::fuel), Qt::LeftButton);
        QTest::mouseClick(types->chip(LocationType::terminal), Qt::LeftButton);
        tap(dialog, u"Підтвердити назву"_s);
        QCOMPARE(QCoro::waitFor(asked),
                 OptionalPick(LocationPickResult{.name = u"Shell Botlek"_s,
                                                 .type = LocationType::fuel,
                                                 .locationId = u"shell-botlek"_s}));
    }

    // The search ignores letter case, so the lower-case text finds the known name. The answer
    // keeps the spelling as typed, while the location id is that of the known place.
    void typingAKnownNameFiltersTheList()
    {
        auto asked = askPlace(arrivalAtTheHarbour());
        auto *dialog = opened<ManualGateDialog>();
        QVERIFY(dialog);
        typeText(dialog->findChild<QLineEdit *>(), u"euromax"_s);
        QVERIFY(showsText(dialog, u"З бази (за вашим текстом):"_s));
        QCOMPARE(listedNames(dialog), QStringList{u"Euromax"_s});
        // A known name in other letter case is no new place.
        QVERIFY(!dialog->findChild<LocationTypePicker *>()->isVisible());
        tap(dialog, u"Підтвердити назву"_s);
        QCOMPARE(
            QCoro::waitFor(asked),
            OptionalPick(LocationPickResult{.name = u"euromax"_s, .locationId = u"euromax"_s}));
    }

    // Three inputs that are no usable place name: nothing at all, a bare generic word and a
    // vehicle plate. Each must be refused without ending the question.
    void confirmingNothingOrAWeakNameKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("an emptied field") << QString();
        QTest::newRow("a generic base") << u"База"_s;
        QTest::newRow("a plate") << u"AB 12 CD"_s;
    }
    void confirmingNothingOrAWeakNameKeepsTheDialogOpen()
    {
        QFETCH(QString, typed);
        auto asked = askPlace(arrivalAtTheHarbour());
        auto *dialog = opened<ManualGateDialog>();
        QVERIFY(dialog);
        auto *search = dialog->findChild<QLineEdit *>();
        // The confirm button is not there before something is typed, so a first text brings it up.
        // Clearing the field afterwards gives the empty row a field that has been edited, and the
        // other rows a fresh start.
        typeText(search, u"RW"_s);
        search->clear();
        typeText(search, typed);
        tap(dialog, u"Підтвердити назву"_s);
        // Gives an answer or a closing that was merely queued the chance to happen; without this
        // the two checks below could pass too early.
        QCoreApplication::processEvents();
        QVERIFY(dialog->isVisible());
        QVERIFY(!asked.isReady());
        tap(dialog, u"Скасувати"_s);
        QCOMPARE(QCoro::waitFor(asked), OptionalPick());
    }

    // With no names, firms or hints the list stays hidden or empty and a text tells the driver
    // what to do instead. The heading of the address is left out along with the address.
    void emptyDatabaseSaysSo()
    {
        auto asked = askPlace({.mode = Mode::in});
        auto *dialog = opened<ManualGateDialog>();
        QVERIFY(dialog);
        QVERIFY(listedNames(dialog).isEmpty());
        QVERIFY(showsText(dialog,
                          u"База локацій порожня на цьому пристрої — наберіть назву (напр. "
                          "RWG) або додайте точку на карті ПК"_s));
        QVERIFY(!showsText(dialog, u"📍 Адреса за GPS:"_s));
        tap(dialog, u"Скасувати"_s);
        QCOMPARE(QCoro::waitFor(asked), OptionalPick());
    }

    // The stored role is shown as its raw key, joined to the label by a dot, and the coordinates
    // have five decimals, so 51.95 reads 51.95000.
    void gatePointShowsThePointAsKnown()
    {
        auto asked = askPoint(RefinementTrigger::communityAsk);
        auto *dialog = opened<PlaceGatePointDialog>();
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, u"📍 Що це за точка?"_s));
        QVERIFY(showsText(dialog, u"ECT Delta"_s));
        QVERIFY(showsText(dialog, u"Зараз у базі: dock · Блок 3"_s));
        QVERIFY(showsText(dialog, u"GPS: 51.95000, 4.05000"_s));
        QVERIFY(showsText(dialog, u"Підтвердіть точку або оберіть правильний тип."_s));
        QVERIFY(showsText(dialog, u"ВОРОТА (авто ПРИБУВ / ВІДБУВ)"_s));
        QVERIFY(showsText(dialog, u"МАЯКИ всередині двору (НЕ ворота)"_s));
        QVERIFY(shownButton(dialog, u"✅ Підтвердити — точка правильна"_s));
        // The captions come from the same table of labels, so this proves that a button exists for
        // each role, not how it is worded.
        for (const QString &role : gatePointRoles())
            QVERIFY2(shownButton(dialog, GateRoleLabels::title(role)), qPrintable(role));
        tap(dialog, u"Пізніше"_s);
        QCOMPARE(QCoro::waitFor(asked), OptionalAnswer());
    }

    // In English the gate-point dialog shows no Ukrainian word, whatever asked it, with its
    // renaming and own-beacon panels open and the warning of a beacon without a name.
    void gatePointReadsInEnglish_data()
    {
        QTest::addColumn<RefinementTrigger>("trigger");
        QTest::newRow("first visit") << RefinementTrigger::firstVisit;
        QTest::newRow("monthly") << RefinementTrigger::monthly;
        QTest::newRow("100th crossing") << RefinementTrigger::crossing100;
        QTest::newRow("asked by others") << RefinementTrigger::communityAsk;
        QTest::newRow("by hand") << RefinementTrigger::manual;
    }
    void gatePointReadsInEnglish()
    {
        QFETCH(RefinementTrigger, trigger);
        Translation &translation = m_harness->root().translation();
        // The language has to be set and its pack loaded before the dialog is asked; the captions
        // looked up through S::u below rely on it as well.
        QVERIFY(translation.locale().setLocale(u"en"_s));
        translation.packs().ensureLoaded(u"en"_s);
        // The label of the shared question is itself Cyrillic and would be reported as an
        // untranslated text, so an English one takes its place.
        GatePointQuestion question = pointAtTheHarbour(trigger);
        question.currentLabel = u"Block 3"_s;
        auto asked = PlaceGatePointDialog::ask(
            m_harness->screen(), question, CustomPointTypeStore(m_harness->root().preferences()),
            m_harness->clock());
        auto *dialog = opened<PlaceGatePointDialog>();
        QVERIFY(dialog);
        // The findings of all states are gathered and compared once at the end, so a failure
        // reports what was found in each of them.
        QStringList ukrainian = cyrillicTexts(shownTexts(dialog));
        // Not each trigger offers renaming: a first visit does not. The panel is opened where its
        // button is shown.
        if (QAbstractButton *rename
            = shownButton(dialog, S::u(u"✏️ Перейменувати локацію"_s))) {
            QTest::mouseClick(rename, Qt::LeftButton);
            ukrainian << cyrillicTexts(shownTexts(dialog));
        }
        tap(dialog, S::u(u"➕ Свій маяк… (стоп, модуль, блок)"_s));
        tap(dialog, S::u(u"📍 Поставити свій маяк — тут"_s));
        // Placing the beacon without a name raised the warning. Its text is read straight from the
        // snack bar and added to the texts of the open panel.
        ukrainian << cyrillicTexts(shownTexts(dialog))
                  << cyrillicTexts({dialog->findChild<SnackBar *>()->text()});
        QCOMPARE(ukrainian, QStringList());
        tap(dialog, S::u(u"Пізніше"_s));
        QCOMPARE(QCoro::waitFor(asked), OptionalAnswer());
    }

    void roleButtonsAnswerWithTheLabel_data()
    {
        QTest::addColumn<QString>("role");
        for (const QString &role : gatePointRoles())
            QTest::newRow(qPrintable(role)) << role;
    }
    // The label field starts with the stored label. The replacement is typed with a space on both
    // sides and comes back trimmed; the third value, the new name of the place, stays empty
    // because nothing was renamed.
    void roleButtonsAnswerWithTheLabel()
    {
        QFETCH(QString, role);
        auto asked = askPoint(RefinementTrigger::firstVisit);
        auto *dialog = opened<PlaceGatePointDialog>();
        QVERIFY(dialog);
        auto *label = dialog->findChild<QLineEdit *>();
        QCOMPARE(label->text(), u"Блок 3"_s);
        label->clear();
        typeText(label, u" ваги "_s);
        tap(dialog, GateRoleLabels::title(role));
        QCOMPARE(QCoro::waitFor(asked), OptionalAnswer({role, u"ваги"_s, {}}));
    }

    // The point has a stored role and label here too, so it is the trigger that removes both
    // buttons and changes the title.
    void firstVisitOffersNoConfirmationOrRename()
    {
        auto asked = askPoint(RefinementTrigger::firstVisit);
        auto *dialog = opened<PlaceGatePointDialog>();
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, u"📍 Перший раз тут — поставити точку?"_s));
        QVERIFY(!shownButton(dialog, u"✅ Підтвердити — точка правильна"_s));
        QVERIFY(!shownButton(dialog, u"✏️ Перейменувати локацію"_s));
        tap(dialog, u"Пізніше"_s);
        QCOMPARE(QCoro::waitFor(asked), OptionalAnswer());
    }

    // Hiding the rename panel does not discard what was typed in it: the confirmation still
    // carries the new name.
    void renameTypedAndHiddenGoesWithTheConfirmation()
    {
        auto asked = askPoint(RefinementTrigger::monthly);
        auto *dialog = opened<PlaceGatePointDialog>();
        QVERIFY(dialog);
        QVERIFY(!showsText(dialog, u"Правильна назва локації"_s));
        tap(dialog, u"✏️ Перейменувати локацію"_s);
        QVERIFY(showsText(dialog, u"Правильна назва локації"_s));
        QVERIFY(showsText(dialog,
                          u"Після зміни назви натисніть «Підтвердити» або оберіть тип нижче."_s));
        // The dialog has several text fields, so the right one is found by its placeholder instead
        // of by its position among the children.
        const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
        const auto renameField = std::ranges::find(fields, u"напр. Nippon Express Maasvlakte"_s,
                                                   &QLineEdit::placeholderText);
        QVERIFY(renameField != fields.cend());
        QLineEdit *rename = *renameField;
        QCOMPARE(rename->text(), u"ECT Delta"_s);
        // The field already holds the current name and the typing goes on at its end, so the
        // answer is that name followed by " Terminal".
        typeText(rename, u" Terminal"_s);
        tap(dialog, u"Сховати перейменування"_s);
        QVERIFY(!rename->isVisible());
        tap(dialog, u"✅ Підтвердити — точка правильна"_s);
        QCOMPARE(QCoro::waitFor(asked),
                 OptionalAnswer({u"confirm_ok"_s, u"Блок 3"_s, u"ECT Delta Terminal"_s}));
    }

    // Two buttons with nearly the same caption must give the same answer. The label is empty in it
    // although the field held one, and nothing is added to the remembered types.
    void nothingHereFromEitherButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("in the column") << u"🚫 Тут нічого немає (хибна точка)"_s;
        QTest::newRow("among the actions") << u"🚫 Тут нічого немає"_s;
    }
    void nothingHereFromEitherButton()
    {
        QFETCH(QString, button);
        auto asked = askPoint(RefinementTrigger::crossing100);
        auto *dialog = opened<PlaceGatePointDialog>();
        QVERIFY(dialog);
        tap(dialog, button);
        QCOMPARE(QCoro::waitFor(asked), OptionalAnswer({u"nothing_here"_s, {}, {}}));
        QVERIFY(rememberedTypes().isEmpty());
    }

    // A beacon name of one letter is refused with a warning and leaves the question open; two
    // letters are enough. The accepted name is joined to the point's label, and the joined text is
    // both the answer and the type that is remembered.
    void customBeaconWarnsThenPlaces()
    {
        auto asked = askPoint(RefinementTrigger::manual);
        auto *dialog = opened<PlaceGatePointDialog>();
        QVERIFY(dialog);
        QVERIFY(!showsText(dialog, u"Назва маяка *"_s));
        tap(dialog, u"➕ Свій маяк… (стоп, модуль, блок)"_s);
        QVERIFY(showsText(dialog, GateRoleLabels::hint(u"custom"_s)));
        QVERIFY(shownButton(dialog, u"Сховати свій орієнтир"_s));
        // The beacon's field takes the focus as it shows.
        auto *beacon = qobject_cast<QLineEdit *>(dialog->focusWidget());
        QVERIFY(beacon);
        QCOMPARE(beacon->placeholderText(), u"напр. рампа 7, ваги, модуль B"_s);

        typeText(beacon, u"В"_s);
        tap(dialog, u"📍 Поставити свій маяк — тут"_s);
        auto *warning = dialog->findChild<SnackBar *>();
        QVERIFY(warning->isVisible());
        QCOMPARE(warning->text(), u"Введіть свій тип точки"_s);
        QVERIFY(dialog->isVisible());
        QVERIFY(!asked.isReady());

        // The refused letter is still in the field, so this second one makes "Ва", which becomes
        // "Ва · Блок 3" in the answer.
        typeText(beacon, u"а"_s);
        tap(dialog, u"📍 Поставити свій маяк — тут"_s);
        QCOMPARE(QCoro::waitFor(asked), OptionalAnswer({u"custom"_s, u"Ва · Блок 3"_s, {}}));
        QCOMPARE(rememberedTypes(), QStringList{u"Ва · Блок 3"_s});
    }

    void quickChoiceAnswersAtOnce()
    {
        // Has to be stored before the dialog is asked, so that it can be offered as a choice.
        CustomPointTypeStore(m_harness->root().preferences()).remember(u"Ваги"_s);
        auto asked = askPoint(RefinementTrigger::monthly);
        auto *dialog = opened<PlaceGatePointDialog>();
        QVERIFY(dialog);
        tap(dialog, u"➕ Свій маяк… (стоп, модуль, блок)"_s);
        QVERIFY(showsText(dialog, u"Ваші типи (швидкий вибір):"_s));
        tap(dialog, u"Ваги"_s);
        // A remembered type is used as it stands: the point's label is not appended, unlike for a
        // beacon name typed by hand.
        QCOMPARE(QCoro::waitFor(asked), OptionalAnswer({u"custom"_s, u"Ваги"_s, {}}));
    }

    // The heading of the quick choices would stand above nothing, so it is left out when no type
    // is remembered.
    void noQuickChoicesWithoutRememberedTypes()
    {
        auto asked = askPoint(RefinementTrigger::monthly);
        auto *dialog = opened<PlaceGatePointDialog>();
        QVERIFY(dialog);
        tap(dialog, u"➕ Свій маяк… (стоп, модуль, блок)"_s);
        QVERIFY(!showsText(dialog, u"Ваші типи (швидкий вибір):"_s));
        tap(dialog, u"Пізніше"_s);
        QCOMPARE(QCoro::waitFor(asked), OptionalAnswer());
    }
};

// Runs the private slots of the class. The class is declared in a source file, so the code moc
// generates for it has to be included after it.
QTEST_MAIN(TestGateDialogs)
#include "tst_gate_dialogs.moc"
