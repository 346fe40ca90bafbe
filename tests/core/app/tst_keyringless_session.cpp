#include "core/app/app_root.h"
#include "core/app/controller_services.h"
#include "core/app/desktop_window_launch.h"
#include "core/app/session_bootstrap.h"
#include "core/auth/session_storage_service.h"
#include "core/l10n/translation.h"
#include "core/session/login_router.h"
#include "core/session/role_window_launch.h"
#include "core/session/session_handover.h"
#include "core/session/session_keeper.h"
#include "program_window.h"
#include "recording_process_control.h"
#include "services/rest/supabase_endpoint.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A machine on which no keyring runs: a session bus with nothing on it. A window opened from a
// signed-in window (the built program started as the desktop shell and a role window start it)
// is signed in with the session handed over to it; a language change keeps the signed-in
// session; and the sign-in form can tell beforehand that nothing will be remembered.
class TestKeyringlessSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramWindow> m_windows;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_windows
            = ProgramWindow::start(u"keyringless_session"_s, &why, ProgramWindow::Keyring::none);
        QVERIFY2(m_windows, qPrintable(why));
    }

    void aWindowOpenedFromASignedInWindowIsSignedIn_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("roles");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("home");
        QTest::newRow("module window of the shell")
            << u"31611900001"_s << u"planner"_s << u"routes"_s << QString()
            << u"module window, role none, module routes"_s;
        QTest::newRow("role window") << u"31611900002"_s << u"planner,driver"_s << QString()
                                     << u"driver"_s << u"driver work screen, role driver"_s;
    }
    void aWindowOpenedFromASignedInWindowIsSignedIn()
    {
        QFETCH(QString, phone);
        QFETCH(QString, roles);
        QFETCH(QString, module);
        QFETCH(QString, role);
        QFETCH(QString, home);
        const QString program = qEnvironmentVariable("TRABBET_PROGRAM_BIN");
        QVERIFY2(QFile::exists(program), "TRABBET_PROGRAM_BIN names no built program");
        const QTemporaryDir profile;
        const std::unique_ptr<AppRoot> shell = m_windows->rootOf(profile);
        const QString token = m_windows->backend().signInNewUser(phone, u"acme"_s, roles);
        QVERIFY(!token.isEmpty());
        shell->endpoint().setSessionToken(token);
        const AuthSession session(phone, u"acme"_s, u"Olena"_s, roles.split(u','));

        RecordingProcessControl processes;
        const QByteArray handed = SessionHandover::handedForm(session, shell->endpoint());
        if (module.isEmpty())
            QVERIFY(RoleWindowLaunch(processes, handed).openRoleWindow(role));
        else
            QVERIFY(DesktopWindowLaunch(processes, handed).openModuleWindow(module));
        QCOMPARE(processes.started().size(), 1);
        const RecordingProcessControl::Started window = processes.started().first();
        // The token travels only on the new window's input.
        QVERIFY(window.input.contains(token.toUtf8()));
        QVERIFY(!window.arguments.join(u' ').contains(token));
        // Nothing is kept for the next start: the new window has only what it was handed.
        QVERIFY(!SessionStorageService(shell->preferences()).load());

        QString startError;
        const QString opened
            = m_windows->homeOpened(program, profile, window.arguments, &startError, window.input);
        QVERIFY2(startError.isEmpty(), qPrintable(startError));

        QCOMPARE(opened, ProgramWindow::homeLine + home);
    }

    void aLanguageChangeKeepsTheSignedInSession()
    {
        const QTemporaryDir profile;
        const std::unique_ptr<AppRoot> root = m_windows->rootOf(profile);
        const QString token
            = m_windows->backend().signInNewUser(u"31611900003"_s, u"acme"_s, u"planner"_s);
        QVERIFY(!token.isEmpty());
        root->endpoint().setSessionToken(token);
        const AuthSession session(u"31611900003"_s, u"acme"_s, u"Olena"_s, {u"planner"_s});
        // The user asked to be remembered; without a keyring nothing is.
        std::optional<HomeRoute> signedIn;
        const auto signIn = [&]() -> QCoro::Task<> {
            signedIn = co_await root->loginRouter().navigate(session, true,
                                                             HomeRoute::PasswordPrompt::usual);
        };
        QCoro::waitFor(signIn());
        QVERIFY(signedIn);
        QVERIFY(!SessionStorageService(root->preferences()).load());

        // A new language builds the window's bootstrap anew.
        root->translation().locale().setLocale(u"pl"_s);
        SessionBootstrap bootstrap(ControllerServices::sessionBootstrap(*root));
        QList<HomeRoute> homes;
        connect(&bootstrap, &SessionBootstrap::homeReady, this,
                [&homes](const HomeRoute &home) { homes << home; });
        bootstrap.start();

        QCOMPARE(homes, QList<HomeRoute>{*signedIn});
        QVERIFY(root->endpoint().hasSessionToken());
    }

    void theSignInFormCanTellThatNothingIsRemembered()
    {
        const QTemporaryDir profile;
        const std::unique_ptr<AppRoot> root = m_windows->rootOf(profile);
        QVERIFY(!QCoro::waitFor(root->sessionKeeper().canRemember()));
    }
};

QTEST_GUILESS_MAIN(TestKeyringlessSession)
#include "tst_keyringless_session.moc"
