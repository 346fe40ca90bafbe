#include "program_window.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The built program started as a parallel role window, the way a signed-in window starts it
// (its one argument "--app-role=" and a role): it restores the session stored by the sign-in
// from the shared preference store and keyring, and opens the role's home; for a role the
// session does not hold, the session's own home.
class TestRoleWindowProgram : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramWindow> m_windows;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_windows = ProgramWindow::start(u"role_window_program"_s, &why);
        QVERIFY2(m_windows, qPrintable(why));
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
        QVERIFY(m_windows->signInWithRememberMe(profile, phone, u"group_admin,planner"_s));

        QString startError;
        const QString opened
            = m_windows->homeOpened(program, profile, {u"--app-role="_s + switchRole}, &startError);
        QVERIFY2(startError.isEmpty(), qPrintable(startError));

        QCOMPARE(opened, ProgramWindow::homeLine + home);
    }
};

QTEST_GUILESS_MAIN(TestRoleWindowProgram)
#include "tst_role_window_program.moc"
