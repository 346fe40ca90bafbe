#include "program_window.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The built program started as a module window, the way the desktop shell starts it (its one
// argument "--desk-module=" and a module id): it restores the stored session and shows that
// module alone; for a module the session may not open, or an app no window can show, it shows
// the session's own home.
class TestModuleWindowProgram : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramWindow> m_windows;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_windows = ProgramWindow::start(u"module_window_program"_s, &why);
        QVERIFY2(m_windows, qPrintable(why));
    }

    void aModuleWindowShowsOnlyAModuleOfTheSession_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("roles");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("home");
        QTest::newRow("routes of a planner") << u"31611800001"_s << u"planner"_s << u"routes"_s
                                             << u"module window, role none, module routes"_s;
        QTest::newRow("super-admin hub asked by a planner")
            << u"31611800002"_s << u"planner"_s << u"super"_s << u"desktop shell, role planner"_s;
        QTest::newRow("an app that is no module")
            << u"31611800003"_s << u"mechanic"_s << u"mechanic_queue"_s
            << u"desktop shell, role mechanic"_s;
    }
    void aModuleWindowShowsOnlyAModuleOfTheSession()
    {
        QFETCH(QString, phone);
        QFETCH(QString, roles);
        QFETCH(QString, module);
        QFETCH(QString, home);
        const QString program = qEnvironmentVariable("TRABBET_PROGRAM_BIN");
        QVERIFY2(QFile::exists(program), "TRABBET_PROGRAM_BIN names no built program");
        const QTemporaryDir profile;
        QVERIFY(m_windows->signInWithRememberMe(profile, phone, roles));

        QString startError;
        const QString opened
            = m_windows->homeOpened(program, profile, {u"--desk-module="_s + module}, &startError);
        QVERIFY2(startError.isEmpty(), qPrintable(startError));

        QCOMPARE(opened, ProgramWindow::homeLine + home);
    }
};

QTEST_GUILESS_MAIN(TestModuleWindowProgram)
#include "tst_module_window_program.moc"
