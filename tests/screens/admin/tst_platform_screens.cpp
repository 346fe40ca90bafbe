/*
 * Signs in to the app as the demo data's super-administrator on a local backend and checks that a
 * role picked from the hub opens that role's home with a matching session. One backend is created,
 * seeded and started before the tests and shared by the data rows, while a row builds its own
 * harness and shell window. The row goes from the login form to the hub, the role pick screen and
 * the home, finding the screen on display through the shell's navigator. Seeding must come first,
 * because the login types a PIN that the seeding step writes.
 */
#include "local_backend.h"
#include "screen_harness.h"
#include "screens/admin/super_admin_hub_screen.h"
#include "screens/app/app_shell.h"
#include "screens/app/auth_bootstrap_screen.h"
#include "screens/app/brenmoor_role_pick_screen.h"
#include "screens/auth/login_screen.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/desktop/desktop_shell_screen.h"
#include "screens/driver/driver_screen.h"
#include "source_tree.h"
#include "test_root.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The demo data's super-administrator, with the PIN this test gives it.
const QString superAdminPhone = u"31611100001"_s;
const QString superAdminPin = u"Pw-Super-01"_s;

// No screen gives an empty string, so a polling comparison can go on through a moment without a
// screen, and a failure prints class names instead of pointers.
QString classOf(const QWidget *screen)
{
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

// The bootstrap screen hosts the login form and the hub as its child, so the navigator's top alone
// would name the host. Other screens are returned as they are.
QWidget *shownScreen(const AppShell &window)
{
    QWidget *top = window.navigator().top();
    if (auto *bootstrap = qobject_cast<AuthBootstrapScreen *>(top))
        return bootstrap->child();
    return top;
}

} // namespace

// The super-administrator of the demo data on the local backend, signed in on the form.
class TestPlatformScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"platform_screens"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->database().runSqlFile(sourceTreePath(u"server/demo.sql"_s), &why),
                 qPrintable(why));
        // Has to follow the demo script, since it changes a row the script is expected to insert:
        // %1 becomes the PIN and %2 the phone.
        QVERIFY(
            m_backend->database().exec(u"UPDATE users SET password = '%1' WHERE phone = '%2'"_s.arg(
                superAdminPin, superAdminPhone)));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
    }

    // From the hub's "as an employee" button, every role of the firm opens its own home.
    void theDemoSuperAdministratorEntersEachRoleFromTheHub_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("home");
        QTest::newRow("driver") << u"driver"_s << u"DriverScreen"_s;
        QTest::newRow("group administrator") << u"group_admin"_s << u"DesktopShellScreen"_s;
        QTest::newRow("planner") << u"planner"_s << u"DesktopShellScreen"_s;
        QTest::newRow("mechanic") << u"mechanic"_s << u"DesktopShellScreen"_s;
        QTest::newRow("location staff") << u"location_staff"_s << u"DesktopShellScreen"_s;
    }
    void theDemoSuperAdministratorEntersEachRoleFromTheHub()
    {
        QFETCH(QString, role);
        QFETCH(QString, home);
        ScreenHarness harness(
            TestRoot{.backend = m_backend->rootUrl(), .anonKey = m_backend->anonKey()});
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        auto *window = static_cast<AppShell *>(harness.screen());
        auto *form = qobject_cast<LoginScreen *>(shownScreen(*window));
        QVERIFY(form);
        QTest::keyClicks(form->phoneField(), superAdminPhone);
        // Typed keys are added to the text already in a field, so it is emptied first.
        form->companyField()->clear();
        QTest::keyClicks(form->companyField(), u"brenmoor"_s);
        QTest::keyClicks(form->credentialField(), superAdminPin);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // The sign-in is answered by the backend, so the hub is waited for. This check also makes
        // the static cast below valid.
        QTRY_COMPARE(classOf(shownScreen(*window)), u"SuperAdminHubScreen"_s);
        auto *hub = static_cast<SuperAdminHubScreen *>(shownScreen(*window));

        QTest::mouseClick(hub->asEmployeeButton(), Qt::LeftButton);
        auto *pick = qobject_cast<BrenmoorRolePickScreen *>(window->navigator().top());
        QVERIFY(pick);
        QPushButton *button = nullptr;
        for (QPushButton *candidate : pick->roleButtons()) {
            // Buttons are matched by their "role" property, so captions and order don't matter
            // here.
            if (candidate->property("role").toString() == role)
                button = candidate;
        }
        QVERIFY2(button, qPrintable(role));
        QTest::mouseClick(button, Qt::LeftButton);

        // The home is looked for at the top of the navigator itself, not inside the bootstrap
        // screen as the hub was.
        QTRY_COMPARE(classOf(window->navigator().top()), home);
        QWidget *const shown = window->navigator().top();
        // The home's class was compared just before, so the cast chosen by role gives a screen:
        // DriverScreen for "driver", DesktopShellScreen for the other rows.
        const AuthSession session = role == u"driver"_s
            ? qobject_cast<DriverScreen *>(shown)->session()
            : qobject_cast<DesktopShellScreen *>(shown)->session();
        QCOMPARE(session.companyId(), u"brenmoor"_s);
        QCOMPARE(session.activeRole(), std::optional<QString>(role));
        // The list holds the picked role alone: entering as "planner" must give exactly
        // {"planner"}.
        QCOMPARE(session.effectiveRoles(), QStringList{role});
    }
};

QTEST_MAIN(TestPlatformScreens)
#include "tst_platform_screens.moc"
