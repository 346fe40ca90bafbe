/*
 * Drives the place widgets with simulated clicks and keys and checks what a user would see, what
 * signals report and what leaves the program. A ScreenHarness holds the window, while a
 * ScriptedHttpServer records the requests of the alias question and a RecordingUrlLauncher records
 * the links of the navigation sheet. Dialogs and sheets are opened as coroutines: a test keeps the
 * returned task, finds the open dialog, presses a button and then waits for the task to get the
 * answer. Checks that something did not happen come after that wait, so that late effects are not
 * missed.
 */
#include "core/place_services/location_alias_cloud_sync.h"
#include "core/place_services/navigation_launcher.h"
#include "core/places/location_alias_registry.h"
#include "network_settled.h"
#include "recording_url_launcher.h"
#include "screen_harness.h"
#include "screens/places/db_suggest_list.h"
#include "screens/places/location_alias_merge_dialog.h"
#include "screens/places/location_name_typeahead_field.h"
#include "screens/places/location_type_picker.h"
#include "screens/places/navigation_picker_sheet.h"
#include "scripted_http_server.h"
#include "services/queued/queued_data_sender.h"
#include "widget_input.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A window holding the widget under test, as a screen holds it.
std::unique_ptr<QWidget> hostOf(QWidget *content)
{
    // The layout is a child of the host and addWidget makes the content one too, so the returned
    // pointer owns the whole tree. The stretch takes the spare height, which leaves the content at
    // its own size at the top.
    auto host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(host.get());
    layout->addWidget(content);
    layout->addStretch();
    host->resize(480, 640);
    return host;
}

// Returns void because QVERIFY2 leaves the function with a bare return. A missing button therefore
// marks the test as failed and ends this helper, while the calling test goes on to its next line.
void click(QWidget *parent, const QString &name)
{
    auto *button = parent->findChild<QPushButton *>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// An empty result stands for three cases alike: no list exists, the list is hidden, or it is shown
// with no names. Tests use it to ask what the user can read, not what the list holds.
QStringList listedNames(const QWidget *parent)
{
    const auto *list = parent->findChild<DbSuggestList *>();
    return list && list->isVisible() ? list->names() : QStringList();
}

// A screen with what the navigation sheet uses: the links it opens are recorded, its notices
// kept.
struct NavigationScreen
{
    ScreenHarness harness;
    // Must be declared before navigation, which is initialised from it; members are built in the
    // order of declaration.
    RecordingUrlLauncher launcher;
    NavigationLauncher navigation{launcher, u"https://osmand.net"_s, u"https://www.google.com"_s};
    QStringList notices;
    // Captures this, so a NavigationScreen has to stay where it was built: a copied or moved
    // notice would still append to the first object's list.
    const NavigationPickerSheet::NoticeSink notice
        = [this](const QString &text) { notices.append(text); };

    [[nodiscard]] bool show() { return harness.show(std::make_unique<QWidget>()); }
    // QCoro tasks start running when called, so the sheet can be looked up straight after this
    // returns. Keep the task and wait for it after pressing a button; that wait marks the end of
    // the sheet's work.
    [[nodiscard]] QCoro::Task<> openSheet(const NavigationTarget &target)
    {
        return NavigationPickerSheet::show(harness.screen(), navigation, target, notice);
    }
    [[nodiscard]] NavigationPickerSheet *sheet() const
    {
        return openedDialog<NavigationPickerSheet>(harness.screen());
    }
};

} // namespace

// The place widgets driven as a user drives them: the alias question, the name field with its
// suggestions, the type chips and the navigation sheet.
class TestPlaceWidgets : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> m_server;

    // Reads the address of the current server, so it is valid only after init() has made one for
    // the running test.
    [[nodiscard]] TestRoot backendRoot() const
    {
        return TestRoot{.backend = m_server->baseUrl(), .anonKey = u"anon-key"_s};
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. A new server means an empty
    // request record, so counts such as "2 requests" or "none" belong to one row alone. The
    // default reply lets uploads succeed without scripting them.
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        m_server->setDefaultReply(ScriptedReply::json(201, ""));
    }

    // Three spellings go in and two names come out: " Delta Noord " is trimmed, "delta noord" is
    // dropped as the same name in another case, and " ECT Delta " is trimmed and kept.
    void mergeQuestionAnsweredOnePlaceMergesAndShares()
    {
        ScreenHarness harness(backendRoot());
        QVERIFY(harness.show(std::make_unique<QWidget>()));
        AppRoot &root = harness.root();
        LocationAliasCloudSync sync(root.dataSender(), root.locationAliases(), root.clock());
        auto asked = LocationAliasMergeDialog::ask(harness.screen(), sync, u" Delta Noord "_s,
                                                   {u"delta noord"_s, u" ECT Delta "_s});
        auto *dialog = openedDialog<LocationAliasMergeDialog>(harness.screen());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Одна локація?"_s);
        QStringList shownNames;
        for (const QLabel *label : dialog->findChildren<QLabel *>(u"placeName"_s))
            shownNames.append(label->text());
        QCOMPARE(shownNames, (QStringList{u"Delta Noord"_s, u"ECT Delta"_s}));

        click(dialog, u"samePlaceButton"_s);
        // waitFor runs the event loop until the coroutine ends. True stands for "one place".
        QCOMPARE(QCoro::waitFor(asked), std::optional<bool>(true));
        // The registry is asked with "delta-noord", a spelling the dialog was not given, so this
        // also checks that case and a hyphen in place of the space do not matter.
        QVERIFY(root.locationAliases().samePlace(u"ECT Delta", u"delta-noord"));
        // Sharing goes on after the answer is returned, hence the wait for the requests before
        // looking at the first one.
        QVERIFY(m_server->waitForRequests(2));
        QCOMPARE(m_server->requests().first().path(), u"/rest/v1/location_aliases"_s);
    }

    // The optional keeps two outcomes apart: false is a decision that the places differ, while an
    // empty value means the user closed the dialog without deciding.
    void mergeQuestionOtherAnswers_data()
    {
        QTest::addColumn<bool>("differentPlaces");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::newRow("different places") << true << std::optional<bool>(false);
        QTest::newRow("closed without an answer") << false << std::optional<bool>();
    }
    void mergeQuestionOtherAnswers()
    {
        QFETCH(bool, differentPlaces);
        QFETCH(std::optional<bool>, answer);
        ScreenHarness harness(backendRoot());
        QVERIFY(harness.show(std::make_unique<QWidget>()));
        AppRoot &root = harness.root();
        LocationAliasCloudSync sync(root.dataSender(), root.locationAliases(), root.clock());
        auto asked
            = LocationAliasMergeDialog::ask(harness.screen(), sync, u"RWG"_s, {u"RWG Terminal"_s});
        auto *dialog = openedDialog<LocationAliasMergeDialog>(harness.screen());
        QVERIFY(dialog);
        if (differentPlaces)
            click(dialog, u"differentPlacesButton"_s);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(asked), answer);
        // Neither answer may leave a trace: no link between the names in the registry, nothing
        // stored under the alias keys, and no request.
        QVERIFY(!root.locationAliases().samePlace(u"RWG", u"RWG Terminal"));
        QVERIFY(root.preferences().keys(u"location_alias"_s).isEmpty());
        // Let pending traffic finish first. An empty request list checked at once could just mean
        // that a request had not arrived yet.
        QVERIFY(networkSettles(root));
        QVERIFY(m_server->requests().isEmpty());
    }

    // Trimmed and compared without case, " rwg " equals "RWG", and the other entry is blank. No
    // second name is left to ask about, so the task ends with an empty answer and no dialog is
    // made.
    void noMergeQuestionWithoutAnotherName()
    {
        ScreenHarness harness(backendRoot());
        QVERIFY(harness.show(std::make_unique<QWidget>()));
        AppRoot &root = harness.root();
        LocationAliasCloudSync sync(root.dataSender(), root.locationAliases(), root.clock());
        auto asked
            = LocationAliasMergeDialog::ask(harness.screen(), sync, u"RWG"_s, {u" rwg "_s, u""_s});
        QCOMPARE(QCoro::waitFor(asked), std::optional<bool>());
        QVERIFY(!harness.screen()->findChild<LocationAliasMergeDialog *>());
    }

    void mergeQuestionEndsWhenItsScreenGoes()
    {
        ScreenHarness harness(backendRoot());
        QVERIFY(harness.show(std::make_unique<QWidget>()));
        AppRoot &root = harness.root();
        LocationAliasCloudSync sync(root.dataSender(), root.locationAliases(), root.clock());
        // A child of the harness screen, so that it can be deleted while the question is open
        // without taking the harness down. Deleting a child removes it from its parent, so the
        // harness will not delete it again.
        auto *screen = new QWidget(harness.screen());
        auto asked = LocationAliasMergeDialog::ask(screen, sync, u"RWG"_s, {u"RWG Terminal"_s});
        QVERIFY(openedDialog<LocationAliasMergeDialog>(screen));
        // Destroys the screen under a suspended coroutine. The task must still finish, with an
        // empty answer, or whoever awaits it would hang.
        delete screen;
        QCOMPARE(QCoro::waitFor(asked), std::optional<bool>());
    }

    void suggestionsShowOnlyWhileTheFieldHasTheFocus()
    {
        ScreenHarness harness;
        auto *field = new LocationNameTypeaheadField({.label = u"Локація"_s, .showHelper = true});
        // The expected order follows from these two lists: the second goes first (RWG, euromax),
        // then the first adds what is new. "Euromax" is dropped as a repeat of "euromax", whose
        // spelling stays because it came first, and "Gate 3" is filtered out, leaving RWG,
        // euromax, ECT Delta.
        field->setNameLists({u"Euromax"_s, u"ECT Delta"_s, u"Gate 3"_s}, {u"RWG"_s, u"euromax"_s});
        QVERIFY(harness.show(hostOf(field)));
        QCOMPARE(field->lineEdit()->placeholderText(), u"ELC3, Nippon, RWG…"_s);
        QVERIFY(field->findChild<QLabel *>(u"usageLine"_s));
        // A widget gets keyboard focus only in an active window; without this wait the hasFocus()
        // checks below would depend on the window system.
        harness.screen()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(harness.screen()));
        // Activating the window may hand the focus to the line edit, so it is dropped here to
        // start from the unfocused state. The options are already worked out then, but the list is
        // not shown.
        field->lineEdit()->clearFocus();
        QCOMPARE(field->options(), (QStringList{u"RWG"_s, u"euromax"_s, u"ECT Delta"_s}));
        QVERIFY(listedNames(field).isEmpty());

        QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        QCOMPARE(listedNames(field), (QStringList{u"RWG"_s, u"euromax"_s, u"ECT Delta"_s}));

        // Created after the click so that it counts typing alone: three keys give three signals,
        // the last carrying the full text "DEL". That text is found inside "ECT Delta" whatever
        // the case, and in neither of the other two names.
        QSignalSpy changed(field, &LocationNameTypeaheadField::changed);
        QTest::keyClicks(field->lineEdit(), u"DEL"_s);
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.last().first().toString(), u"DEL"_s);
        QCOMPARE(listedNames(field), QStringList{u"ECT Delta"_s});

        QSignalSpy picked(field, &LocationNameTypeaheadField::picked);
        auto *list = field->findChild<DbSuggestList *>();
        // An item view receives mouse events on its viewport, and visualItemRect() gives its
        // rectangle in viewport coordinates, so the click must go there and not to the list
        // itself.
        const QRect row = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(field->text(), u"ECT Delta"_s);
        QCOMPARE(field->lineEdit()->cursorPosition(), field->text().size());
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().toString(), u"ECT Delta"_s);
        // Picking gives up the focus, and with it the list goes away by the same rule that hid it
        // at the start.
        QVERIFY(!field->lineEdit()->hasFocus());
        QVERIFY(listedNames(field).isEmpty());
    }

    // The first row loses the role after the dash, so "Maasvlakte — Виїзд" becomes "Maasvlakte".
    // The second is a generic depot name, which keeps both its words and loses just the outer
    // spaces.
    void pickedNameTakesItsCleanFormUnlessItIsAGenericDepot_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("inField");
        QTest::newRow("role tail") << u"Maasvlakte — Виїзд"_s << u"Maasvlakte"_s;
        QTest::newRow("generic depot") << u" База Південна "_s << u"База Південна"_s;
    }
    void pickedNameTakesItsCleanFormUnlessItIsAGenericDepot()
    {
        QFETCH(QString, option);
        QFETCH(QString, inField);
        ScreenHarness harness;
        auto *field = new LocationNameTypeaheadField({.label = u"Локація"_s});
        QVERIFY(harness.show(hostOf(field)));
        harness.screen()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(harness.screen()));
        // The field needs the focus before the list is filled by hand, because the list is meant
        // to be open only while the field has it.
        field->lineEdit()->setFocus();
        QSignalSpy picked(field, &LocationNameTypeaheadField::picked);
        auto *list = field->findChild<DbSuggestList *>();
        // The list as the field would show it for a name the filters let through.
        list->setNames({option});
        list->show();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(field->text(), inField);
        // The signal must carry the same cleaned text as the field, not the raw option, or
        // listeners would store a name the user does not see.
        QCOMPARE(picked.first().first().toString(), inField);
    }

    void submittedTextIsPickedTrimmed()
    {
        ScreenHarness harness;
        // Sets a hint and leaves showHelper out, the reverse of the focus test: the hint replaces
        // the default placeholder and no usage line is made.
        auto *field = new LocationNameTypeaheadField({.label = u"Локація"_s, .hint = u"Куди?"_s});
        QVERIFY(harness.show(hostOf(field)));
        QCOMPARE(field->lineEdit()->placeholderText(), u"Куди?"_s);
        QVERIFY(!field->findChild<QLabel *>(u"usageLine"_s));
        QSignalSpy picked(field, &LocationNameTypeaheadField::picked);
        // Key events are sent straight to the line edit, so this test does not have to activate
        // the window. Return then reports the text without its outer spaces.
        QTest::keyClicks(field->lineEdit(), u"  Waalhaven  "_s);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().toString(), u"Waalhaven"_s);
    }

    // The limit holds in both states: with no text the 30 names are cut to 20, and "quay", which
    // matches all 30 regardless of case, is cut to 20 as well. The given order is kept, so the
    // last one is "Quay 20". The options need no visible window.
    void atMostTwentyOptions()
    {
        LocationNameTypeaheadField field({.label = u"Локація"_s});
        QStringList many;
        for (int i = 1; i <= 30; ++i)
            many.append(u"Quay "_s + QString::number(i));
        field.setNameLists(many, {});
        QCOMPARE(field.options().size(), 20);
        field.setText(u"quay"_s);
        QCOMPARE(field.options().size(), 20);
        QCOMPARE(field.options().last(), u"Quay 20"_s);
    }

    // The constructor argument is the greatest height. Two rows stay below 180, forty rows stop at
    // exactly 180, and an empty list hides the widget.
    void suggestionListTakesTheHeightOfItsRows()
    {
        ScreenHarness harness;
        auto *list = new DbSuggestList(180);
        QVERIFY(harness.show(hostOf(list)));
        // The host is already shown here, so the list is hidden by its own choice until it gets
        // names.
        QVERIFY(!list->isVisible());
        list->setNames({u"RWG"_s, u"Euromax"_s});
        QVERIFY(list->isVisible());
        QVERIFY(list->font().bold());
        const int twoRows = list->height();
        QVERIFY(twoRows < 180);
        QStringList many;
        for (int i = 0; i < 40; ++i)
            many.append(u"Place "_s + QString::number(i));
        list->setNames(many);
        QCOMPARE(list->height(), 180);
        QSignalSpy tapped(list, &DbSuggestList::tapped);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        // The names count from 0, so item 1, the second row, is "Place 1".
        QCOMPARE(tapped.first().first().toString(), u"Place 1"_s);
        list->setNames({});
        QVERIFY(!list->isVisible());
    }

    // Several chips can be chosen, but one type is reported. Parking gives parking; adding fuel
    // still gives parking, the first chosen; adding terminal gives terminal, which outranks the
    // order. Each click reports once, even when the type stays the same, and terminal does not
    // uncheck fuel.
    void typeChipsReportTheTerminalElseTheFirstChosen()
    {
        ScreenHarness harness;
        auto *picker = new LocationTypePicker(LocationType::parking, {}, false);
        QVERIFY(harness.show(hostOf(picker)));
        QSignalSpy reported(picker, &LocationTypePicker::typeChanged);
        QTest::mouseClick(picker->chip(LocationType::parking), Qt::LeftButton);
        QVERIFY(picker->chip(LocationType::parking)->isChecked());
        QTest::mouseClick(picker->chip(LocationType::fuel), Qt::LeftButton);
        QTest::mouseClick(picker->chip(LocationType::terminal), Qt::LeftButton);
        QCOMPARE(reported.size(), 3);
        QCOMPARE(reported[0].first().value<LocationType>(), LocationType::parking);
        QCOMPARE(reported[1].first().value<LocationType>(), LocationType::parking);
        QCOMPARE(reported[2].first().value<LocationType>(), LocationType::terminal);
        QVERIFY(picker->chip(LocationType::fuel)->isChecked());
        QVERIFY(picker->chip(LocationType::fuel)->text().startsWith(u"✓ "_s));
        QVERIFY(!picker->chip(LocationType::rest)->isChecked());
    }

    void otherAsksForItsDetail()
    {
        ScreenHarness harness;
        auto *picker = new LocationTypePicker(LocationType::terminal, {}, true);
        QVERIFY(harness.show(hostOf(picker)));
        // One row, its chips whole above the row's scroll bar.
        const QScrollArea *row = picker->findChild<QScrollArea *>();
        const int chipHeight = picker->chip(LocationType::terminal)->sizeHint().height();
        QVERIFY(row->viewport()->height() >= chipHeight);
        // Less than two chip heights rules out chips wrapped onto a second row.
        QVERIFY(row->height() < 2 * chipHeight);
        QSignalSpy reported(picker, &LocationTypePicker::typeChanged);
        QSignalSpy details(picker, &LocationTypePicker::detailChanged);

        QTest::mouseClick(picker->chip(LocationType::other), Qt::LeftButton);
        auto *dialog = openedDialog<OtherLocationTypeDialog>(picker);
        QVERIFY(dialog);
        // The chip must not look chosen while its question is open; it becomes checked once a
        // detail is saved.
        QVERIFY(!picker->chip(LocationType::other)->isChecked());
        click(dialog, u"saveButton"_s); // nothing typed: the dialog stays
        QVERIFY(dialog->isVisible());
        click(dialog, u"cancelButton"_s);
        // The closed dialog goes away through the event loop. Waiting for that also keeps the next
        // lookup from finding this old dialog instead of the new one.
        QTRY_VERIFY(!picker->findChild<OtherLocationTypeDialog *>());
        QCOMPARE(reported.size(), 0);
        QVERIFY(!picker->chip(LocationType::other)->isChecked());

        QTest::mouseClick(picker->chip(LocationType::other), Qt::LeftButton);
        dialog = openedDialog<OtherLocationTypeDialog>(picker);
        QVERIFY(dialog);
        // The outer spaces are typed on purpose: the detail signal and the chip's label must both
        // carry "вагова" without them.
        typeText(dialog->findChild<QLineEdit *>(), u"  вагова  "_s);
        QTest::keyClick(dialog->findChild<QLineEdit *>(), Qt::Key_Return);
        QTRY_COMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first().value<LocationType>(), LocationType::other);
        QCOMPARE(details.first().first().toString(), u"вагова"_s);
        QVERIFY(picker->chip(LocationType::other)->isChecked());
        QCOMPARE(picker->chip(LocationType::other)->text(), u"✓ 📍 вагова"_s);

        // Tapping the chosen "other" asks again, prefilled; it leaves only by a rebuild.
        QTest::mouseClick(picker->chip(LocationType::other), Qt::LeftButton);
        dialog = openedDialog<OtherLocationTypeDialog>(picker);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>()->text(), u"вагова"_s);
        QVERIFY(picker->chip(LocationType::other)->isChecked());
        click(dialog, u"cancelButton"_s);
        picker->rebuild(LocationType::fuel, {});
        QVERIFY(!picker->chip(LocationType::other)->isChecked());
        QVERIFY(picker->chip(LocationType::fuel)->isChecked());
    }

    void navigationSheetWithoutAPosition()
    {
        NavigationScreen screen;
        QVERIFY(screen.show());
        // The launcher reports these two schemes as unavailable, which makes the sheet go on from
        // one link to the next until the web address.
        screen.launcher.unavailableSchemes = {u"osmand.navigation"_s, u"osmandmaps"_s};
        auto shown = screen.openSheet({u"Delta & Co #2 Дельта"_s, {}, {}});
        auto *sheet = screen.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>(u"title"_s)->text(),
                 u"🧭 Навігація до: Delta & Co #2 Дельта"_s);
        QVERIFY(!sheet->findChild<QLabel *>(u"coordinates"_s));
        QVERIFY(!sheet->findChild<QPushButton *>(u"copyButton"_s));
        click(sheet, u"osmandButton"_s);
        QCoro::waitFor(shown);
        // The name as UTF-8 percent encoding: a bare "&" or "#" would end the query value, so they
        // become %26 and %23, and "Д" becomes the two bytes %D0%94. A single arg() call does not
        // scan the inserted text again, so these percent signs are not taken for further
        // placeholders.
        const QString name = u"Delta%20%26%20Co%20%232%20%D0%94%D0%B5%D0%BB%D1%8C%D1%82%D0%B0"_s;
        // The record holds refused attempts too, so it shows the whole order: the navigation
        // scheme, the maps scheme, then the web page.
        QCOMPARE(screen.launcher.openedTexts(),
                 (QStringList{
                     u"osmand.navigation://?destination=%1&navigate=yes&profile=truck"_s.arg(name),
                     u"osmandmaps://navigate?destination=%1&profile=truck"_s.arg(name),
                     u"https://osmand.net/go?q=%1&navigate=yes"_s.arg(name)}));
        // The task can end before the sheet object is deleted, so its removal is waited for
        // separately.
        QTRY_VERIFY(!screen.harness.screen()->findChild<NavigationPickerSheet *>());
    }

    void navigationSheetWithAPosition()
    {
        NavigationScreen screen;
        QVERIFY(screen.show());
        const NavigationTarget target{u"ECT Delta"_s, 51.9, 4.0};
        auto opened = screen.openSheet(target);
        auto *sheet = screen.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>(u"coordinates"_s)->text(), u"51.900000, 4.000000"_s);
        click(sheet, u"osmandButton"_s);
        QCoro::waitFor(opened);
        // With a position the web map link is the first one tried, and as nothing is marked
        // unavailable here the sheet stops after it. The link writes the numbers short (51.9,4.0),
        // while the label and the clipboard use six decimals.
        QCOMPARE(screen.launcher.openedTexts(),
                 QStringList{u"https://osmand.net/map/?pin=51.9,4.0#15/51.9/4.0"_s});

        auto copied = screen.openSheet(target);
        // The first sheet may still be awaiting deletion when the second opens. Wait until one is
        // left, or sheet() could return the old one and the click would miss the new task.
        QTRY_COMPARE(screen.harness.screen()->findChildren<NavigationPickerSheet *>().size(), 1);
        click(screen.sheet(), u"copyButton"_s);
        QCoro::waitFor(copied);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"51.900000, 4.000000"_s);
        QCOMPARE(screen.notices, QStringList{u"Координати скопійовано"_s});
        // Still the one link from the first sheet: copying opens nothing.
        QCOMPARE(screen.launcher.opened.size(), 1);
    }

    void sheetButtonsThatOpenALinkOrOnlyClose_data()
    {
        QTest::addColumn<NavigationTarget>("target");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("google, a name")
            << NavigationTarget{u"Delta & Co #2 Дельта"_s, {}, {}} << u"googleButton"_s
            << QStringList{u"https://www.google.com/maps/search/?api=1&query=Delta%20%26%20Co%20"
                           "%232%20%D0%94%D0%B5%D0%BB%D1%8C%D1%82%D0%B0"_s};
        // Neither a name nor a position: there is nothing to search for, so the button closes the
        // sheet without opening a link.
        QTest::newRow("google, nothing to find")
            << NavigationTarget{} << u"googleButton"_s << QStringList();
        // The target has both a name and a position, so the empty result is due to the cancel
        // button and not to a lack of anything to open.
        QTest::newRow("cancel") << NavigationTarget{u"RWG"_s, 51.9, 4.0} << u"cancelButton"_s
                                << QStringList();
    }
    // Waiting for the task in each row shows that all three buttons end the sheet, whether or not
    // a link was opened.
    void sheetButtonsThatOpenALinkOrOnlyClose()
    {
        QFETCH(NavigationTarget, target);
        QFETCH(QString, button);
        QFETCH(QStringList, opened);
        NavigationScreen screen;
        QVERIFY(screen.show());
        auto shown = screen.openSheet(target);
        click(screen.sheet(), button);
        QCoro::waitFor(shown);
        QCOMPARE(screen.launcher.openedTexts(), opened);
        QVERIFY(screen.notices.isEmpty());
    }
};

// Creates a QApplication, which widgets need. The moc file is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPlaceWidgets)
#include "tst_place_widgets.moc"
