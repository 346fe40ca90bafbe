/*
 * Pushes menu screens onto a WindowHarness, clicks through them and checks the navigator's stack,
 * the notices and the processes that were started. The session given to a screen decides what it
 * offers: its roles, its active role and its firm set titles, drawer entries and buttons. A test
 * shows the window first, then gets a screen from window.screens() and pushes it over the root, so
 * the first pushed screen sits at depth 2. Opening another role starts a process with a role
 * argument or, where that fails, puts the role on the same stack. Tests that sign out keep the
 * session in the root before show(), so that there is something to forget.
 */
#include "core/app/app_root.h"
#include "core/auth/session_storage_service.h"
#include "core/l10n/locale_service.h"
#include "core/l10n/translation.h"
#include "core/session/session_keeper.h"
#include "kept_session.h"
#include "screens/admin/admin_view.h"
#include "screens/admin/super_admin_hub_screen.h"
#include "screens/app/brenmoor_role_pick_screen.h"
#include "screens/app/home_menu_screen.h"
#include "screens/app/passes_menu_screen.h"
#include "screens/app/screen_factory.h"
#include "screens/cargo/cargo_card_scan_screen.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/app_side_drawer.h"
#include "screens/chrome/drawer_tile.h"
#include "screens/chrome/global_app_bar_actions.h"
#include "screens/chrome/parallel_role_opener.h"
#include "screens/chrome/parallel_roles_bar.h"
#include "screens/chrome/parallel_roles_drawer_section.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/desktop/desktop_shell_screen.h"
#include "screens/driver/driver_screen.h"
#include "window_harness.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Kept without a plus sign, since the screens put one in front when they show the number.
const QString phone = u"31611500001"_s;

// Without activeRole the session has no active role at all. The firm is always acme, which the
// home menu shows in capitals.
AuthSession sessionOf(const QStringList &roles, std::optional<QString> activeRole = std::nullopt,
                      const QString &name = u"Ada"_s)
{
    return AuthSession(phone, u"acme"_s, name, roles, {.activeRole = std::move(activeRole)});
}

// Going by class name lets a test recognise a screen whose header isn't included, such as
// LoginScreen. The name comes from the meta-object, so it is right only for classes that carry
// Q_OBJECT; a null screen gives an empty string.
QString classOf(const QWidget *screen)
{
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

// The entries the caller put into a drawer, as shown: a tile's label, a section's name.
QStringList entriesOf(const AppSideDrawer &drawer)
{
    QStringList entries;
    // Keeps the order of items(), so a comparison checks the order of the entries as well.
    // Sections are tested with isHidden() because in a closed drawer no child is visible, even one
    // that was never hidden itself; widgets of other kinds are skipped.
    for (QWidget *item : drawer.items()) {
        if (auto *tile = qobject_cast<DrawerTile *>(item))
            entries << tile->label();
        else if (qobject_cast<ParallelRolesDrawerSection *>(item) && !item->isHidden())
            entries << u"Паралельні ролі"_s;
    }
    return entries;
}

// Searches the whole widget tree of the drawer, not just items(), and gives the first tile with
// exactly this label, or null.
DrawerTile *tileOf(const AppSideDrawer &drawer, const QString &label)
{
    for (DrawerTile *tile : drawer.findChildren<DrawerTile *>()) {
        if (tile->label() == label)
            return tile;
    }
    return nullptr;
}

} // namespace

// The home menu, the passes screen, the firm's role pick, the side drawer and the bar's way
// out, and opening another role beside this window.
class TestHomeMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a set of roles and an active role with the title, the drawer entries, the
    // driver button and the admin block they must lead to.
    void theHomeMenuOfEachRoleSet_data()
    {
        QTest::addColumn<QStringList>("roles");
        // An empty optional is a session without an active role, which is a case of its own and
        // not the same as an empty name.
        QTest::addColumn<std::optional<QString>>("activeRole");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("drawer");
        // An empty text stands for a menu without this button.
        QTest::addColumn<QString>("driverButton");
        QTest::addColumn<bool>("adminBlock");
        const QString driverMode = u"Режим водія"_s;
        const QString password = u"Змінити пароль / PIN"_s;
        const QString parallel = u"Паралельні ролі"_s;
        // With further roles in the session, the drawer gets the section for parallel roles and
        // the driver button promises a separate window.
        QTest::newRow("planner who drives and repairs")
            << QStringList{u"planner"_s, u"driver"_s, u"mechanic"_s}
            << std::optional<QString>(u"planner"_s) << u"Панель менеджера"_s
            << QStringList{driverMode, password, parallel} << u"🚚  Водій (окреме вікно)"_s << true;
        QTest::newRow("group admin alone")
            << QStringList{u"group_admin"_s} << std::optional<QString>() << u"Панель власника"_s
            << QStringList{password} << QString() << true;
        QTest::newRow("super-admin alone")
            << QStringList{u"superadmin"_s} << std::optional<QString>() << u"Admin (Super-Admin)"_s
            << QStringList{password} << QString() << true;
        // With driver as the only role there is nothing to run beside it: the section is missing,
        // the button speaks of the driver mode only, and there is no admin block.
        QTest::newRow("driver alone")
            << QStringList{u"driver"_s} << std::optional<QString>() << u"Панель менеджера"_s
            << QStringList{driverMode, password} << u"🚚  Режим водія"_s << false;
        // The active role decides, not the list: planner is among the roles, yet with guest active
        // there is no admin block and the title is the general one.
        QTest::newRow("a role without a home of its own")
            << QStringList{u"planner"_s, u"guest"_s} << std::optional<QString>(u"guest"_s)
            << u"Панель менеджера"_s << QStringList{password, parallel} << QString() << false;
    }
    void theHomeMenuOfEachRoleSet()
    {
        QFETCH(QStringList, roles);
        QFETCH(std::optional<QString>, activeRole);
        QFETCH(QString, title);
        QFETCH(QStringList, drawer);
        QFETCH(QString, driverButton);
        QFETCH(bool, adminBlock);
        WindowHarness window;
        QVERIFY(window.show());

        auto *home
            = window.push<HomeMenuScreen>(window.screens().homeMenu(sessionOf(roles, activeRole)));

        QVERIFY(home);
        QCOMPARE(home->bar()->title(), title);
        QCOMPARE(entriesOf(*home->drawer()), drawer);
        QCOMPARE(home->driverButton() ? home->driverButton()->text() : QString(), driverButton);
        QCOMPARE(home->findChild<AdminView *>() != nullptr, adminBlock);
        // The lines are compared as one list, so their order counts too. A menu without the admin
        // block must end with the line that says there is no access.
        QStringList lines{u"Вітаємо, +"_s + phone + u"!"_s, home->session().rolesLabel(),
                          u"Організація: ACME"_s};
        if (!adminBlock)
            lines << u"Немає доступу до панелі керування."_s;
        QCOMPARE(home->shownLines(), lines);
    }

    // The header shows the name, or the phone number with a plus when the name is empty. For the
    // planner here that means Ada first and +31611500001 after.
    void theDrawerHeaderShowsWhoIsSignedIn()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *named
            = window.push<HomeMenuScreen>(window.screens().homeMenu(sessionOf({u"planner"_s})));
        QCOMPARE(named->drawer()->header(), u"Ada"_s);
        auto *unnamed = window.push<HomeMenuScreen>(
            window.screens().homeMenu(sessionOf({u"planner"_s}, {}, QString())));
        QCOMPARE(unnamed->drawer()->header(), u'+' + phone);

        // The language row follows the language in use.
        QCOMPARE(unnamed->drawer()->languageLine(), u"📱 UK"_s);
        // Held in a QPointer because a language change could take the drawer down. The check after
        // setLocale() shows that it survives, so the new text comes from the same drawer.
        const QPointer<AppSideDrawer> drawer = unnamed->drawer();
        QVERIFY(window.root().translation().locale().setLocale(u"pl"_s));
        QVERIFY(drawer);
        // The phone sign marks a language taken from the device, so it goes once pl has been
        // chosen outright.
        QCOMPARE(drawer->languageLine(), u"PL"_s);
    }

    // Opens the drawer with the bar's leading button and leaves it through an entry, which must
    // both close the drawer and open its screen.
    void theDrawerOpensAndAnEntryClosesIt()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *home
            = window.push<HomeMenuScreen>(window.screens().homeMenu(sessionOf({u"planner"_s})));
        AppSideDrawer *drawer = home->drawer();
        QVERIFY(!drawer->isOpen());

        QTest::mouseClick(home->bar()->leadingButton(), Qt::LeftButton);
        QVERIFY(drawer->isOpen());
        QTest::mouseClick(tileOf(*drawer, u"Змінити пароль / PIN"_s), Qt::LeftButton);

        QVERIFY(!drawer->isOpen());
        // The root, the home menu and the password screen make three.
        QCOMPARE(window.navigator().depth(), 3);
        QCOMPARE(classOf(window.navigator().top()), u"PasswordSettingsScreen"_s);
        // Going back must show the same home menu object, not one built anew.
        window.navigator().pop();
        QCOMPARE(window.navigator().top(), home);
    }

    // Signs out through the drawer's own tile. The login form must then be the only screen, with
    // neither the saved session nor any secret left.
    void signingOutFromTheDrawerForgetsTheSession()
    {
        WindowHarness window;
        const AuthSession session = sessionOf({u"planner"_s, u"driver"_s});
        // Both stores have to be filled first, or the checks at the end would pass without any
        // sign-out.
        QVERIFY(keepSession(window.root(), session, {u"kept-token"_s, {}}));
        QVERIFY(window.show());
        auto *home = window.push<HomeMenuScreen>(window.screens().homeMenu(session));
        home->drawer()->open();

        QTest::mouseClick(home->drawer()->signOutTile(), Qt::LeftButton);

        // The sign-out may finish after the click has returned, so the login form is awaited; once
        // it shows, the stores are checked without a wait.
        QTRY_COMPARE(classOf(window.shown()), u"LoginScreen"_s);
        QCOMPARE(window.navigator().depth(), 1);
        QVERIFY(!SessionStorageService(window.root().preferences()).load());
        QVERIFY(window.setup().secrets->secrets().isEmpty());
    }

    // The same button is used twice: turning the question down must leave the session and the
    // screen as they were, and accepting it must end both.
    void theBarsWayOutAsksFirst()
    {
        WindowHarness window;
        const AuthSession session = sessionOf({u"superadmin"_s});
        QVERIFY(keepSession(window.root(), session, {u"kept-token"_s, {}}));
        QVERIFY(window.show());
        auto *hub = window.push<SuperAdminHubScreen>(window.screens().superAdminHub(session));
        LogoutAppBarAction *logout = hub->findChild<GlobalAppBarActions *>()->logout();

        QTest::mouseClick(logout, Qt::LeftButton);
        QVERIFY(logout->question());
        QCOMPARE(logout->question()->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"Вийти?"_s);
        logout->question()->reject();
        // question() has to become null again before the second click, so that the dialog accepted
        // later is a new one.
        QTRY_VERIFY(!logout->question());
        QVERIFY(SessionStorageService(window.root().preferences()).load());
        QCOMPARE(window.navigator().top(), hub);

        QTest::mouseClick(logout, Qt::LeftButton);
        // logout isn't used after this, since it belongs to the hub that the sign-out takes away.
        logout->question()->accept();
        QTRY_COMPARE(classOf(window.shown()), u"LoginScreen"_s);
        QVERIFY(!SessionStorageService(window.root().preferences()).load());
    }

    // The button on the home menu and the tile in the drawer must do the same: start a process for
    // the driver role and leave this window where it is.
    void theDriversViewOpensInAWindowOfItsOwn()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *home = window.push<HomeMenuScreen>(
            window.screens().homeMenu(sessionOf({u"planner"_s, u"driver"_s})));

        QTest::mouseClick(home->driverButton(), Qt::LeftButton);
        QCOMPARE(window.startedArguments(), QStringList{u"--app-role=driver"_s});
        QCOMPARE(window.notice(), u"Відкрито окреме вікно: Водій"_s);

        home->drawer()->open();
        QTest::mouseClick(tileOf(*home->drawer(), u"Режим водія"_s), Qt::LeftButton);
        QVERIFY(!home->drawer()->isOpen());
        // The list of arguments grows over both starts, one argument for each, so 2 means that the
        // tile has started a process as well.
        QCOMPARE(window.startedArguments().size(), 2);
        QCOMPARE(window.navigator().top(), home);
    }

    // Where no process can be started, the role opens on top and going back returns here.
    void withoutAWindowTheRoleOpensOnTop()
    {
        WindowHarness window;
        // Has to be set before the click: the failing start is what sends the opener down its
        // other path.
        window.setup().processes->failStartsWith(u"process control unavailable"_s);
        QVERIFY(window.show());
        auto *home = window.push<HomeMenuScreen>(
            window.screens().homeMenu(sessionOf({u"planner"_s, u"driver"_s})));

        QTest::mouseClick(home->driverButton(), Qt::LeftButton);

        QWidget *onTop = window.navigator().top();
        // The role isn't the top screen itself but sits inside a holder with a bar of its own, so
        // the driver screen is searched for beneath it.
        QCOMPARE(onTop->objectName(), u"roleOnTop"_s);
        auto *driver = onTop->findChild<DriverScreen *>();
        QVERIFY(driver);
        // The home menu's session had no active role; the one handed to the driver screen must
        // have driver set.
        QCOMPARE(driver->session().activeRole(), std::optional<QString>(u"driver"_s));
        QCOMPARE(window.notice(), u"Окрема роль (повний екран): Водій"_s);
        // The holder's back button removes the role and uncovers the home menu that was there
        // before.
        QTest::mouseClick(onTop->findChild<AppBar *>()->leadingButton(), Qt::LeftButton);
        QCOMPARE(window.navigator().top(), home);
    }

    // Calls the opener directly, without a menu. For the role that is already active it must
    // return false, start no process and say so in a notice.
    void theRoleOfThisWindowIsNotOpenedAgain()
    {
        WindowHarness window;
        QVERIFY(window.show());

        const bool opened
            = ParallelRoleOpener::open(window.screens().roleOpener(), u"planner"_s,
                                       sessionOf({u"planner"_s, u"driver"_s}, u"planner"_s));

        QVERIFY(!opened);
        QVERIFY(window.startedArguments().isEmpty());
        QCOMPARE(window.notice(), u"Ця роль уже відкрита в цьому вікні"_s);
    }

    void theDrawerListsTheOtherRoles()
    {
        WindowHarness window;
        QVERIFY(window.show());
        // Of the three names, planner is both repeated and active, so the section has to drop it
        // twice and is left with driver alone.
        auto *home = window.push<HomeMenuScreen>(window.screens().homeMenu(
            sessionOf({u"planner"_s, u"driver"_s, u"planner"_s}, u"planner"_s)));
        auto *section = home->findChild<ParallelRolesDrawerSection *>();
        home->drawer()->open();
        // The section starts folded even in an open drawer; its header has to be clicked before an
        // entry can be.
        QVERIFY(!section->isExpanded());

        QTest::mouseClick(section->header(), Qt::LeftButton);
        QVERIFY(section->isExpanded());
        QCOMPARE(section->roleEntries().size(), 1);
        QCOMPARE(section->roleEntries().first()->label(), u"Водій"_s);
        QTest::mouseClick(section->roleEntries().first(), Qt::LeftButton);

        // Picking a role closes the drawer, as its other entries do, and starts the process.
        QVERIFY(!home->drawer()->isOpen());
        QCOMPARE(window.startedArguments(), QStringList{u"--app-role=driver"_s});
    }

    // Opens a role from the bar: a click brings up a sheet with the session's other roles, and
    // picking one closes the sheet and starts a process for it.
    void theBarListsTheOtherRoles()
    {
        WindowHarness window;
        QVERIFY(window.show());
        ParallelRolesBar alone(sessionOf({u"planner"_s}), window.screens().roleOpener());
        QVERIFY(alone.isHidden());

        const AuthSession session
            = sessionOf({u"driver"_s, u"group_admin"_s, u"planner"_s}, u"planner"_s);
        // The bar is created with new and handed to pushHolding(), which puts it into the shown
        // window; the click needs it visible there.
        auto *bar
            = window.pushHolding(new ParallelRolesBar(session, window.screens().roleOpener()));
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->toolTip(), u"Інші ролі (окреме вікно)"_s);
        QTest::mouseClick(bar, Qt::LeftButton);
        QVERIFY(bar->sheet());
        QStringList entries;
        for (QPushButton *entry : bar->sheet()->findChildren<QPushButton *>())
            entries << entry->text();
        // The active planner is left out, and the order isn't that of the session, which names
        // driver first: the group admin stands at the top.
        QCOMPARE(entries, (QStringList{u"↗  Адмін групи (власник)"_s, u"↗  Водій"_s}));

        // The first button is the group admin, as just checked, so the argument below must name
        // group_admin.
        QTest::mouseClick(bar->sheet()->findChildren<QPushButton *>().first(), Qt::LeftButton);
        QTRY_VERIFY(!bar->sheet());
        QCOMPARE(window.startedArguments(), QStringList{u"--app-role=group_admin"_s});
    }

    // Goes to the card scan twice from the same passes screen, once leaving it with the back
    // button and once closing it with a linked card. Only the second may change the session and
    // the text of the entry.
    void thePassesScreenShowsTheCargoCard()
    {
        WindowHarness window;
        QVERIFY(window.show());
        const AuthSession withoutCard = sessionOf({u"driver"_s});
        auto *passes = window.push<PassesMenuScreen>(window.screens().passesMenu(withoutCard));
        QCOMPARE(passes->bar()->title(), u"Перепустки та картки"_s);
        QCOMPARE(passes->cargoCardEntry()->text(),
                 u"🪪  Cargo Card\nДодати / відсканувати картку"_s);

        // Left by its back button, the scan changes nothing.
        QTest::mouseClick(passes->cargoCardEntry(), Qt::LeftButton);
        auto *scan = qobject_cast<CargoCardScanScreen *>(window.navigator().top());
        QVERIFY(scan);
        QTest::mouseClick(scan->bar()->leadingButton(), Qt::LeftButton);
        QCOMPARE(window.navigator().top(), passes);
        // Compares the sessions by value, so a card that slipped in would show here even if the
        // entry's text had stayed the same.
        QCOMPARE(passes->session(), withoutCard);
        QCOMPARE(passes->cargoCardEntry()->text(),
                 u"🪪  Cargo Card\nДодати / відсканувати картку"_s);

        // Closed with a linked card, the screen goes on with that session.
        QTest::mouseClick(passes->cargoCardEntry(), Qt::LeftButton);
        // The second visit has a scan screen of its own, so the pointer from the first one is
        // replaced and not used again.
        scan = qobject_cast<CargoCardScanScreen *>(window.navigator().top());
        const AuthSession linked
            = withoutCard.withCargoCard({.cardNumber = u"CC31611500001"_s}, std::nullopt);
        // Ends the scan by hand with a ready session, so no camera or picture is needed. The
        // screen must close itself and pass that session to the one beneath.
        scan->finish(linked);
        QCOMPARE(window.navigator().top(), passes);
        QCOMPARE(passes->session(), linked);
        QCOMPARE(passes->cargoCardEntry()->text(),
                 u"🪪  Cargo Card\nПрив'язано: CC31611500001"_s);
    }

    // The Alfapass entry leads to no screen: it posts a notice that points to the manual Cargo
    // Card, and the passes screen stays on top.
    void alfapassIsStillToCome()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *passes
            = window.push<PassesMenuScreen>(window.screens().passesMenu(sessionOf({u"driver"_s})));
        QTest::mouseClick(passes->alfapassEntry(), Qt::LeftButton);
        QCOMPARE(window.notice(), u"Alfapass / NFC — скоро. Поки додайте Cargo Card вручну."_s);
        QCOMPARE(window.navigator().top(), passes);
    }

    void theFirmsRolePick_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QStringList>("buttons");
        // Planner and planner differ only in case and share one button, while superadmin gets
        // none, so four names leave two buttons.
        QTest::newRow("aliases and repeats")
            << QStringList{u"superadmin"_s, u"Planner"_s, u"planner"_s, u"driver"_s}
            << QStringList{u"📊  Планер, логіст"_s, u"🚚  Термінал водія"_s};
        // Here owner is shown as the group admin, and guest, which has no label of its own,
        // appears under its raw name.
        QTest::newRow("every role")
            << QStringList{u"superadmin"_s, u"location_staff"_s, u"mechanic"_s, u"owner"_s,
                           u"guest"_s}
            << QStringList{u"📍  Співробітник локації (карта)"_s, u"🔧  Механік"_s,
                           u"🛡  Адмін групи"_s, u"👤  guest"_s};
        // With no role besides superadmin the pick still opens, only without buttons.
        QTest::newRow("the super-admin role alone")
            << QStringList{u"superadmin"_s} << QStringList();
    }
    // Reaches the pick through the hub's employee button, so the way there is tested along with
    // the buttons. These are compared in order, which follows the order of the session's roles.
    void theFirmsRolePick()
    {
        QFETCH(QStringList, roles);
        QFETCH(QStringList, buttons);
        WindowHarness window;
        QVERIFY(window.show());
        auto *hub
            = window.push<SuperAdminHubScreen>(window.screens().superAdminHub(sessionOf(roles)));

        QTest::mouseClick(hub->asEmployeeButton(), Qt::LeftButton);

        auto *pick = qobject_cast<BrenmoorRolePickScreen *>(window.navigator().top());
        QVERIFY(pick);
        QCOMPARE(pick->bar()->title(), u"Brenmoor · ACME"_s);
        QVERIFY(pick->findChild<GlobalAppBarActions *>());
        QStringList shown;
        for (const QPushButton *button : pick->roleButtons())
            shown << button->text();
        QCOMPARE(shown, buttons);
    }

    // Picking a role must lead back to the user's own firm, acme, even though the session was
    // looking at beta when the pick opened.
    void aPickedRoleOpensInPlaceOfThePick()
    {
        WindowHarness window;
        QVERIFY(window.show());
        // Starts from acme, is linked to beta and then has its context switched to beta, so firm
        // and active role both differ from what the picked role must end up with.
        const AuthSession admin
            = AuthSession(phone, u"acme"_s, u"Ada"_s, {u"superadmin"_s, u"planner"_s},
                          {.linkedGroups = {u"beta"_s}})
                  .withContext({.companyId = u"beta"_s, .activeRole = u"superadmin"_s});
        auto *pick = window.push<BrenmoorRolePickScreen>(window.screens().brenmoorRolePick(admin));
        // Noted before the click, so that the check doesn't depend on how many screens the harness
        // starts with.
        const int depth = window.navigator().depth();

        QTest::mouseClick(pick->roleButtons().first(), Qt::LeftButton);

        // The same depth with another screen on top means the pick was replaced, so going back
        // from the shell doesn't return to it.
        QCOMPARE(window.navigator().depth(), depth);
        auto *shell = qobject_cast<DesktopShellScreen *>(window.navigator().top());
        QVERIFY(shell);
        QCOMPARE(shell->session().companyId(), u"acme"_s);
        QCOMPARE(shell->session().activeRole(), std::optional<QString>(u"planner"_s));
    }

    // Leaves the pick with its back button while the context points at beta and driver. This leads
    // to the super-admin hub, though the hub was never opened in this test.
    void theRolePicksBackArrowReturnsToTheHub()
    {
        WindowHarness window;
        QVERIFY(window.show());
        const AuthSession admin
            = AuthSession(phone, u"acme"_s, u"Ada"_s, {u"superadmin"_s, u"driver"_s},
                          {.linkedGroups = {u"beta"_s}})
                  .withContext({.companyId = u"beta"_s, .activeRole = u"driver"_s});
        auto *pick = window.push<BrenmoorRolePickScreen>(window.screens().brenmoorRolePick(admin));

        QTest::mouseClick(pick->bar()->leadingButton(), Qt::LeftButton);

        // The pick was at depth 2, over the root. A depth of 1 with the hub on top means that the
        // hub is now the root itself.
        QCOMPARE(window.navigator().depth(), 1);
        auto *hub = qobject_cast<SuperAdminHubScreen *>(window.navigator().top());
        QVERIFY(hub);
        // The hub must get the session without the switched context, equal by value to what
        // resetContext() gives.
        QCOMPARE(hub->session(), admin.resetContext());
    }
};

// The moc output included below has to follow the class, as Q_OBJECT is used in a .cpp; through it
// the slots and their _data partners are found by name.
QTEST_MAIN(TestHomeMenus)
#include "tst_home_menus.moc"
