/*
 * Checks how launch arguments and a session's roles settle the first screen, and which desktop
 * apps a list of roles yields. The argument readers are called directly as static functions; the
 * routing cases instead hand raw arguments to the launch switches of a test root and then ask that
 * root's login router for a home. Capturing has to come before homeFor, and the first call uses
 * the switches up. Moving between roles and listing apps need no root and work on the session or
 * role list passed in.
 */
#include "core/catalog/desk_apps.h"
#include "core/session/launch_switches.h"
#include "core/session/login_router.h"
#include "core/session/session_navigator.h"
#include "log_capture.h"
#include "test_root.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The phone and the organisation are fixed, which is why the routing checks can compare with the
// literal acme. Leaving out activeRole gives a session with no active role at all, not one with an
// empty text.
AuthSession sessionOf(const QStringList &roles, std::optional<QString> activeRole = std::nullopt)
{
    return AuthSession(u"31611100001"_s, u"acme"_s, u"Ada"_s, roles,
                       {.linkedGroups = {u"beta"_s}, .activeRole = std::move(activeRole)});
}

} // namespace

// The command-line switches, and the home screen each session gets.
class TestSessionRouting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheModuleSwitch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("module");
        // The empty value does not end the search: the reader goes on to the next argument and
        // trims " map " to map.
        QTest::newRow("empty value, then a padded one")
            << QStringList{u"trabbet"_s, u"--desk-module="_s, u"--desk-module= map "_s} << u"map"_s;
        // The switch name is matched with its case, so capitals are passed over like any unrelated
        // argument.
        QTest::newRow("in capitals") << QStringList{u"--DESK-MODULE=map"_s} << QString();
        QTest::newRow("none") << QStringList{u"trabbet"_s, u"--smoke"_s} << QString();
        QTest::newRow("blanks around the argument")
            << QStringList{u"  --desk-module=cmr "_s} << u"cmr"_s;
    }
    void readsTheModuleSwitch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, module);
        // No result and a result of empty text both become QString() here, so a row with an empty
        // module does not tell the two apart.
        QCOMPARE(LaunchSwitches::moduleFromArgs(arguments).value_or(QString()), module);
    }

    void readsTheRoleSwitch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("role");
        QTest::newRow("blanks before and after the equals sign")
            << QStringList{u"  --app-role=  planner"_s} << u"planner"_s;
        QTest::newRow("an empty one skipped for a later one")
            << QStringList{u"--app-role="_s, u"--app-role=driver"_s} << u"driver"_s;
        // The reader hands back the name the program uses for the role, not the text typed:
        // Logistic comes out as planner.
        QTest::newRow("an alias") << QStringList{u"--app-role=Logistic"_s} << u"planner"_s;
        QTest::newRow("in capitals") << QStringList{u"--APP-ROLE=planner"_s} << QString();
    }
    void readsTheRoleSwitch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, role);
        QCOMPARE(LaunchSwitches::roleFromArgs(arguments).value_or(QString()), role);
    }

    // An empty routedRole means the route keeps the session's own active role. A filled ignored
    // column is the start of the one log line expected; an empty one means that no [AuthBootstrap]
    // line may appear.
    void routesEachSessionToItsHome_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("activeRole");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<HomeRoute::Screen>("screen");
        QTest::addColumn<QString>("routedRole");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("ignored");
        using Screen = HomeRoute::Screen;
        const QStringList none;
        QTest::newRow("planner") << QStringList{u"planner"_s} << QString() << none
                                 << Screen::DesktopShell << u"planner"_s << QString() << QString();
        // With driver as the sole role the desktop shows a hint and sets no active role, so
        // routedRole stays empty.
        QTest::newRow("driver only")
            << QStringList{u"driver"_s} << QString() << none << Screen::DesktopDriverHint
            << QString() << QString() << QString();
        // mechanic is picked although driver stands first, so the order of the list does not
        // decide between these two.
        QTest::newRow("driver and mechanic")
            << QStringList{u"driver"_s, u"mechanic"_s} << QString() << none << Screen::DesktopShell
            << u"mechanic"_s << QString() << QString();
        QTest::newRow("super-admin")
            << QStringList{u"superadmin"_s, u"planner"_s} << QString() << none
            << Screen::SuperAdminHub << u"superadmin"_s << QString() << QString();
        // The one row with a stored active role: it holds driver, yet the route comes back with
        // planner.
        QTest::newRow("stored active role does not choose")
            << QStringList{u"planner"_s, u"driver"_s} << u"driver"_s << none << Screen::DesktopShell
            << u"planner"_s << QString() << QString();
        // Neither role leads to the shell, so the menu opens, with the first role of the list made
        // active.
        QTest::newRow("two roles without a desktop one")
            << QStringList{u"guest"_s, u"visitor"_s} << QString() << none << Screen::HomeMenu
            << u"guest"_s << QString() << QString();
        // A planner gets the driver view without holding driver, and nothing is logged. The next
        // refusals show that superadmin and group_admin are not lent out in this way.
        QTest::newRow("driver view for a planner")
            << QStringList{u"planner"_s} << QString() << QStringList{u"--app-role=driver"_s}
            << Screen::DriverWork << u"driver"_s << QString() << QString();
        QTest::newRow("a held role")
            << QStringList{u"planner"_s, u"mechanic"_s} << QString()
            << QStringList{u"--app-role=mechanic"_s} << Screen::DesktopShell << u"mechanic"_s
            << QString() << QString();
        // A refused switch leaves the route as it would be without it: the driver still lands on
        // the hint.
        QTest::newRow("super-admin asked by a driver")
            << QStringList{u"driver"_s} << QString() << QStringList{u"--app-role=superadmin"_s}
            << Screen::DesktopDriverHint << QString() << QString()
            << u"[AuthBootstrap] --app-role=superadmin ignored: the session does not hold that role"_s;
        // The log names the role after its alias is resolved: owner was typed, group_admin is
        // reported. The expected text is a prefix, so the rest of the line is left unchecked.
        QTest::newRow("group admin asked by a planner")
            << QStringList{u"planner"_s} << QString() << QStringList{u"--app-role=owner"_s}
            << Screen::DesktopShell << u"planner"_s << QString()
            << u"[AuthBootstrap] --app-role=group_admin ignored"_s;
        // A module switch alone opens the window without setting an active role; the row that
        // gives both switches expects one.
        QTest::newRow("module of a planner")
            << QStringList{u"planner"_s} << QString() << QStringList{u"--desk-module=live"_s}
            << Screen::ModuleWindow << QString() << u"live"_s << QString();
        QTest::newRow("module of a driver")
            << QStringList{u"driver"_s} << QString() << QStringList{u"--desk-module=live"_s}
            << Screen::DesktopDriverHint << QString() << QString()
            << u"[AuthBootstrap] --desk-module=live ignored: not a module of this session"_s;
        // super is listed for a super-admin but not for a planner, as the app lists at the end of
        // this class show.
        QTest::newRow("super-admin module of a planner")
            << QStringList{u"planner"_s} << QString() << QStringList{u"--desk-module=super"_s}
            << Screen::DesktopShell << u"planner"_s << QString()
            << u"[AuthBootstrap] --desk-module=super ignored"_s;
        QTest::newRow("unknown module")
            << QStringList{u"planner"_s} << QString() << QStringList{u"--desk-module=xyz"_s}
            << Screen::DesktopShell << u"planner"_s << QString()
            << u"[AuthBootstrap] --desk-module=xyz ignored"_s;
        // Both switches act on one route: location_staff becomes the active role and map opens in
        // its window.
        QTest::newRow("module of the role asked for")
            << QStringList{u"planner"_s, u"location_staff"_s} << QString()
            << QStringList{u"--app-role=location_staff"_s, u"--desk-module=map"_s}
            << Screen::ModuleWindow << u"location_staff"_s << u"map"_s << QString();
        // The shell opens these apps in place; a window would have nothing to show.
        QTest::newRow("app that is no module")
            << QStringList{u"mechanic"_s} << QString()
            << QStringList{u"--desk-module=mechanic_queue"_s} << Screen::DesktopShell
            << u"mechanic"_s << QString()
            << u"[AuthBootstrap] --desk-module=mechanic_queue ignored"_s;
        // live is an office app that the mechanic's list lacks, so the switch is dropped and the
        // shell opens as usual.
        QTest::newRow("module of the office for a mechanic")
            << QStringList{u"mechanic"_s} << QString() << QStringList{u"--desk-module=live"_s}
            << Screen::DesktopShell << u"mechanic"_s << QString()
            << u"[AuthBootstrap] --desk-module=live ignored"_s;
    }
    void routesEachSessionToItsHome()
    {
        QFETCH(QStringList, roles);
        QFETCH(QString, activeRole);
        QFETCH(QStringList, arguments);
        QFETCH(HomeRoute::Screen, screen);
        QFETCH(QString, routedRole);
        QFETCH(QString, module);
        QFETCH(QString, ignored);
        // A new root for each row keeps captured switches and other state of one row from reaching
        // the next.
        auto root = TestRoot{}.build();
        root->launchSwitches().captureAllArgs(arguments);
        // A QString column cannot hold an absent value, so an empty one is turned into nullopt
        // here.
        const AuthSession session = sessionOf(
            roles, activeRole.isEmpty() ? std::nullopt : std::optional<QString>(activeRole));
        // Has to exist before homeFor runs, because the lines about ignored switches are logged
        // during that call.
        LogCapture log;

        const HomeRoute route = root->loginRouter().homeFor(session);

        QCOMPARE(route.screen, screen);
        QCOMPARE(route.moduleId, module);
        // For the planner with a stored driver role this expects planner; for the planner with
        // just a module switch both texts are empty, so no active role is expected.
        QCOMPARE(route.session.activeRole().value_or(QString()),
                 routedRole.isEmpty() ? activeRole : routedRole);
        QCOMPARE(route.session.phone(), session.phone());
        QCOMPARE(route.session.companyId(), u"acme"_s);
        // The count of one also catches a refusal that is logged twice. Rows without an expected
        // line prove that an accepted switch, or none, stays silent.
        if (!ignored.isEmpty())
            QCOMPARE(log.linesStartingWith(ignored).size(), 1);
        else
            QVERIFY(log.linesStartingWith(u"[AuthBootstrap]"_s).isEmpty());
    }

    void onlyTheFirstHomeSeesTheSwitches()
    {
        auto root = TestRoot{}.build();
        root->launchSwitches().captureAllArgs({u"--app-role=driver"_s, u"--desk-module=map"_s});
        const AuthSession planner = sessionOf({u"planner"_s});
        // Both switches were given, yet no module window opens: the role switch makes this a
        // driver's home, and a driver has no desktop apps.
        QCOMPARE(root->loginRouter().homeFor(planner).screen, HomeRoute::Screen::DriverWork);
        // The same session now gets its plain home. A leftover role switch would give DriverWork
        // again, and a leftover module switch would open a window, since map is one of a planner's
        // apps.
        QCOMPARE(root->loginRouter().homeFor(planner).screen, HomeRoute::Screen::DesktopShell);
    }

    void aRoleSwitchTakesTheHomeOrganisationWithoutAnActiveOne()
    {
        auto root = TestRoot{}.build();
        root->launchSwitches().captureAllArgs({u"--app-role=planner"_s});
        // Built directly because sessionOf fills in an organisation. Here it is empty, so the
        // route has to fall back on the home organisation, trimmed and in lower case: " Beta "
        // becomes beta.
        const AuthSession session(u"316"_s, QString(), u"Bo"_s, {u"planner"_s},
                                  {.homeCompanyId = u" Beta "_s});
        const HomeRoute route = root->loginRouter().homeFor(session);
        QCOMPARE(route.session.companyId(), u"beta"_s);
        QCOMPARE(route.session.activeRole(), std::optional<QString>(u"planner"_s));
    }

    void navigatesBetweenRoles()
    {
        const AuthSession owner(u"316"_s, u"acme"_s, u"Ann"_s,
                                {u"superadmin"_s, u"Planner"_s, u"planner"_s, u"driver"_s},
                                {.activeRole = u"planner"_s, .isPlatformMode = true});
        // superadmin is left out, Planner and planner collapse into one entry, and the order of
        // the session's roles is kept.
        QCOMPARE(SessionNavigator::brenmoorRoles(owner), (QStringList{u"planner"_s, u"driver"_s}));

        // The role is accepted in any case of its first letter: Driver becomes driver. Opening it
        // also switches the organisation to beta and ends platform mode.
        const HomeRoute driver = SessionNavigator::openRole(owner, u"beta"_s, u"Driver"_s);
        QCOMPARE(driver.screen, HomeRoute::Screen::DriverWork);
        QCOMPARE(driver.session.companyId(), u"beta"_s);
        QCOMPARE(driver.session.activeRole(), std::optional<QString>(u"driver"_s));
        QVERIFY(!driver.session.isPlatformMode());

        // What goes in is the driver session, whose organisation is beta, so the way back to acme
        // has to be carried inside it. The active role is cleared, as the hub belongs to no single
        // role.
        const HomeRoute hub = SessionNavigator::backToHub(driver.session);
        QCOMPARE(hub.screen, HomeRoute::Screen::SuperAdminHub);
        QCOMPARE(hub.session.companyId(), u"acme"_s);
        QVERIFY(!hub.session.activeRole());
    }

    void listsTheDesktopAppsOfTheRoles_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QStringList>("apps");
        const QStringList mechanic{u"mechanic_queue"_s, u"mechanic_fleet"_s, u"mechanic_todo"_s,
                                   u"mechanic_history"_s};
        const QStringList office{u"live"_s, u"routes"_s,   u"progress"_s,      u"cmr"_s,
                                 u"map"_s,  u"mechanic"_s, u"board_journal"_s, u"repair_history"_s,
                                 u"admin"_s};
        QTest::newRow("mechanic") << QStringList{u"mechanic"_s} << mechanic;
        // The lists of both roles are joined, the mechanic's four first and map after them.
        QTest::newRow("mechanic and location staff")
            << QStringList{u"mechanic"_s, u"location_staff"_s} << mechanic + QStringList{u"map"_s};
        QTest::newRow("location staff")
            << QStringList{u"location_staff"_s} << QStringList{u"map"_s};
        QTest::newRow("driver") << QStringList{u"driver"_s} << QStringList();
        QTest::newRow("planner") << QStringList{u"planner"_s} << office;
        // A super-admin gets the office apps without holding planner, with super at the end; the
        // mechanic's own four are not among them.
        QTest::newRow("super-admin")
            << QStringList{u"superadmin"_s} << office + QStringList{u"super"_s};
    }
    void listsTheDesktopAppsOfTheRoles()
    {
        QFETCH(QStringList, roles);
        QFETCH(QStringList, apps);
        // List equality minds order and duplicates, so moving an app within the result fails here
        // even when the set stays the same.
        QCOMPARE(DeskApps::idsFor(roles), apps);
    }
};

// Runs with a core application and no GUI one, so tests added here must not need windows. The moc
// file is included below because a Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestSessionRouting)
#include "tst_session_routing.moc"
