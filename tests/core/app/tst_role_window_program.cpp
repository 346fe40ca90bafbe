#include "core/app/app_root.h"
#include "core/l10n/locale_service.h"
#include "core/l10n/translation.h"
#include "core/platform/sqlite_preference_store.h"
#include "kept_session.h"
#include "local_backend.h"
#include "private_keyring.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString homeLine = u"[AppShell] home: "_s;

// The first line of the program's log that tells which home it opened; empty when none came
// within the limit.
QString homeOpenedBy(QProcess &program)
{
    const QDeadlineTimer deadline(30s);
    while (!deadline.hasExpired() && program.state() != QProcess::NotRunning) {
        while (program.canReadLine()) {
            const QString line = QString::fromUtf8(program.readLine());
            const qsizetype at = line.indexOf(homeLine);
            if (at >= 0)
                return line.mid(at).trimmed();
        }
        program.waitForReadyRead(200);
    }
    return {};
}

} // namespace

// The built program started as a parallel role window, the way a signed-in window starts it
// (its one argument "--app-role=" and a role): it restores the session stored by the sign-in
// from the shared preference store and keyring, and opens the role's home; for a role the
// session does not hold, the session's own home.
class TestRoleWindowProgram : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    std::unique_ptr<PrivateKeyring> m_keyring;

    // A profile in which a user of these roles signed in with remember-me, as the window that
    // starts the role window leaves it.
    bool signInWithRememberMe(const QTemporaryDir &profile, const QString &phone,
                              const QString &roles)
    {
        const QString token = m_backend->signInNewUser(phone, u"acme"_s, roles);
        if (token.isEmpty())
            return false;
        // The program finds its preference store and keyring entry by its data folder.
        qputenv("TRABBET_DATA_DIR", profile.path().toUtf8());
        BuildSettings settings;
        settings.supabaseUrl = m_backend->rootUrl().toString();
        settings.supabaseAnonKey = m_backend->anonKey();
        AppRoot root({.settings = settings,
                      .preferences = std::make_shared<SqlitePreferenceStore>(
                          SqlitePreferenceStore::defaultFilePath()),
                      .deviceLanguageCode = u"uk"_s});
        root.translation().locale().setLocale(u"uk"_s);
        root.translation().locale().markFirstRunComplete(false);
        const AuthSession session(phone, u"acme"_s, u"Olena"_s, roles.split(u','));
        return keepSession(root, session, {token, {}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_keyring = PrivateKeyring::start(&why);
        QVERIFY2(m_keyring, qPrintable(why));
        m_keyring->useInThisProcess();
        m_backend = LocalBackend::create(u"role_window_program"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
    }

    void aRoleWindowOpensTheRolesHome_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("switchRole");
        QTest::addColumn<QString>("home");
        QTest::newRow("a role of the session")
            << u"31611700001"_s << u"planner"_s << u"desktop shell, role planner"_s;
        QTest::newRow("a role the session lacks")
            << u"31611700002"_s << u"mechanic"_s << u"desktop shell, role group_admin"_s;
    }
    void aRoleWindowOpensTheRolesHome()
    {
        QFETCH(QString, phone);
        QFETCH(QString, switchRole);
        QFETCH(QString, home);
        const QString program = qEnvironmentVariable("TRABBET_PROGRAM_BIN");
        QVERIFY2(QFile::exists(program), "TRABBET_PROGRAM_BIN names no built program");
        const QTemporaryDir profile;
        QVERIFY(signInWithRememberMe(profile, phone, u"group_admin,planner"_s));

        QProcessEnvironment environment
            = m_keyring->environment(QProcessEnvironment::systemEnvironment());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"TRABBET_DATA_DIR"_s, profile.path());
        environment.insert(u"TRABBET_SETTINGS"_s, profile.filePath(u"settings.ini"_s));
        environment.insert(u"TRABBET_SUPABASE_URL"_s, m_backend->rootUrl().toString());
        environment.insert(u"TRABBET_SUPABASE_ANON_KEY"_s, m_backend->anonKey());
        QProcess window;
        window.setProcessEnvironment(environment);
        window.setProcessChannelMode(QProcess::MergedChannels);
        window.start(program, {u"--app-role="_s + switchRole});
        QVERIFY2(window.waitForStarted(), qPrintable(window.errorString()));

        const QString opened = homeOpenedBy(window);
        window.terminate();
        if (!window.waitForFinished(5000))
            window.kill();
        window.waitForFinished(5000);

        QCOMPARE(opened, homeLine + home);
    }
};

QTEST_GUILESS_MAIN(TestRoleWindowProgram)
#include "tst_role_window_program.moc"
