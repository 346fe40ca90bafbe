/*
 * Starts the built program as a child process with the options that print and end, then checks its
 * exit code, its text and the folder it was given. Each data row names the arguments, the texts
 * that must appear and the texts that must not. The path of the program comes from the environment
 * variable TRABBET_PROGRAM_BIN and is checked once before the rows run.
 */
#include "core/session/session_handover.h"
#include "core/update/app_version.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What is left of one run. Look at finished first: the exit code says something only about a
// program that ended by itself.
struct Answer
{
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// The built program run with the arguments where it has no window system and no data of its
// own; the folder it was given as its data and home stays as it was found.
Answer runProgram(const QStringList &arguments, const QTemporaryDir &home)
{
    // Starts from the test's own environment, so that whatever else the program needs to load
    // stays set; only the window system and the data locations are changed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        environment.remove(name);
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"TRABBET_DATA_DIR"_s, home.path());
    environment.insert(u"TRABBET_SETTINGS"_s, home.filePath(u"settings.ini"_s));
    QProcess program;
    program.setProcessEnvironment(environment);
    // Standard error joins the same text, so a failing check also prints what the program
    // complained about.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(qEnvironmentVariable("TRABBET_PROGRAM_BIN"), arguments);
    Answer answer;
    // Waits up to 30 seconds; the result is also false when the program could not be started at
    // all.
    answer.finished = program.waitForFinished(30'000);
    if (!answer.finished)
        program.kill();
    answer.exitCode = program.exitCode();
    answer.output = QString::fromLocal8Bit(program.readAll());
    return answer;
}

} // namespace

// --help and --version answer on the standard output and end the program with 0 before it
// starts: no window system is needed and nothing is written.
class TestProgramOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(qEnvironmentVariable("TRABBET_PROGRAM_BIN")),
                 "TRABBET_PROGRAM_BIN names no built program");
    }

    void answersAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("absent");
        const QStringList everyOption{u"-h, --help"_s,
                                      u"-v, --version"_s,
                                      u"--smoke"_s,
                                      u"--position-replay <file>"_s,
                                      u"--replay-speed <factor>"_s,
                                      u"--startup-timing"_s,
                                      u"--ui-script <file>"_s,
                                      u"--desk-module <id>"_s,
                                      u"--app-role <role>"_s};
        const QStringList hidden{SessionHandover::inputSwitch.toString()};
        // With the name 1.2.0 and the build 7 the expected text is "Trabbet 1.2.0+7".
        const QString version
            = u"Trabbet %1+%2"_s.arg(AppVersion::compiledName).arg(AppVersion::compiledBuild);
        QTest::newRow("--help") << QStringList{u"--help"_s} << everyOption << hidden;
        QTest::newRow("-h") << QStringList{u"-h"_s} << everyOption << hidden;
        // Help wins over an option that would otherwise take part in a start.
        QTest::newRow("help beside other options")
            << QStringList{u"--app-role=planner"_s, u"--help"_s} << everyOption << hidden;
        // The missing "--smoke" shows that the version is printed without the list of options.
        QTest::newRow("--version")
            << QStringList{u"--version"_s} << QStringList{version} << QStringList{u"--smoke"_s};
        QTest::newRow("-v") << QStringList{u"-v"_s} << QStringList{version}
                            << QStringList{u"--smoke"_s};
    }
    void answersAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, absent);
        // A new folder for each row, removed again when the row ends, so one run cannot leave
        // files for the next.
        const QTemporaryDir home;
        QVERIFY(home.isValid());

        const Answer answer = runProgram(arguments, home);

        QVERIFY2(answer.finished, qPrintable(answer.output));
        QVERIFY2(answer.exitCode == 0, qPrintable(answer.output));
        for (const QString &line : std::as_const(lines))
            QVERIFY2(answer.output.contains(line), qPrintable(line + u"\n"_s + answer.output));
        for (const QString &text : std::as_const(absent))
            QVERIFY2(!answer.output.contains(text), qPrintable(text + u"\n"_s + answer.output));
        // Hidden entries are asked for as well, because settings and caches often land in dot
        // folders that a plain listing leaves out.
        QCOMPARE(
            QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }
};

QTEST_GUILESS_MAIN(TestProgramOptions)
#include "tst_program_options.moc"
