/*
 * Runs the program's whole window against a local backend and checks which screen a person ends up
 * on. One backend, started before the first test, serves them all, so each test signs in or
 * inserts an account of its own phone number. Two tests put a session in the stores before the
 * window is made and watch it being accepted or dropped; the third starts with nothing kept, signs
 * in on the form and signs out again. The window answers over the network, so results are polled
 * for until they appear. The screen is read through the bootstrap, which may still be on top of
 * the navigator.
 */
#include "core/auth/session_storage_service.h"
#include "core/session/launch_switches.h"
#include "core/session/session_keeper.h"
#include "kept_session.h"
#include "local_backend.h"
#include "network_settled.h"
#include "screen_harness.h"
#include "screens/admin/super_admin_hub_screen.h"
#include "screens/app/app_shell.h"
#include "screens/app/auth_bootstrap_screen.h"
#include "screens/app/desktop_driver_hint.h"
#include "screens/app/home_menu_screen.h"
#include "screens/auth/login_screen.h"
#include "screens/auth/password_migrate_gate.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/desktop/desktop_module_window.h"
#include "screens/desktop/desktop_shell_screen.h"
#include "screens/driver/driver_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The screen the window shows: the bootstrap's child while the bootstrap is on top.
QWidget *shownScreen(const AppShell &window)
{
    // While the bootstrap is on top its child may still be missing, so the result can be null;
    // callers have to allow for that until a screen has been matched.
    QWidget *top = window.navigator().top();
    if (auto *bootstrap = qobject_cast<AuthBootstrapScreen *>(top))
        return bootstrap->child();
    return top;
}

// Gives the exact class of the object, not a base class, so a test can tell two screens of a
// common base apart. No screen gives an empty string, which lets a polling comparison go on
// instead of reading through null.
QString screenClassOf(const QWidget *screen)
{
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

} // namespace

// The session bootstrap and the role router in the window, against the local backend: a stored
// session comes back to its role's home only with a session token the backend renews.
class TestSessionScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // Number of phones handed out so far. It runs on through the data rows of each test, as the
    // users they create stay in the shared backend.
    int m_accounts = 0;

    // Roots for one test, pointing at the shared backend. It reads the backend's address and key,
    // so it may be called only after initTestCase has succeeded.
    [[nodiscard]] TestRoot setup() const
    {
        return TestRoot{.backend = m_backend->rootUrl(), .anonKey = m_backend->anonKey()};
    }
    [[nodiscard]] QString nextPhone()
    {
        // The counter is padded to four digits: the first call gives 31611300000 and the
        // thirteenth 31611300012. After 9999 the number would grow by a digit.
        return u"3161130%1"_s.arg(m_accounts++, 4, 10, QLatin1Char('0'));
    }

private Q_SLOTS:
    // Qt Test calls this once before the test functions and runs none of them if it fails. The
    // check after create returns early on null, so start is not called without a backend.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"session_screens"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
    }

    // Each row names the roles of the account, the switches of the launch, the class of the
    // expected screen and the active role. The active role is left empty in the rows that end on
    // the driver hint or a module window, because the test compares none there.
    void aStoredSessionOpensItsRolesHome_data()
    {
        QTest::addColumn<QString>("roles");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("activeRole");
        QTest::newRow("planner") << u"planner"_s << QStringList() << u"DesktopShellScreen"_s
                                 << u"planner"_s;
        QTest::newRow("group admin")
            << u"group_admin"_s << QStringList() << u"DesktopShellScreen"_s << u"group_admin"_s;
        // Roles are one comma-separated string. Driver comes first here and the mechanic's desktop
        // is still expected, so the order of the list does not decide the home.
        QTest::newRow("mechanic over driver")
            << u"driver,mechanic"_s << QStringList() << u"DesktopShellScreen"_s << u"mechanic"_s;
        QTest::newRow("location staff") << u"location_staff"_s << QStringList()
                                        << u"DesktopShellScreen"_s << u"location_staff"_s;
        QTest::newRow("super-admin") << u"superadmin,planner"_s << QStringList()
                                     << u"SuperAdminHubScreen"_s << u"superadmin"_s;
        QTest::newRow("driver only")
            << u"driver"_s << QStringList() << u"DesktopDriverHint"_s << QString();
        QTest::newRow("driver view of a planner")
            << u"planner"_s << QStringList{u"--app-role=driver"_s} << u"DriverScreen"_s
            << u"driver"_s;
        // A switch can ask for a role but not grant it: the driver gets the same hint as without
        // the switch.
        QTest::newRow("hub asked for by a driver")
            << u"driver"_s << QStringList{u"--app-role=superadmin"_s} << u"DesktopDriverHint"_s
            << QString();
        QTest::newRow("module window of a planner")
            << u"planner"_s << QStringList{u"--desk-module=live"_s} << u"DesktopModuleWindow"_s
            << QString();
        // A module that does not open leaves the person on the ordinary desktop with the active
        // role set, instead of an empty or refused window.
        QTest::newRow("module the planner may not open")
            << u"planner"_s << QStringList{u"--desk-module=super"_s} << u"DesktopShellScreen"_s
            << u"planner"_s;
        QTest::newRow("app that is no module")
            << u"mechanic"_s << QStringList{u"--desk-module=mechanic_queue"_s}
            << u"DesktopShellScreen"_s << u"mechanic"_s;
    }
    void aStoredSessionOpensItsRolesHome()
    {
        QFETCH(QString, roles);
        QFETCH(QStringList, arguments);
        QFETCH(QString, screen);
        QFETCH(QString, activeRole);
        const QString phone = nextPhone();
        // The roles go to the backend with the account. The session kept below claims superadmin
        // instead, so a window that believed the stored roles would open the hub and fail nearly
        // every row.
        const QString token = m_backend->signInNewUser(phone, u"acme"_s, roles);
        QVERIFY(!token.isEmpty());
        ScreenHarness harness(setup());
        // What the preference store says of the roles does not count.
        QVERIFY(keepSession(harness.root(),
                            AuthSession(phone, u"acme"_s, u"Ada"_s, {u"superadmin"_s}),
                            {token, {}}));
        // Kept session and switches are both in place before the window is constructed, so the
        // bootstrap finds them from its first step on.
        harness.root().launchSwitches().captureAllArgs(arguments);

        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        const auto *window = static_cast<AppShell *>(harness.screen());
        // Polls, as the home appears after the backend has answered. The window is asked for its
        // screen anew at each try, because the screen changes meanwhile.
        QTRY_COMPARE(screenClassOf(shownScreen(*window)), screen);

        // Taken only once the class has matched, so the pointer is not that of a passing screen.
        // The branches go by type, and a screen that fits none of them falls to the last one,
        // where the check of the hint fails.
        QWidget *home = shownScreen(*window);
        if (auto *signedIn = qobject_cast<SignedInScreen *>(home)) {
            QCOMPARE(signedIn->session().phone(), phone);
            QCOMPARE(signedIn->session().activeRole().value_or(QString()), activeRole);
            QVERIFY(signedIn->shownIdentity().contains(u'+' + phone));
            QVERIFY(signedIn->isVisible());
        } else if (auto *driver = qobject_cast<DriverScreen *>(home)) {
            QCOMPARE(driver->session().phone(), phone);
            QCOMPARE(driver->session().activeRole().value_or(QString()), activeRole);
            QVERIFY(driver->isVisible());
        } else if (auto *shell = qobject_cast<DesktopShellScreen *>(home)) {
            QCOMPARE(shell->session().phone(), phone);
            QCOMPARE(shell->session().activeRole().value_or(QString()), activeRole);
            QVERIFY(shell->isVisible());
        } else if (auto *moduleWindow = qobject_cast<DesktopModuleWindow *>(home)) {
            QCOMPARE(moduleWindow->session().phone(), phone);
            QVERIFY(moduleWindow->isVisible());
        } else {
            auto *hint = qobject_cast<DesktopDriverHint *>(home);
            QVERIFY(hint);
            QVERIFY(hint->findChild<QLabel *>(u"explanation"_s)
                        ->text()
                        .contains(u"Цей акаунт = лише водій ("_s + phone + u")."_s));
        }
        // The class name was compared above, which is what makes the static cast valid. Only one
        // row expects a module window, so its module can be named here.
        if (screen == u"DesktopModuleWindow")
            QCOMPARE(static_cast<DesktopModuleWindow *>(home)->moduleId(), u"live"_s);
    }

    void aSessionTheBackendRefusesLandsOnTheLoginScreen_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("forged token") << u"forged"_s;
        QTest::newRow("expired token") << u"expired"_s;
        QTest::newRow("deleted account") << u"deleted"_s;
    }
    // Each kind of damage keeps a session that looks complete on this side, so it is the backend's
    // refusal that has to send the person to the form.
    void aSessionTheBackendRefusesLandsOnTheLoginScreen()
    {
        QFETCH(QString, damage);
        const QString phone = nextPhone();
        QString token = m_backend->signInNewUser(phone, u"acme"_s, u"planner"_s);
        // The forged token has its last six characters replaced, so its length stays the same. The
        // expired one is minted afresh with the same claims. For the deleted account the token
        // from the sign-in is left as it was and the user's row is removed.
        if (damage == u"forged")
            token = m_backend
                        ->mintToken(u"authenticated"_s,
                                    {{u"phone"_s, phone}, {u"company_id"_s, u"acme"_s}})
                        .chopped(6)
                + u"AAAAAA"_s;
        else if (damage == u"expired")
            token = m_backend->mintToken(u"authenticated"_s,
                                         {{u"phone"_s, phone}, {u"company_id"_s, u"acme"_s}}, -60);
        else
            QVERIFY(
                m_backend->database().exec(u"DELETE FROM users WHERE phone = '%1'"_s.arg(phone)));
        // Held in a variable, unlike in the test above, because the secret store is read through
        // it after the window has run.
        TestRoot roots = setup();
        ScreenHarness harness(roots);
        QVERIFY(keepSession(harness.root(), AuthSession(phone, u"acme"_s, u"Ada"_s, {u"planner"_s}),
                            {token, {}}));

        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        const auto *window = static_cast<AppShell *>(harness.screen());
        // The stored session going away is the first sign of the refusal. Waiting for the network
        // to settle after it means that the plain comparison below sees the final screen.
        QTRY_VERIFY(!SessionStorageService(harness.root().preferences()).load());
        QVERIFY(networkSettles(harness.root()));
        QCOMPARE(screenClassOf(shownScreen(*window)), u"LoginScreen"_s);
        // The session lives in three places: preferences, secret store and the endpoint in memory.
        // A token left in one of the last two would outlive the sign-out.
        QVERIFY(roots.secrets->secrets().isEmpty());
        QVERIFY(!harness.root().endpoint().hasSessionToken());
    }

    void signingInOnTheFormOpensTheHome()
    {
        const QString phone = nextPhone();
        // The account is written straight into the table, with no sign-in through the backend, so
        // the form is what creates the first session.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO users (phone, company_id, role, password, display_name) VALUES "
            "('%1', 'acme', 'superadmin', 'pin-5512', 'Eve')"_s.arg(phone)));
        TestRoot roots = setup();
        ScreenHarness harness(roots);
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        auto *window = static_cast<AppShell *>(harness.screen());
        // No polling is needed: with nothing kept there is no token to renew, and the form is
        // expected as soon as the window is shown.
        auto *form = qobject_cast<LoginScreen *>(shownScreen(*window));
        QVERIFY(form);

        QTest::keyClicks(form->phoneField(), phone);
        // Key clicks add to the text a field holds, so anything already in the company field would
        // end up in front of the typed name.
        form->companyField()->clear();
        QTest::keyClicks(form->companyField(), u"acme"_s);
        QTest::keyClicks(form->credentialField(), u"wrong"_s);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        const auto *notice = window->findChild<QLabel *>(u"snackBar"_s);
        QTRY_COMPARE(notice->text(), u"Невірний пароль. Org і телефон OK — спробуйте ••••."_s);

        // After the refusal only the password is typed again; that the second try succeeds shows
        // that phone and company stayed in the form.
        form->credentialField()->clear();
        QTest::keyClicks(form->credentialField(), u"pin-5512"_s);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(screenClassOf(shownScreen(*window)), u"SuperAdminHubScreen"_s);
        // A depth of one means the hub took the place of the form, so there is no way back to it
        // from the home.
        QCOMPARE(window->navigator().depth(), 1);
        auto *hub = static_cast<SuperAdminHubScreen *>(shownScreen(*window));
        QVERIFY(hub->shownIdentity().startsWith(u"Eve\n+"_s + phone));
        // A user who signs in with a password of his own is asked once to change it.
        const auto *gate = hub->findChild<PasswordMigrateGate *>();
        // The prompt comes up some time after the hub. Answering "later" closes it and leaves the
        // password as inserted.
        QTRY_VERIFY(gate->prompt());
        QTest::mouseClick(gate->answerButton(PasswordMigrateGate::Answer::later), Qt::LeftButton);
        QTRY_VERIFY(!gate->prompt());
        QVERIFY(SessionStorageService(harness.root().preferences()).load());
        // One secret, together with the stored session checked above, is what a restart would
        // need; both have to be gone after the sign-out below.
        QCOMPARE(roots.secrets->secrets().size(), 1);

        // Signing out returns to the form with nothing kept.
        QTest::mouseClick(hub->findChild<QPushButton *>(u"outlined"_s), Qt::LeftButton);
        // The screen is asked of the window again, since hub points at the home that was just
        // left.
        QTRY_COMPARE(screenClassOf(shownScreen(*window)), u"LoginScreen"_s);
        QVERIFY(!SessionStorageService(harness.root().preferences()).load());
        QVERIFY(roots.secrets->secrets().isEmpty());
    }
};

// Makes the application object and runs the test slots. The class is declared in a source file, so
// its generated moc code has to be included below it.
QTEST_MAIN(TestSessionScreens)
#include "tst_session_screens.moc"
