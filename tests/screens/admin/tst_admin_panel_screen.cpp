/*
 * Drives the administration screens in a real window with mouse and keyboard, and checks what they
 * show and what reaches the backend double. A test builds its double first, passes it in through
 * TestRoot, shows the window, and has the screen factory make the screen. Loads and writes finish
 * later in the event loop, so their outcome is awaited with QTRY checks, while answers given on
 * the spot are compared directly. What the double recorded is read after such a wait, since its
 * lists may be empty before.
 */
#include "memory_accounts.h"
#include "recording_url_launcher.h"
#include "screens/admin/admin_panel_screen.h"
#include "screens/admin/admin_view.h"
#include "screens/admin/client_org_test_screen.h"
#include "screens/admin/company_profile_panel.h"
#include "screens/admin/messenger_settings_panel.h"
#include "screens/admin/platform_admin_screen.h"
#include "screens/admin/report_settings_panel.h"
#include "screens/admin/role_chips.h"
#include "screens/admin/role_picker_dialog.h"
#include "screens/admin/super_admin_hub_screen.h"
#include "screens/admin/user_management_panel.h"
#include "screens/app/screen_factory.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/drawer_tile.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/desktop/desk_module_screens.h"
#include "screens/desktop/desktop_shell_screen.h"
#include "screens/driver/driver_screen.h"
#include "screens/fleet_chat/chat_settings_panel.h"
#include "screens/fleet_chat/fleet_chat_screen.h"
#include "screens/planning/planner_live_panel.h"
#include "screens/planning/planner_route_panel.h"
#include "screens/theme/app_theme.h"
#include "scripted_data_sender.h"
#include "shown_contrast.h"
#include "window_harness.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A session of one fixed user of acme, in which the tests vary the roles. The active role stays
// unset unless given, which is not the same as having a single role. The phone comes back below as
// the driver id of the logged event.
AuthSession sessionOf(const QStringList &roles, std::optional<QString> activeRole = std::nullopt)
{
    return AuthSession(u"31611500001"_s, u"acme"_s, u"Ada"_s, roles,
                       {.activeRole = std::move(activeRole)});
}

// The panel a tab holds, inside its scroll area where it has one.
QWidget *panelOf(QWidget *page)
{
    // The scroll area's widget is a container around the panel, so the search stops at its direct
    // children; a deeper search could return some label within the panel.
    if (auto *area = qobject_cast<QScrollArea *>(page))
        return area->widget()->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return page;
}

// The home organisation is written in lower case here, while one test has the backend spell it in
// capitals; the screens must still see them as the same.
const AuthSession platformOwner(u"31611100001"_s, u"brenmoor"_s, u"Eve"_s, {u"superadmin"_s});

// Accounts of two organisations, with their ids as the backend spells them.
std::shared_ptr<MemoryAccounts> twoOrganisations(const QString &home, const QString &client)
{
    // The client's account is listed before the home one, yet the tests expect the home
    // organisation first on screen. Keeping the backend's order would therefore fail.
    auto accounts = std::make_shared<MemoryAccounts>();
    accounts->users = {{{u"phone"_s, u"31622200001"_s}, {u"companyId"_s, client}},
                       {{u"phone"_s, u"31611100001"_s}, {u"companyId"_s, home}}};
    return accounts;
}

// The drawer's labels from top to bottom. Each item must be a DrawerTile, because the result of
// the cast is used at once.
QStringList drawerEntries(const AdminPanelScreen &screen)
{
    QStringList entries;
    for (QWidget *item : screen.drawer()->items())
        entries.append(qobject_cast<DrawerTile *>(item)->label());
    return entries;
}

} // namespace

// The administration panel and the ways into it, over a backend double.
class TestAdminPanelScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The program's dark theme, which the readability checks below read against.
    void initTestCase() { AppTheme::apply(*qApp); }

    // Each tab of a group administrator holds its panel, the settings in a scroll area.
    void eachTabHoldsItsPanel()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *screen = window.push<AdminPanelScreen>(
            window.screens().adminPanel(u"acme"_s, sessionOf({u"group_admin"_s})));
        QVERIFY(screen);
        QTabWidget *tabs = screen->tabs();
        // The expected panels in tab order. Taking the names from the classes' own meta objects
        // means that renaming a class needs no change to a text here.
        const QList<const char *> panels{UserManagementPanel::staticMetaObject.className(),
                                         CompanyProfilePanel::staticMetaObject.className(),
                                         ChatSettingsPanel::staticMetaObject.className(),
                                         ReportSettingsPanel::staticMetaObject.className(),
                                         MessengerSettingsPanel::staticMetaObject.className(),
                                         FleetChatScreen::staticMetaObject.className(),
                                         PlannerLivePanel::staticMetaObject.className(),
                                         PlannerRoutePanel::staticMetaObject.className()};
        // The count comes first, so that panels[i] stays within the list in the loop.
        QCOMPARE(tabs->count(), panels.size());
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *panel = panelOf(tabs->widget(i));
            QVERIFY2(panel, qPrintable(tabs->tabText(i)));
            QCOMPARE(panel->metaObject()->className(), panels[i]);
        }
        // Tab 6, counted from 0, is the live panel; its key carries the company it was made for.
        QCOMPARE(panelOf(tabs->widget(6))->property("panelKey").toString(), u"live-acme"_s);
        QCOMPARE(screen->appBar()->title(), u"Керування групою"_s);
    }

    // The hub's entry depends on the active role as well as the roles: a super-administrator gets
    // it while acting as planner, and not with no role active. An empty activeRole in a row stands
    // for none.
    void theDrawerLeadsWhereTheRolesAllow_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("activeRole");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("super-administrator without a role")
            << QStringList{u"superadmin"_s} << QString()
            << QStringList{u"Змінити пароль / PIN"_s, u"📄 CMR (список)"_s};
        QTest::newRow("super-administrator as planner")
            << QStringList{u"superadmin"_s, u"planner"_s} << u"planner"_s
            << QStringList{u"Змінити пароль / PIN"_s, u"📄 CMR (список)"_s, u"Super-Admin Hub"_s};
        QTest::newRow("mechanic") << QStringList{u"mechanic"_s} << QString()
                                  << QStringList{u"Змінити пароль / PIN"_s};
    }
    void theDrawerLeadsWhereTheRolesAllow()
    {
        QFETCH(QStringList, roles);
        QFETCH(QString, activeRole);
        QFETCH(QStringList, entries);
        WindowHarness window;
        QVERIFY(window.show());
        // The column is a plain string, so the empty one is turned into a missing role here and
        // not passed on as a role with an empty name.
        const AuthSession session
            = sessionOf(roles, activeRole.isEmpty() ? std::nullopt : std::optional(activeRole));
        auto *screen = window.push<AdminPanelScreen>(
            window.screens().adminPanel(session.companyId(), session));
        QCOMPARE(drawerEntries(*screen), entries);
        // For the rows without the hub the test is over: their entries are already compared.
        if (!entries.contains(u"Super-Admin Hub"_s))
            return;
        // The drawer is opened first so that its tile is on screen for the click. The hub is the
        // last item, as the comparison above has just confirmed.
        screen->drawer()->open();
        QTest::mouseClick(qobject_cast<DrawerTile *>(screen->drawer()->items().last()),
                          Qt::LeftButton);
        auto *hub = qobject_cast<SuperAdminHubScreen *>(window.navigator().top());
        QVERIFY(hub);
        // The hub must get the session after resetContext(), not simply the one in which the user
        // was acting as planner.
        QCOMPARE(hub->session(), session.resetContext());
    }

    // The home menu's block opens the real panel for the session's company.
    void theAdminViewOpensThePanel()
    {
        WindowHarness window;
        QVERIFY(window.show());
        // release() gives up the factory's pointer, so pushHolding receives a bare widget. The
        // static cast is unchecked and relies on adminView() making an AdminView.
        auto *view = window.pushHolding(static_cast<AdminView *>(
            window.screens().adminView(sessionOf({u"group_admin"_s})).release()));
        QCOMPARE(view->openButton()->text(), u"👥  Користувачі та Live статус"_s);
        // The test event's button is missing, not merely hidden, for a group administrator; a
        // planner gets it in the test after the next.
        QVERIFY(!view->testButton());

        QTest::mouseClick(view->openButton(), Qt::LeftButton);
        auto *screen = qobject_cast<AdminPanelScreen *>(window.navigator().top());
        QVERIFY(screen);
        QCOMPARE(screen->companyId(), u"acme"_s);
        // Its back arrow returns to the home.
        QToolButton *back = nullptr;
        // The arrow is known by its text among the bar's tool buttons, so changing that sign in
        // the bar breaks this search.
        for (QToolButton *button : screen->appBar()->findChildren<QToolButton *>()) {
            if (button->text() == u"←"_s)
                back = button;
        }
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(!qobject_cast<AdminPanelScreen *>(window.navigator().top()));
        // The same view must be there again, not a new one: the panel was laid over the home and
        // did not replace it.
        QCOMPARE(window.navigator().top()->findChild<AdminView *>(), view);
    }

    // Two quick presses log one test event; its outcome is told when the backend answers.
    void aPlannersTestEventIsSentOnce()
    {
        auto sender = std::make_shared<ScriptedDataSender>();
        WindowHarness window(TestRoot{.dataSender = sender});
        QVERIFY(window.show());
        // The answer is held back for two seconds of the harness's clock, which leaves the first
        // write pending while the button is pressed again.
        sender->delayWrites(window.clock(), std::chrono::seconds(2));
        auto *view = window.pushHolding(static_cast<AdminView *>(
            window.screens().adminView(sessionOf({u"planner"_s})).release()));
        QCOMPARE(view->openButton()->text(), u"📊  Live статус та звіти"_s);
        QVERIFY(view->testButton());

        QTest::mouseClick(view->testButton(), Qt::LeftButton);
        // The button must be disabled as soon as the first click returns, before the event loop
        // runs; that is what makes the second click count for nothing.
        QVERIFY(!view->testButton()->isEnabled());
        QTest::mouseClick(view->testButton(), Qt::LeftButton);
        // Three seconds on the test's clock pass the delay of two without real waiting. The button
        // is then awaited, as the coroutine may need the event loop to go on.
        window.clock().advance(std::chrono::seconds(3));
        QTRY_VERIFY(view->testButton()->isEnabled());
        // Exactly one event proves that the second press was ignored, and makes the call of
        // first() below valid.
        QCOMPARE(sender->loggedEvents().size(), 1);
        const TerminalEvent event = sender->loggedEvents().first();
        QCOMPARE(event.eventType, u"ФІКСАЦІЯ АДМІН"_s);
        QCOMPARE(event.terminalName, u"Тестовий Термінал №1"_s);
        QCOMPARE(event.driverId, u"31611500001"_s);
        QCOMPARE(event.coordinates, u"0.0, 0.0"_s);
        QTRY_COMPARE(window.notice(), u"Присутність успішно зафіксовано!"_s);
    }

    // The desktop's admin and super modules open the real screens.
    void theDesktopModulesOpenTheRealScreens()
    {
        WindowHarness window;
        QVERIFY(window.show());
        // Both modules draw on these services. The two screens are declared after the window, so
        // they are destroyed before it when the test ends.
        const DeskModuleScreens::Services services = window.screens().deskModules();
        const std::unique_ptr<QWidget> admin
            = DeskModuleScreens::inWindow(u"admin"_s, sessionOf({u"group_admin"_s}), services);
        QVERIFY(qobject_cast<AdminPanelScreen *>(admin.get()));
        // The module is called "super" while the role is "superadmin"; the two names are not
        // interchangeable.
        const std::unique_ptr<QWidget> hub
            = DeskModuleScreens::inWindow(u"super"_s, sessionOf({u"superadmin"_s}), services);
        QVERIFY(qobject_cast<SuperAdminHubScreen *>(hub.get()));
    }

    // A new account with its roles; its one-time password is shown once, to this
    // administrator, and the phone field is emptied for the next one.
    void anAccountIsAddedInThePanel()
    {
        auto accounts = std::make_shared<MemoryAccounts>();
        WindowHarness window(TestRoot{.dataSender = accounts});
        QVERIFY(window.show());
        auto *panel = window.pushHolding(static_cast<UserManagementPanel *>(
            window.screens().userManagement(u"acme"_s, sessionOf({u"group_admin"_s})).release()));
        // Waiting for the empty list's note shows that the first load is over, so the card that
        // appears later comes from the account added here.
        QTRY_COMPARE(panel->listNote()->text(), u"Немає користувачів"_s);

        // Driver is chosen from the start, so one click on mechanic makes two roles, and the
        // backend gets "driver,mechanic" as one text.
        QTest::mouseClick(panel->roleChips()->chipOf(u"mechanic"_s), Qt::LeftButton);
        QTest::keyClicks(panel->phoneField(), u"+31 6 7777-7777"_s);
        QTest::mouseClick(panel->addButton(), Qt::LeftButton);

        QTRY_COMPARE(panel->userCards().size(), 1);
        // The number is sent as bare digits: "+31 6 7777-7777" becomes 31677777777. The card puts
        // the plus back in front.
        QCOMPARE(accounts->added.first().phone, u"31677777777"_s);
        QCOMPARE(accounts->added.first().roles, u"driver,mechanic"_s);
        QVERIFY(panel->phoneField()->text().isEmpty());
        QVERIFY(panel->oneTimeNote()->isVisible());
        // The note is compared with the password the backend received, so the administrator cannot
        // be shown a different one.
        QVERIFY(panel->oneTimeNote()->text().contains(accounts->added.first().password));
        QCOMPARE(panel->noticeLine()->text(), u"Користувача додано"_s);
        QCOMPARE(panel->userCards().first()->text(), u"+31677777777\nВодій · Механік   ✎"_s);
    }

    // The one-time password reads dark on its pale note (contrast of at least 4.5), and its
    // copy button puts it on the clipboard, from where it goes with the panel. The name typed
    // goes with the account.
    void theOneTimePasswordIsReadableAndCopied()
    {
        auto accounts = std::make_shared<MemoryAccounts>();
        // The root has a name of its own because its clipboard is read again after the window is
        // gone.
        TestRoot root{.dataSender = accounts};
        // The window sits in an optional so that the test can destroy it halfway with reset() and
        // look at what remains.
        std::optional<WindowHarness> window(std::in_place, root);
        QVERIFY(window->show());
        auto *panel = window->pushHolding(static_cast<UserManagementPanel *>(
            window->screens().userManagement(u"acme"_s, sessionOf({u"group_admin"_s})).release()));
        QTRY_COMPARE(panel->listNote()->text(), u"Немає користувачів"_s);
        QTest::keyClicks(panel->phoneField(), u"0677777777"_s);
        QTest::keyClicks(panel->nameField(), u"Olena"_s);
        QTest::mouseClick(panel->addButton(), Qt::LeftButton);
        QTRY_VERIFY(panel->oneTimeNote()->isVisible());
        const QString password = accounts->added.first().password;
        QCOMPARE(accounts->added.first().name, u"Olena"_s);
        QVERIFY(panel->nameField()->text().isEmpty());

        QLabel *note = panel->oneTimeNote();
        // The note is measured through its parent and its rectangle there, so the colours are
        // taken as they are shown together and not from the style's settings.
        const double contrast = ShownContrast::ofText(*note->parentWidget(), note->geometry());
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
        QVERIFY(panel->copyButton()->isVisible());
        QTest::mouseClick(panel->copyButton(), Qt::LeftButton);
        QCOMPARE(root.clipboard->text(), password);
        // Destroying the window takes the panel with it, and the panel must then clear its
        // password from the clipboard. The password was copied into a local before, while the
        // comparison above still needed it.
        window.reset();
        QCOMPARE(root.clipboard->text(), QString());
    }

    // After a reset the note says the message waits in WhatsApp only when WhatsApp opened;
    // otherwise it says to pass the message on by hand.
    void theResetNoteSaysWhetherWhatsAppOpened_data()
    {
        QTest::addColumn<QStringList>("unavailableSchemes");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("notSaid");
        QTest::newRow("opened") << QStringList() << u"вже відкрите у WhatsApp"_s
                                << u"WhatsApp не відкрився"_s;
        // Both schemes are made unavailable: with one of them left, a link could still open and
        // the note would rightly say so.
        QTest::newRow("nothing opened")
            << QStringList{u"whatsapp"_s, u"https"_s} << u"WhatsApp не відкрився"_s
            << u"вже відкрите у WhatsApp"_s;
    }
    void theResetNoteSaysWhetherWhatsAppOpened()
    {
        QFETCH(QStringList, unavailableSchemes);
        QFETCH(QString, said);
        QFETCH(QString, notSaid);
        auto accounts = std::make_shared<MemoryAccounts>();
        // The waiting request is in place before the window is made, so the panel finds it on its
        // first load and offers one answer button for it.
        accounts->requests = {{u"31644444444"_s, u"acme"_s, u"Ivan"_s, {}}};
        auto links = std::make_shared<RecordingUrlLauncher>();
        links->unavailableSchemes = unavailableSchemes;
        WindowHarness window(TestRoot{.urlLauncher = links, .dataSender = accounts});
        QVERIFY(window.show());
        auto *panel = window.pushHolding(static_cast<UserManagementPanel *>(
            window.screens().userManagement(u"acme"_s, sessionOf({u"group_admin"_s})).release()));
        QTRY_COMPARE(panel->resetAnswers().size(), 1);
        QTest::mouseClick(panel->resetAnswers().first(), Qt::LeftButton);
        QTRY_VERIFY(panel->oneTimeNote()->isVisible());
        const QString note = panel->oneTimeNote()->text();
        // The wanted wording must be there and the opposite one absent, so a note that says both
        // fails too. The note's text is printed on failure.
        QVERIFY2(note.contains(said) && !note.contains(notSaid), qPrintable(note));
        // The phone stands in the note in either case, since the administrator needs it when
        // passing the message on by hand.
        QVERIFY(note.contains(u"+31644444444"_s));
    }

    // A chosen role chip looks chosen: filled otherwise than the others, and marked.
    void theRoleChipsShowWhichAreChosen()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *panel = window.pushHolding(static_cast<UserManagementPanel *>(
            window.screens().userManagement(u"acme"_s, sessionOf({u"group_admin"_s})).release()));
        QPushButton *driver = panel->roleChips()->chipOf(u"driver"_s);
        QPushButton *planner = panel->roleChips()->chipOf(u"planner"_s);
        QTRY_VERIFY(driver->isVisible());
        // Reads the colour actually painted, at a point 6 pixels from the left edge and halfway
        // down. It lies in the padding beside the text, so the fill is compared and not a letter.
        const auto fill
            = [](QPushButton *chip) { return chip->grab().toImage().pixel(6, chip->height() / 2); };
        // A fresh panel starts with driver chosen and planner not, which gives one chip of each
        // look to compare.
        QVERIFY(driver->isChecked());
        QVERIFY(!planner->isChecked());
        QVERIFY(fill(driver) != fill(planner));
        QVERIFY(driver->text().startsWith(u"✓"_s));
        QVERIFY(!planner->text().startsWith(u"✓"_s));
        // The padding is what the chip's wished width exceeds its text by. It has to be taken
        // before the click, while the chip is still unchosen and its text has no tick.
        const int padding = planner->sizeHint().width()
            - planner->fontMetrics().horizontalAdvance(planner->text());
        QTest::mouseClick(planner, Qt::LeftButton);
        // Once chosen, planner must have the very fill of driver, so there is one look for chosen
        // chips.
        QCOMPARE(fill(planner), fill(driver));
        QVERIFY(planner->text().startsWith(u"✓"_s));

        // The chosen chip, drawn in bold, is wide enough for its bold text and the padding it
        // had around its text while not chosen.
        QFont bold = planner->font();
        bold.setBold(true);
        // The text now includes the tick and is measured in bold. The width is awaited because the
        // layout gives the chip its new size only when events are handled.
        QTRY_VERIFY2(planner->width()
                         >= QFontMetrics(bold).horizontalAdvance(planner->text()) + padding,
                     qPrintable(u"%1 wide"_s.arg(planner->width())));
    }

    // The carrier note of the company profile reads dark on its pale blue.
    void theCarrierNoteIsReadable()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *screen = window.push<AdminPanelScreen>(
            window.screens().adminPanel(u"acme"_s, sessionOf({u"group_admin"_s})));
        QVERIFY(screen);
        // The profile is tab 1. It must be the current tab, since a label on a tab that is not
        // shown is not visible and the wait below would run out.
        screen->tabs()->setCurrentIndex(1);
        QWidget *profile = panelOf(screen->tabs()->widget(1));
        QVERIFY(qobject_cast<CompanyProfilePanel *>(profile));
        auto *note = profile->findChild<QLabel *>(u"carrierNote"_s);
        QVERIFY(note);
        QTRY_VERIFY(note->isVisible());
        const double contrast = ShownContrast::ofText(*note);
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
    }

    // A refused account is worded in the notice line, and no password shows.
    void aRefusedAccountIsSaidInThePanel()
    {
        auto accounts = std::make_shared<MemoryAccounts>();
        // Writes fail while loading still works, so the panel reaches its empty list and the
        // refusal can only come from adding.
        accounts->writesFail = true;
        WindowHarness window(TestRoot{.dataSender = accounts});
        QVERIFY(window.show());
        auto *panel = window.pushHolding(static_cast<UserManagementPanel *>(
            window.screens().userManagement(u"acme"_s, sessionOf({u"group_admin"_s})).release()));
        QTRY_COMPARE(panel->listNote()->text(), u"Немає користувачів"_s);
        QTest::mouseClick(panel->addButton(), Qt::LeftButton);
        // An empty phone field is answered by the panel at once, hence the comparison without a
        // wait.
        QCOMPARE(panel->noticeLine()->text(), u"Введіть номер телефону"_s);

        QTest::keyClicks(panel->phoneField(), u"+31 6 7777-7777"_s);
        QTest::mouseClick(panel->addButton(), Qt::LeftButton);
        // This answer comes from the backend and has to be awaited; only after it does the hidden
        // password note prove anything.
        QTRY_COMPARE(panel->noticeLine()->text(), u"Помилка додавання (можливо номер вже існує)"_s);
        QVERIFY(!panel->oneTimeNote()->isVisible());
    }

    // The role dialog: the linked groups show for a planner only, and a save needs a role.
    void rolesAreEditedInTheDialog()
    {
        auto accounts = std::make_shared<MemoryAccounts>();
        // The account is given as the backend's own fields. Its linked group is there to show on
        // the card and to be followed through the save.
        accounts->users = {{{u"phone"_s, u"31622222222"_s},
                            {u"role"_s, u"planner"_s},
                            {u"linked_groups"_s, u"velmar"_s},
                            {u"companyId"_s, u"acme"_s}}};
        WindowHarness window(TestRoot{.dataSender = accounts});
        QVERIFY(window.show());
        auto *panel = window.pushHolding(static_cast<UserManagementPanel *>(
            window.screens().userManagement(u"acme"_s, sessionOf({u"group_admin"_s})).release()));
        QTRY_COMPARE(panel->userCards().size(), 1);
        QCOMPARE(panel->userCards().first()->text(),
                 u"+31622222222\nПланер, логіст\nFleet: velmar   ✎"_s);

        QTest::mouseClick(panel->userCards().first(), Qt::LeftButton);
        // The dialog does not hold up the click that opens it, so the test can go on and work its
        // buttons.
        RolePickerDialog *dialog = panel->roleDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->linkedGroupsSection()->isVisible());
        // This click takes planner away. It was the account's only role, so the linked groups
        // disappear and saving is blocked in one step; choosing driver frees the save but brings
        // no groups back.
        QTest::mouseClick(dialog->chips()->chipOf(u"planner"_s), Qt::LeftButton);
        QVERIFY(!dialog->linkedGroupsSection()->isVisible());
        QVERIFY(!dialog->saveButton()->isEnabled());
        QTest::mouseClick(dialog->chips()->chipOf(u"driver"_s), Qt::LeftButton);
        QVERIFY(dialog->saveButton()->isEnabled());
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);

        QTRY_COMPARE(accounts->roleChanges.size(), 1);
        // A change of roles is recorded as a list, whereas a new account's roles are one text
        // joined by commas.
        QCOMPARE(accounts->roleChanges.first().roles, QStringList{u"driver"_s});
        // The linked groups the account had are sent back unchanged.
        QCOMPARE(accounts->roleChanges.first().linkedGroups, u"velmar"_s);
        QTRY_COMPARE(panel->noticeLine()->text(), u"Ролі оновлено"_s);
    }

    // A planner still gets the panel, but with an explanation in place of the form: the phone
    // field is not created at all, so phoneField() is null.
    void aPlannerIsToldWhoManagesAccounts()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *panel = window.pushHolding(static_cast<UserManagementPanel *>(
            window.screens().userManagement(u"acme"_s, sessionOf({u"planner"_s})).release()));
        auto *denied = panel->findChild<QLabel *>(u"denied"_s);
        QVERIFY(denied);
        QCOMPARE(denied->text(),
                 u"Керування користувачами доступне лише адміну групи (власнику)."_s);
        QVERIFY(!panel->phoneField());
    }

    // The hub greets by name, or by phone without one, and leads to the platform screens; the
    // backend serves it its own companies again.
    void theHubGreetsAndLeadsToThePlatformScreens()
    {
        auto accounts = std::make_shared<MemoryAccounts>();
        WindowHarness window(TestRoot{.dataSender = accounts});
        QVERIFY(window.show());
        // The name is left null, so the greeting has to fall back on the phone, written with a
        // plus. The organisation's id is shown in capitals.
        const AuthSession admin(u"31611500001"_s, u"brenmoor"_s, QString(), {u"superadmin"_s});
        auto *hub = window.push<SuperAdminHubScreen>(window.screens().superAdminHub(admin));
        QCOMPARE(hub->greetingLines(),
                 (QStringList{u"Вітаємо, +31611500001"_s, u"Домашня org: BRENMOOR"_s}));
        // Compared as an optional, so a value that was never set does not pass for false: the hub
        // must really have asked for its own companies.
        QTRY_COMPARE(accounts->platformWide, std::optional(false));

        QTest::mouseClick(hub->platformAdminButton(), Qt::LeftButton);
        QVERIFY(qobject_cast<PlatformAdminScreen *>(window.navigator().top()));
        // Opening the platform screen switches the backend to all companies, the opposite of what
        // the hub asked for.
        QTRY_COMPARE(accounts->platformWide, std::optional(true));
        // Back to the hub first, since its second button is covered while the platform screen is
        // on top.
        window.navigator().pop();
        QTest::mouseClick(hub->clientTestButton(), Qt::LeftButton);
        QVERIFY(qobject_cast<ClientOrgTestScreen *>(window.navigator().top()));
    }

    // The platform screen opens on the first organisation with its users; another chip
    // replaces the users panel by that organisation's, where a new account is added.
    void thePlatformScreenShowsTheChosenOrganisationsUsers()
    {
        const auto accounts = twoOrganisations(u"brenmoor"_s, u"velmar"_s);
        WindowHarness window(TestRoot{.dataSender = accounts});
        QVERIFY(window.show());
        auto *screen
            = window.push<PlatformAdminScreen>(window.screens().platformAdmin(platformOwner));
        QCOMPARE(screen->bar()->title(), u"Platform Admin"_s);
        QCOMPARE(screen->tabs()->tabText(0), u"Організації"_s);
        QCOMPARE(screen->tabs()->tabText(1), u"Live (усі)"_s);
        // The chips come from the accounts' organisations and appear once these are loaded;
        // calling first() earlier could meet an empty list.
        QTRY_COMPARE(screen->chips().size(), 2);
        QCOMPARE(screen->chips().first()->text(), u"BRENMOOR"_s);
        QVERIFY(screen->chips().first()->isChecked());
        // The panel's key names the organisation whose users it shows, which tells the two panels
        // apart.
        QCOMPARE(screen->usersPanel()->property("panelKey").toString(), u"brenmoor"_s);
        auto *users = qobject_cast<UserManagementPanel *>(screen->usersPanel());
        QVERIFY(users->controller().canManage());

        QTest::mouseClick(screen->chips().last(), Qt::LeftButton);
        QVERIFY(!screen->chips().first()->isChecked());
        QVERIFY(screen->chips().last()->isChecked());
        // The panel is fetched anew because the click replaced it; the pointer taken before must
        // not be used any more.
        users = qobject_cast<UserManagementPanel *>(screen->usersPanel());
        QCOMPARE(users->property("panelKey").toString(), u"velmar"_s);
        QTRY_COMPARE(users->userCards().size(), 1);
        // The chosen chip stays chosen when tapped again.
        QTest::mouseClick(screen->chips().last(), Qt::LeftButton);
        QVERIFY(screen->chips().last()->isChecked());

        QTest::keyClicks(users->phoneField(), u"0655555555"_s);
        QTest::mouseClick(users->addButton(), Qt::LeftButton);
        QTRY_COMPARE(accounts->added.size(), 1);
        // The account belongs to the organisation on screen, velmar, although the session's own
        // company is brenmoor.
        QCOMPARE(accounts->added.first().companyId, u"velmar"_s);
    }

    // A card and a role open that role's home in the organisation; the home organisation is
    // marked whatever the case of its id.
    void theClientTestOpensARolesHome_data()
    {
        // The two rows lead to different kinds of home: a planner to the desktop shell, a driver
        // to the driver's screen.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("home");
        QTest::newRow("planner") << u"planner"_s << u"DesktopShellScreen"_s;
        QTest::newRow("driver") << u"driver"_s << u"DriverScreen"_s;
    }
    void theClientTestOpensARolesHome()
    {
        QFETCH(QString, role);
        QFETCH(QString, home);
        // The backend spells the ids "BRENMOOR" and "Velmar" while the session has "brenmoor", so
        // marking the home card requires a comparison that ignores case.
        const auto accounts = twoOrganisations(u"BRENMOOR"_s, u"Velmar"_s);
        WindowHarness window(TestRoot{.dataSender = accounts});
        QVERIFY(window.show());
        auto *screen
            = window.push<ClientOrgTestScreen>(window.screens().clientOrgTest(platformOwner));
        QTRY_COMPARE(screen->cards().size(), 2);
        QCOMPARE(screen->cards().first()->text(), u"BRENMOOR\nВаша домашня org (brenmoor)"_s);
        QCOMPARE(screen->cards().last()->text(), u"VELMAR\nКлієнтський fleet / logistics"_s);

        QTest::mouseClick(screen->cards().last(), Qt::LeftButton);
        QDialog *dialog = screen->roleDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Роль у VELMAR"_s);
        QPushButton *pick = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            // The buttons carry their role in a property, so the choice does not hang on a label's
            // wording.
            if (button->property("role").toString() == role)
                pick = button;
        }
        QVERIFY(pick);
        QTest::mouseClick(pick, Qt::LeftButton);

        // The backend's session was turned to that role there first.
        QTRY_COMPARE(accounts->tested, std::optional(std::pair(u"velmar"_s, role)));
        QWidget *shown = window.navigator().top();
        QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), home);
        // Each home has its own class, so the session is read through the matching cast. The class
        // name compared above ensures that the cast finds its object.
        const AuthSession session = role == u"driver"_s
            ? qobject_cast<DriverScreen *>(shown)->session()
            : qobject_cast<DesktopShellScreen *>(shown)->session();
        QCOMPARE(session.companyId(), u"velmar"_s);
        QCOMPARE(session.activeRole(), std::optional(role));
        // The opened role must be out of platform mode, so that it is tried out with the rights a
        // user in that role would have.
        QVERIFY(!session.isPlatformMode());
    }

    // A backend that refuses the test's session opens no role: on the platform's session the
    // role would act with the platform's rights.
    void aRefusedClientTestOpensNothing()
    {
        const auto accounts = twoOrganisations(u"brenmoor"_s, u"velmar"_s);
        // The refusal is set before the window is made; the organisations still load, and only
        // turning the session is denied.
        accounts->refusesTests = true;
        WindowHarness window(TestRoot{.dataSender = accounts});
        QVERIFY(window.show());
        auto *screen
            = window.push<ClientOrgTestScreen>(window.screens().clientOrgTest(platformOwner));
        QTRY_COMPARE(screen->cards().size(), 2);
        QTest::mouseClick(screen->cards().last(), Qt::LeftButton);
        QVERIFY(screen->roleDialog());
        QPushButton *planner = nullptr;
        for (QPushButton *button : screen->roleDialog()->findChildren<QPushButton *>()) {
            if (button->property("role").toString() == u"planner"_s)
                planner = button;
        }
        QVERIFY(planner);
        QTest::mouseClick(planner, Qt::LeftButton);
        // The label can be found by name while it is still hidden, so it is looked up first and
        // its appearance awaited afterwards.
        auto *refused = screen->findChild<QLabel *>(u"testRefused"_s);
        QVERIFY(refused);
        QTRY_VERIFY(refused->isVisible());
        // The check comes after the refusal is shown: before the backend's answer the screen would
        // be on top in any case.
        QCOMPARE(window.navigator().top(), screen);
    }
};

// These tests show widgets and grab their pixels, so they need the full application and not the
// one without a GUI.
QTEST_MAIN(TestAdminPanelScreen)
#include "tst_admin_panel_screen.moc"
