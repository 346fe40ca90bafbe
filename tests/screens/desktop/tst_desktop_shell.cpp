/*
 * Drives the desktop shell, the module windows and the small helpers behind them through Qt Test.
 * Most cases build a WindowHarness, show it, push a screen made by window.screens() for a session
 * from sessionOf, send mouse clicks to it, then read the widgets, the navigator or the recorded
 * process starts. A slot whose name ends in _data fills a table, and Qt Test runs the slot of the
 * same name without the suffix once for each row. Harness, session and recorder are local to a
 * case, so the cases do not depend on the order they run in.
 */
#include "claims_token.h"
#include "core/app/desktop_window_launch.h"
#include "core/catalog/app_module_registry.h"
#include "core/session/session_handover.h"
#include "log_capture.h"
#include "screens/admin/super_admin_hub_screen.h"
#include "screens/app/screen_factory.h"
#include "screens/auth/password_settings_screen.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/app_side_drawer.h"
#include "screens/chrome/drawer_tile.h"
#include "screens/chrome/error_panel.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/desktop/app_icon_tile.h"
#include "screens/desktop/desktop_home_grid.h"
#include "screens/desktop/desktop_module_window.h"
#include "screens/desktop/desktop_shell_screen.h"
#include "screens/desktop/mechanic_stub_pane.h"
#include "screens/desktop/shell_top_bar.h"
#include "screens/planning/planner_board_view.h"
#include "screens/planning/planner_route_panel.h"
#include "window_harness.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Held without the plus sign; the top bar is expected to add it, giving +31611500001.
const QString phone = u"31611500001"_s;

// The company is acme and the display name Ada in every session built here, so cases differ by
// roles alone. Leaving out activeRole gives a session with no role chosen, which is not the same
// as choosing one of the roles.
AuthSession sessionOf(const QStringList &roles, std::optional<QString> activeRole = std::nullopt)
{
    return AuthSession(phone, u"acme"_s, u"Ada"_s, roles, {.activeRole = std::move(activeRole)});
}

// Keeps the order of grid.tiles(), so comparing the result checks the order of the apps as well as
// which ones are there.
QStringList titlesOf(const DesktopHomeGrid &grid)
{
    QStringList titles;
    for (const AppIconTile *tile : grid.tiles())
        titles << tile->app().title;
    return titles;
}

} // namespace

// The desktop shell: the apps of each role set, the two clicks on a tile, the top bar, the
// drawer, and the screen of a module window.
class TestDesktopShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachRoleSetSeesItsApps_data()
    {
        // A column's name and type must match the QFETCH in the slot it feeds; the type is checked
        // at run time, not by the compiler.
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<std::optional<QString>>("activeRole");
        QTest::addColumn<QStringList>("titles");
        const QStringList mechanic{u"Черга сервісу"_s, u"Транспорт / техніка"_s, u"TODO (скоро)"_s,
                                   u"Історія ремонтів"_s};
        // The eight apps that planner, group admin and super-admin have in common. Their rows
        // append to it, so the planner expects nine titles and the super-admin ten, with the
        // administration tiles last.
        const QStringList office{u"Live флот"_s,  u"Маршрути"_s,        u"Прогрес"_s,
                                 u"CMR"_s,        u"Карта"_s,           u"Механік"_s,
                                 u"Бортжурнал"_s, u"Історія ремонтів"_s};
        // A typed empty optional. Streaming std::nullopt itself would put a value of another type
        // into the column, and Qt Test rejects a row whose type differs from its column.
        const std::optional<QString> none;
        QTest::newRow("mechanic") << QStringList{u"mechanic"_s} << none << mechanic;
        // Roles add up: the four mechanic apps come first and the map follows as the fifth.
        QTest::newRow("mechanic and location staff")
            << QStringList{u"mechanic"_s, u"location_staff"_s} << none
            << mechanic + QStringList{u"Карта"_s};
        QTest::newRow("location staff")
            << QStringList{u"location_staff"_s} << none << QStringList{u"Карта"_s};
        // A role without apps; this row is the one that makes the slot check the notice for an
        // empty grid.
        QTest::newRow("driver") << QStringList{u"driver"_s} << none << QStringList();
        QTest::newRow("planner") << QStringList{u"planner"_s} << none
                                 << office + QStringList{u"Адмін"_s};
        QTest::newRow("group admin")
            << QStringList{u"group_admin"_s} << none << office + QStringList{u"Керування групою"_s};
        QTest::newRow("super-admin")
            << QStringList{u"superadmin"_s} << none
            << office + QStringList{u"Керування групою"_s, u"Super-Admin"_s};
        // The active role decides, not the full list of roles. The session also holds group_admin,
        // yet the ninth tile is the planner's and the group tile is absent.
        QTest::newRow("group admin acting as planner")
            << QStringList{u"group_admin"_s, u"planner"_s} << std::optional<QString>(u"planner"_s)
            << office + QStringList{u"Адмін"_s};
    }
    void eachRoleSetSeesItsApps()
    {
        QFETCH(QStringList, roles);
        QFETCH(std::optional<QString>, activeRole);
        QFETCH(QStringList, titles);
        WindowHarness window;
        QVERIFY(window.show());

        auto *shell = window.push<DesktopShellScreen>(
            window.screens().desktopShell(sessionOf(roles, activeRole)));

        // QVERIFY leaves the slot when it fails, so the lines below can use the pointer.
        QVERIFY(shell);
        QCOMPARE(titlesOf(*shell->homeGrid()), titles);
        // isVisible() is true just when the parents are shown too, which is why the window has to
        // be shown first. The comparison works both ways: the notice must appear for an empty grid
        // and stay hidden otherwise.
        QCOMPARE(shell->homeGrid()->emptyNotice()->isVisible(), titles.isEmpty());
        if (titles.isEmpty())
            QCOMPARE(shell->homeGrid()->emptyNotice()->text(),
                     u"Немає доступних модулів для цієї ролі"_s);
        QCOMPARE(shell->topBar()->title(), u"Робочий стіл"_s);
        // A newly pushed shell rests on the grid with no app open.
        QVERIFY(!shell->shownApp());
    }

    void theTopBarSaysWhoWorksWhere_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("roleLine");
        QTest::newRow("super-admin")
            << QStringList{u"superadmin"_s} << u"Trabbet · Super-Admin · максимум"_s;
        QTest::newRow("group admin")
            << QStringList{u"group_admin"_s} << u"Trabbet · Власник · роздає доступи"_s;
        QTest::newRow("mechanic") << QStringList{u"mechanic"_s} << u"Trabbet · Кабінет механіка"_s;
    }
    void theTopBarSaysWhoWorksWhere()
    {
        QFETCH(QStringList, roles);
        QFETCH(QString, roleLine);
        WindowHarness window;
        QVERIFY(window.show());
        auto *shell
            = window.push<DesktopShellScreen>(window.screens().desktopShell(sessionOf(roles)));
        QCOMPARE(shell->topBar()->roleLine(), roleLine);
        // With a phone number in the session the user line shows the number and not the name,
        // though the session carries both.
        QCOMPARE(shell->topBar()->userLine(), u'+' + phone);
        // The company id is acme in lower case; the chip shows it in capitals.
        QCOMPARE(shell->topBar()->companyChip(), u"ACME"_s);
        QCOMPARE(shell->topBar()->leadingButton()->toolTip(), u"Меню"_s);

        // Same session with an empty phone. The user line then falls back to the display name,
        // without a plus sign.
        const AuthSession unnamedPhone(QString(), u"acme"_s, u"Ada"_s, roles);
        auto *nameOnly
            = window.push<DesktopShellScreen>(window.screens().desktopShell(unnamedPhone));
        QCOMPARE(nameOnly->topBar()->userLine(), u"Ada"_s);
    }

    void theBadgeShowsUpTo99_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        // Zero gives an empty text rather than the digit 0, so an app with nothing waiting has no
        // badge text.
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << u"1"_s;
        QTest::newRow("99") << 99 << u"99"_s;
        // The first count past the limit. 99 is still written out, while 100 and 1000 both become
        // the same short form.
        QTest::newRow("100") << 100 << u"99+"_s;
        QTest::newRow("1000") << 1000 << u"99+"_s;
    }
    void theBadgeShowsUpTo99()
    {
        QFETCH(int, count);
        QFETCH(QString, shown);
        // Checked twice on purpose: first the static function alone, then a tile built with that
        // count, which shows that the tile passes its count through the same rule.
        QCOMPARE(AppIconTile::badgeText(count), shown);
        AppIconTile tile({u"mechanic"_s, u"🛠"_s, Qt::red, u"Механік"_s, QString(), count});
        tile.show();
        QCOMPARE(tile.shownBadge(), shown);
    }

    void theColumnsFollowTheWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        // The rows sit on both sides of each limit. A limit belongs to the wider layout: 1400
        // gives 6 columns, 1100 gives 5 and 800 gives 4.
        QTest::newRow("1400") << 1400.0 << 6;
        // The width is compared as a fraction. Rounding it to 1400 first would give 6 columns
        // instead of 5.
        QTest::newRow("1399.9") << 1399.9 << 5;
        QTest::newRow("1100") << 1100.0 << 5;
        QTest::newRow("1099") << 1099.0 << 4;
        QTest::newRow("800") << 800.0 << 4;
        QTest::newRow("799") << 799.0 << 3;
    }
    void theColumnsFollowTheWidth()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(DesktopHomeGrid::columnsFor(width), columns);
    }

    // A left click on an app that has a module starts a new process and leaves this shell on its
    // grid.
    void aLeftClickStartsAModuleWindow()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *shell = window.push<DesktopShellScreen>(
            window.screens().desktopShell(sessionOf({u"planner"_s})));
        // Created before the click, so that it is already listening when the start is logged.
        LogCapture log;

        QTest::mouseClick(shell->homeGrid()->tileOf(u"routes"_s), Qt::LeftButton);

        // The whole list is compared. This harness was given no session token, and the flag for a
        // session on standard input is absent, unlike in the next case.
        QCOMPARE(window.startedArguments(), QStringList{u"--desk-module=routes"_s});
        const RecordingProcessControl::Started started
            = window.setup().processes->started().first();
        QCOMPARE(started.program, window.setup().processes->executablePath());
        QVERIFY(!shell->shownApp());
        // Just the beginning of the line is matched, so the text after "via" may vary. A size of 1
        // also shows that one click logs one start.
        QCOMPARE(log.linesStartingWith(u"[F47] spawned window module=routes via "_s).size(), 1);
    }

    // The module window is handed the shell's session, with the token its requests carry.
    void aSignedInShellHandsItsSessionToTheModuleWindow()
    {
        // The harness holds this token; the same text must come back out of the handed session
        // below.
        WindowHarness window(TestRoot{.sessionToken = u"shell-token"_s});
        QVERIFY(window.show());
        // sessionOf leaves the active role unset and withContext then chooses planner, so the
        // comparison at the end also covers a session with a role chosen.
        const AuthSession session
            = sessionOf({u"group_admin"_s, u"planner"_s}).withContext({.activeRole = u"planner"_s});
        auto *shell = window.push<DesktopShellScreen>(window.screens().desktopShell(session));

        QTest::mouseClick(shell->homeGrid()->tileOf(u"routes"_s), Qt::LeftButton);

        // The arguments carry the module and a flag, and nothing of the session itself. The
        // session travels in the input of the process, which is read back next.
        QCOMPARE(window.startedArguments(),
                 (QStringList{u"--desk-module=routes"_s, u"--session-on-stdin"_s}));
        // Parses the recorded input with the counterpart the module window side relies on. An
        // empty optional means it could not be read, so it is verified before being dereferenced.
        const std::optional<SessionKeeper::Kept> handed
            = SessionHandover::fromHandedForm(window.setup().processes->started().first().input);
        QVERIFY(handed);
        QCOMPARE(handed->token->token, u"shell-token"_s);
        QCOMPARE(handed->session, StoredSession::of(session));
    }

    // Where no window can be started, the app opens here.
    void aLeftClickWithoutAWindowOpensTheAppHere()
    {
        WindowHarness window;
        // Set before the click, so the start attempt fails. The reason given here has to reappear
        // in the log line checked at the end.
        window.setup().processes->failStartsWith(u"no process control"_s);
        QVERIFY(window.show());
        auto *shell = window.push<DesktopShellScreen>(
            window.screens().desktopShell(sessionOf({u"planner"_s})));
        LogCapture log;

        QTest::mouseClick(shell->homeGrid()->tileOf(u"map"_s), Qt::LeftButton);

        QCOMPARE(shell->selectedAppId(), std::optional<QString>(u"map"_s));
        // qobject_cast gives null both for no app at all and for a screen of another class, so one
        // check covers the two.
        QVERIFY(qobject_cast<MapAdminScreen *>(shell->shownApp()));
        QCOMPARE(log.linesStartingWith(u"[F47] spawn failed: no process control"_s).size(), 1);
    }

    // Apps that no module window knows open here, instead of a window with nothing to show: the
    // maintenance screens, and the stand-in of the mechanic's todo list.
    void aLeftClickOnAnAppWithoutAModuleOpensItHere_data()
    {
        // The title column is compared with the top bar, and the screen column with the object
        // name of the widget shown.
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("screen");
        QTest::newRow("service queue") << QStringList{u"mechanic"_s} << u"mechanic_queue"_s
                                       << u"Черга сервісу"_s << u"maintenancePanel"_s;
        QTest::newRow("fleet list") << QStringList{u"mechanic"_s} << u"mechanic_fleet"_s
                                    << u"Транспорт / техніка"_s << u"mechanicFleetScreen"_s;
        // Shares its object name with the fleet list and the board journal, so for these three
        // rows it is the title that tells them apart.
        QTest::newRow("mechanic's history") << QStringList{u"mechanic"_s} << u"mechanic_history"_s
                                            << u"Історія ремонтів"_s << u"mechanicFleetScreen"_s;
        QTest::newRow("mechanic's todo") << QStringList{u"mechanic"_s} << u"mechanic_todo"_s
                                         << u"TODO (скоро)"_s << u"mechanicStubPane"_s;
        QTest::newRow("board journal") << QStringList{u"planner"_s} << u"board_journal"_s
                                       << u"Бортжурнал"_s << u"mechanicFleetScreen"_s;
        // Has the same title as the mechanic's history but another app id and another screen; the
        // id decides what opens, not the title.
        QTest::newRow("repair history")
            << QStringList{u"planner"_s} << u"repair_history"_s << u"Історія ремонтів"_s
            << u"mechanicRepairHistoryScreen"_s;
    }
    void aLeftClickOnAnAppWithoutAModuleOpensItHere()
    {
        QFETCH(QStringList, roles);
        QFETCH(QString, app);
        QFETCH(QString, title);
        QFETCH(QString, screen);
        WindowHarness window;
        QVERIFY(window.show());
        auto *shell
            = window.push<DesktopShellScreen>(window.screens().desktopShell(sessionOf(roles)));

        QTest::mouseClick(shell->homeGrid()->tileOf(app), Qt::LeftButton);

        // The same button that starts a process for routes must start none here.
        QVERIFY(window.startedArguments().isEmpty());
        QCOMPARE(shell->selectedAppId(), std::optional<QString>(app));
        QVERIFY(shell->shownApp());
        QCOMPARE(shell->shownApp()->objectName(), screen);
        if (auto *stub = qobject_cast<MechanicStubPane *>(shell->shownApp()))
            QCOMPARE(stub->title(), title);
        QCOMPARE(shell->topBar()->title(), title);
    }

    void aRightClickOpensTheAppHereAndBackLeadsHome()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *shell = window.push<DesktopShellScreen>(
            window.screens().desktopShell(sessionOf({u"planner"_s})));

        // Routes does have a module window, so the button makes the difference: the right one
        // opens the app in the shell and starts nothing.
        QTest::mouseClick(shell->homeGrid()->tileOf(u"routes"_s), Qt::RightButton);

        QVERIFY(window.startedArguments().isEmpty());
        auto *routes = qobject_cast<PlannerRoutePanel *>(shell->shownApp());
        QVERIFY(routes);
        QVERIFY(routes->isVisible());
        QCOMPARE(shell->topBar()->title(), u"Маршрути"_s);
        // The leading button has two uses. On the grid its tip is the menu and it opens the
        // drawer; with an app open it leads back to the grid.
        QCOMPARE(shell->topBar()->leadingButton()->toolTip(), u"На робочий стіл"_s);

        QTest::mouseClick(shell->topBar()->leadingButton(), Qt::LeftButton);
        QVERIFY(!shell->shownApp());
        // The widget and the selected id are separate pieces of state, and going home has to clear
        // both.
        QVERIFY(!shell->selectedAppId());
        QVERIFY(shell->homeGrid()->isVisible());
        QCOMPARE(shell->topBar()->title(), u"Робочий стіл"_s);
    }

    void theDrawerLeadsHomeAndToANewCmr()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *shell = window.push<DesktopShellScreen>(
            window.screens().desktopShell(sessionOf({u"planner"_s})));
        QStringList entries;
        // items() hands out plain QWidget pointers. The cast is unchecked, so it relies on each
        // entry being a DrawerTile.
        for (QWidget *item : shell->drawer()->items())
            entries << static_cast<DrawerTile *>(item)->label();
        // Fixes the order too, which the clicks below depend on: first is home, index 1 is the
        // password, last is the new CMR.
        QCOMPARE(entries,
                 (QStringList{u"Головний екран"_s, u"Змінити пароль / PIN"_s,
                              u"Перепустки (Cargo Card / Alfapass)"_s, u"📄 Створити CMR"_s}));
        QCOMPARE(shell->drawer()->header(), u"Ada"_s);

        QTest::mouseClick(shell->topBar()->leadingButton(), Qt::LeftButton);
        QVERIFY(shell->drawer()->isOpen());
        // Choosing an entry closes the drawer and opens the app in the shell, with no further
        // click.
        QTest::mouseClick(static_cast<DrawerTile *>(shell->drawer()->items().last()),
                          Qt::LeftButton);
        QVERIFY(!shell->drawer()->isOpen());
        QCOMPARE(shell->selectedAppId(), std::optional<QString>(u"cmr"_s));

        // Opened by a direct call, because with an app open the leading button would go home
        // instead of showing the drawer.
        shell->drawer()->open();
        QTest::mouseClick(static_cast<DrawerTile *>(shell->drawer()->items().first()),
                          Qt::LeftButton);
        QVERIFY(!shell->selectedAppId());

        shell->drawer()->open();
        QTest::mouseClick(static_cast<DrawerTile *>(shell->drawer()->items().at(1)),
                          Qt::LeftButton);
        // The password screen is pushed on the navigator, on top of the shell, rather than shown
        // inside it as an app.
        QVERIFY(qobject_cast<PasswordSettingsScreen *>(window.navigator().top()));

        // Without the administration panel there is no CMR entry.
        auto *mechanic = window.push<DesktopShellScreen>(
            window.screens().desktopShell(sessionOf({u"mechanic"_s})));
        QCOMPARE(mechanic->drawer()->items().size(), 3);
    }

    // A super-administrator who entered a role goes home to the hub it came from, back in its
    // home organisation without the role; anyone else goes home to the grid.
    void theSuperAdministratorGoesHomeToTheHub()
    {
        WindowHarness window;
        QVERIFY(window.show());
        // sessionOf starts the session in acme and withContext moves it to velmar. The two ids
        // differ, so the check for acme below proves a return and not just an unchanged company.
        const AuthSession entered = sessionOf({u"superadmin"_s, u"planner"_s}, u"planner"_s)
                                        .withContext({.companyId = u"velmar"_s});
        auto *shell = window.push<DesktopShellScreen>(window.screens().desktopShell(entered));
        // Leaves the grid first, so the home entry is tried from within an open app.
        shell->openAppHere(u"routes"_s);
        shell->drawer()->open();
        QTest::mouseClick(static_cast<DrawerTile *>(shell->drawer()->items().first()),
                          Qt::LeftButton);
        auto *hub = qobject_cast<SuperAdminHubScreen *>(window.navigator().top());
        QVERIFY(hub);
        QCOMPARE(hub->session().companyId(), u"acme"_s);
        // The role planner was active on entry; it must be gone, not replaced by superadmin.
        QCOMPARE(hub->session().activeRole(), std::nullopt);
    }

    // The administration panel shown in the shell has no company switch of its own: the
    // shell's is the one.
    void anAppInTheShellShowsOneCompanySwitch()
    {
        // The token is made for acme and beta, and the session links beta to its own company acme,
        // so there is a second company to switch to and the bar has a reason to show.
        WindowHarness window(TestRoot{.sessionToken = tokenFor({u"acme"_s, u"beta"_s})});
        QVERIFY(window.show());
        const AuthSession admin(phone, u"acme"_s, u"Ada"_s, {u"group_admin"_s},
                                {.linkedGroups = {u"beta"_s}});
        auto *shell = window.push<DesktopShellScreen>(window.screens().desktopShell(admin));
        QVERIFY(shell->switchBar()->isVisible());
        shell->openAppHere(u"admin"_s);
        // Retries while events are processed, so the panel may appear some time after openAppHere
        // returns. The pointer is tested first, as shownApp() can be null until then.
        QTRY_VERIFY(shell->shownApp() && shell->shownApp()->isVisible());
        int shown = 0;
        // findChildren searches the whole tree below the shell, including the app shown in it.
        // Bars that exist but are hidden do not count.
        for (const LogisticsSwitchBar *bar : shell->findChildren<LogisticsSwitchBar *>())
            shown += bar->isVisible() ? 1 : 0;
        QCOMPARE(shown, 1);
        // A count of 1 could also come from the panel's bar; this line settles that the visible
        // one belongs to the shell.
        QVERIFY(shell->switchBar()->isVisible());
    }

    // The id is trimmed before use: three spaces become empty and are refused with false, while "
    // map " starts the module map.
    void openModuleWindowNeedsAnId()
    {
        RecordingProcessControl processes;
        DesktopWindowLaunch launch(processes, {});
        QVERIFY(!launch.openModuleWindow(u"   "_s));
        // Must come before the second call, which adds to the same recorder.
        QVERIFY(processes.started().isEmpty());
        QVERIFY(launch.openModuleWindow(u" map "_s));
        QCOMPARE(processes.started().first().arguments, QStringList{u"--desk-module=map"_s});
    }

    void theRegistryKnowsTheModulesOfThisBuild()
    {
        // Compared as a set: order does not matter, but a module added or removed fails the case
        // until this list is changed with it.
        QCOMPARE(AppModuleRegistry::activeForCurrentPlatform(),
                 (QSet<QString>{u"auth"_s, u"planning"_s, u"admin"_s, u"gates"_s, u"cmr"_s,
                                u"cargo_card"_s, u"reporting"_s}));
        QVERIFY(AppModuleRegistry::isActive(u"cmr"_s));
        // Ids are matched with their case, so the capitals shown in a title are not a valid id.
        QVERIFY(!AppModuleRegistry::isActive(u"CMR"_s));
        // Passes by returning quietly; an exception here would leave the slot, since the try block
        // starts further down.
        AppModuleRegistry::requireActive(u"cmr"_s);
        try {
            AppModuleRegistry::requireActive(u"tachograph"_s);
            // Reached just when nothing was thrown. It records the failure and returns from the
            // slot.
            QFAIL("an inactive module was required without an error");
        } catch (const std::logic_error &error) {
            // The text is part of the contract, with the requested id in quotes. what() holds
            // bytes, so it is decoded as UTF-8 before the comparison.
            QCOMPARE(QString::fromUtf8(error.what()),
                     u"Module \"tachograph\" is not active on this platform"_s);
        }
    }

    void aModuleWindowShowsItsModule_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        // The body of a module with a screen of its own is named by the screen.
        QTest::newRow("routes") << u"routes"_s << u"Trabbet · Маршрути"_s << u"plannerRoutePanel"_s;
        QTest::newRow("progress") << u"progress"_s << u"Trabbet · Прогрес"_s
                                  << u"routeProgressBoard"_s;
        QTest::newRow("new CMR note") << u"cmr"_s << u"Trabbet · CMR"_s << u"cmrCaptureScreen"_s;
        QTest::newRow("service queue")
            << u"mechanic"_s << u"Trabbet · Механік"_s << u"maintenancePanel"_s;
        QTest::newRow("super-admin")
            << u"super"_s << u"Trabbet · Super-Admin"_s << u"superAdminHub"_s;
        QTest::newRow("administration") << u"admin"_s << u"Trabbet · Адмін"_s << u"adminPanel"_s;
        // An unknown id still gets a window. The id is repeated as it stands in both the title and
        // the message.
        QTest::newRow("unknown") << u"xyz"_s << u"Trabbet · xyz"_s << u"Невідомий модуль: xyz"_s;
    }
    void aModuleWindowShowsItsModule()
    {
        QFETCH(QString, module);
        QFETCH(QString, title);
        QFETCH(QString, body);
        WindowHarness window;
        QVERIFY(window.show());

        // A super-admin session serves all rows, so the module id is the one thing that changes
        // between them.
        auto *moduleWindow = window.push<DesktopModuleWindow>(
            window.screens().moduleWindow(sessionOf({u"superadmin"_s}), module));

        QCOMPARE(moduleWindow->bar()->title(), title);
        // Found by object name; the label must keep the name companyChip, as findChild returns
        // null for any other.
        QCOMPARE(moduleWindow->findChild<QLabel *>(u"companyChip"_s)->text(), u"ACME"_s);
        if (auto *stub = qobject_cast<MechanicStubPane *>(moduleWindow->body()))
            QCOMPARE(stub->title(), body);
        else if (auto *label = qobject_cast<QLabel *>(moduleWindow->body()))
            QCOMPARE(label->text(), body);
        else
            QCOMPARE(moduleWindow->body()->objectName(), body);
        QVERIFY(moduleWindow->body()->isVisible());
    }

    // The live fleet is the planner board, in its window and in the shell; no stand-in.
    void theLiveModuleIsThePlannerBoard()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *moduleWindow = window.push<DesktopModuleWindow>(
            window.screens().moduleWindow(sessionOf({u"planner"_s}), u"live"_s));
        QCOMPARE(moduleWindow->bar()->title(), u"Trabbet · Live флот"_s);
        QVERIFY(qobject_cast<PlannerBoardView *>(moduleWindow->body()));

        auto *shell = window.push<DesktopShellScreen>(
            window.screens().desktopShell(sessionOf({u"planner"_s})));
        // A right click keeps the app in the shell, so the same board class is checked in both
        // places it can appear.
        QTest::mouseClick(shell->homeGrid()->tileOf(u"live"_s), Qt::RightButton);
        QVERIFY(qobject_cast<PlannerBoardView *>(shell->shownApp()));
        QCOMPARE(shell->topBar()->title(), u"Live флот"_s);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestDesktopShell)
#include "tst_desktop_shell.moc"
