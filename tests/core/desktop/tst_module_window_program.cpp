#include "local_backend.h"
#include "private_keyring.h"
#include "program_window.h"

#include <QProcess>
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

    std::unique_ptr<LocalBackend> m_backend;
    std::unique_ptr<PrivateKeyring> m_keyring;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_keyring = PrivateKeyring::start(&why);
        QVERIFY2(m_keyring, qPrintable(why));
        m_keyring->useInThisProcess();
        m_backend = LocalBackend::create(u"module_window_program"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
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
        QVERIFY(ProgramWindow::signInWithRememberMe(*m_backend, profile, phone, roles));

        QProcess window;
        window.setProcessEnvironment(ProgramWindow::environment(
            m_keyring->environment(QProcessEnvironment::systemEnvironment()), *m_backend, profile));
        window.setProcessChannelMode(QProcess::MergedChannels);
        window.start(program, {u"--desk-module="_s + module});
        QVERIFY2(window.waitForStarted(), qPrintable(window.errorString()));

        const QString opened = ProgramWindow::homeOpenedBy(window);
        window.terminate();
        if (!window.waitForFinished(5000))
            window.kill();
        window.waitForFinished(5000);

        QCOMPARE(opened, ProgramWindow::homeLine + home);
    }
};

QTEST_GUILESS_MAIN(TestModuleWindowProgram)
#include "tst_module_window_program.moc"
