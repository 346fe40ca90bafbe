#include "core/platform/build_settings.h"
#include "core/platform/clock.h"
#include "core/platform/color_contrast.h"
#include "core/platform/log_repeats.h"
#include "core/platform/logging.h"
#include "virtual_clock.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void virtualClockFiresLongTimerWithoutWaiting()
    {
        VirtualClock clock;
        const QDateTime start = clock.now();
        bool done = false;
        auto sleeper = [&]() -> QCoro::Task<> {
            co_await clock.sleep(45s);
            done = true;
        };
        QElapsedTimer real;
        real.start();
        auto task = sleeper();
        clock.advance(44s);
        QVERIFY(!done);
        clock.advance(1s);
        QVERIFY(done);
        QCOMPARE(clock.now(), start.addSecs(45));
        QVERIFY(real.elapsed() < 2000);
    }

    void virtualClockFiresRepeatingTimersInOrder()
    {
        VirtualClock clock;
        QStringList fired;
        auto every10 = clock.createTimer();
        auto once25 = clock.createTimer();
        once25->setSingleShot(true);
        connect(every10.get(), &ClockTimer::timeout, this,
                [&] { fired << u"10@%1"_s.arg(clock.now().time().second()); });
        connect(once25.get(), &ClockTimer::timeout, this,
                [&] { fired << u"25@%1"_s.arg(clock.now().time().second()); });
        every10->start(10s);
        once25->start(25s);
        clock.advance(35s);
        QCOMPARE(fired, QStringList({u"10@10"_s, u"10@20"_s, u"25@25"_s, u"10@30"_s}));
        QVERIFY(!once25->isActive());
        every10->stop();
        QCOMPARE(clock.activeTimerCount(), 0);
    }

    void redactsSecrets_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("secret");
        QTest::newRow("bearer") << u"Authorization: Bearer abc.def-123"_s << u"abc.def-123"_s;
        QTest::newRow("jwt") << u"key eyJhbGciOiJIUzI1NiJ9.eyJyb2xlIjoiYW5vbiJ9.sig_Part-1 sent"_s
                             << u"eyJyb2xlIjoiYW5vbiJ9"_s;
        QTest::newRow("apikey header") << u"apikey: s3cr3tKey"_s << u"s3cr3tKey"_s;
        QTest::newRow("json password")
            << u"{\"phone\":\"31612\",\"password\":\"hunter2\"}"_s << u"hunter2"_s;
        QTest::newRow("query pin") << u"GET /x?pin=4321&phone=1"_s << u"4321"_s;
        QTest::newRow("rpc credential") << u"{\"p_credential\": \"letmein\"}"_s << u"letmein"_s;
        QTest::newRow("message link")
            << u"Unable to detect a web browser to launch 'whatsapp://send?phone=380671&text="
               "Trabbet — скидання пароля%0AНовий пароль: K7PX3M9Q%0AУвійдіть цим кодом'"_s
            << u"K7PX3M9Q"_s;
        QTest::newRow("mail body")
            << u"mailto:a@b.c?subject=Trabbet&body=PIN 4719 for you"_s << u"4719"_s;
    }
    void redactsSecrets()
    {
        QFETCH(QString, line);
        QFETCH(QString, secret);
        const QString redacted = Logging::redact(line);
        QVERIFY2(!redacted.contains(secret), qPrintable(redacted));
        QVERIFY(redacted.contains(u"***"_s));
    }
    void leavesOrdinaryLinesAlone()
    {
        const QString line = u"[Supabase] POST logs -> 201 (phone 31612345678, opinion ok)"_s;
        QCOMPARE(Logging::redact(line), line);
    }

    // Every line reaches the log file; the terminal gets all but the debug lines.
    void debugLinesReachTheLogFileOnly_data()
    {
        QTest::addColumn<QtMsgType>("type");
        QTest::addColumn<bool>("onTerminal");
        QTest::newRow("debug") << QtDebugMsg << false;
        QTest::newRow("info") << QtInfoMsg << true;
        QTest::newRow("warning") << QtWarningMsg << true;
    }
    void debugLinesReachTheLogFileOnly()
    {
        QFETCH(QtMsgType, type);
        QFETCH(bool, onTerminal);
        const QTemporaryDir dir;
        const QString logPath = dir.filePath(u"program.log"_s);
        const QString terminalPath = dir.filePath(u"terminal.txt"_s);
        const QString line = u"[Test] a line of its own"_s;

        const QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
        std::fflush(stderr);
        const int terminal = ::dup(STDERR_FILENO);
        const int capture = ::open(qPrintable(terminalPath), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(capture, STDERR_FILENO);
        ::close(capture);
        Logging::install(logPath);
        const QMessageLogContext context;
        qt_message_output(type, context, line);
        qt_message_output(type, context, line);
        std::fflush(stderr);
        ::dup2(terminal, STDERR_FILENO);
        ::close(terminal);
        qInstallMessageHandler(testHandler);

        QFile log(logPath);
        QFile shown(terminalPath);
        QVERIFY(log.open(QIODevice::ReadOnly) && shown.open(QIODevice::ReadOnly));
        // The same line again at once is held back as a repeat.
        QCOMPARE(QString::fromUtf8(log.readAll()).count(line), 1);
        QCOMPARE(QString::fromUtf8(shown.readAll()).count(line), onTerminal ? 1 : 0);
    }

    // A line that comes again within five minutes is held back and counted; the first written
    // after the quiet period carries the count. Other lines pass meanwhile, and once a held-back
    // line's quiet period is over the next of them brings its count, so that a run that has
    // stopped (a timeout that no longer comes once the position is back) is not left uncounted.
    void repeatedLinesAreWrittenOnceWithACount_data()
    {
        using Line = std::pair<int, QString>;
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QStringList>("written");
        const QString timeout = u"[Geofence] no current position within 4000 ms"_s;
        QList<Line> everyFiveSeconds;
        for (int second = 0; second <= 660; second += 5)
            everyFiveSeconds.append({second, timeout});
        QTest::newRow("every 5 s for 11 minutes")
            << everyFiveSeconds
            << QStringList{timeout, timeout + u" (repeated 59× since 08:00:00)"_s,
                           timeout + u" (repeated 59× since 08:05:00)"_s};
        QTest::newRow("interleaved with others")
            << QList<Line>{{0, u"a"_s}, {1, u"b"_s}, {2, u"a"_s},
                           {3, u"c"_s}, {4, u"b"_s}, {301, u"a"_s}}
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"b (repeated 1× from 08:00:01 to 08:00:04)"_s,
                           u"a (repeated 1× since 08:00:00)"_s};
        const QString positionBack = u"[Geofence] position back"_s;
        QList<Line> untilThePositionIsBack;
        for (int second = 0; second <= 120; second += 5)
            untilThePositionIsBack.append({second, timeout});
        untilThePositionIsBack.append({{130, positionBack}, {299, u"a"_s}, {300, u"b"_s}});
        QTest::newRow("a run that stopped, counted once its quiet period is over")
            << untilThePositionIsBack
            << QStringList{timeout, positionBack, u"a"_s,
                           timeout + u" (repeated 24× from 08:00:00 to 08:02:00)"_s, u"b"_s};
        QTest::newRow("counted while another line is held back")
            << QList<Line>{{0, u"a"_s}, {1, u"b"_s}, {5, u"a"_s}, {6, u"b"_s}, {300, u"b"_s}}
            << QStringList{u"a"_s, u"b"_s, u"a (repeated 1× from 08:00:00 to 08:00:05)"_s};
        QTest::newRow("counted once")
            << QList<Line>{{0, u"a"_s}, {5, u"a"_s}, {400, u"b"_s}, {401, u"c"_s}, {402, u"a"_s}}
            << QStringList{u"a"_s, u"a (repeated 1× from 08:00:00 to 08:00:05)"_s, u"b"_s, u"c"_s,
                           u"a"_s};
        QTest::newRow("again after a quiet period")
            << QList<Line>{{0, u"a"_s}, {300, u"a"_s}, {599, u"a"_s}, {900, u"a"_s}}
            << QStringList{u"a"_s, u"a"_s, u"a (repeated 1× since 08:05:00)"_s};
    }
    void repeatedLinesAreWrittenOnceWithACount()
    {
        using Line = std::pair<int, QString>;
        QFETCH(QList<Line>, lines);
        QFETCH(QStringList, written);
        const QDateTime start(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
        LogRepeats repeats;
        QStringList passed;
        for (const auto &[second, line] : lines)
            passed.append(repeats.pass(line, start.addSecs(second)));
        QCOMPARE(passed, written);
    }

    void buildSettingsLayerFileThenEnvironment()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"settings.ini"_s);
        {
            QSettings file(path, QSettings::IniFormat);
            file.setValue(u"backend/supabaseUrl"_s, u"https://db.example.org/"_s);
            file.setValue(u"backend/supabaseAnonKey"_s, u"file-key"_s);
            file.setValue(u"backend/initialAccountPassword"_s, u"from-file"_s);
        }
        qputenv("TRABBET_INITIAL_ACCOUNT_PASSWORD", "from-env");
        const BuildSettings settings = BuildSettings::load(path);
        qunsetenv("TRABBET_INITIAL_ACCOUNT_PASSWORD");
        QCOMPARE(settings.supabaseUrl, u"https://db.example.org/"_s);
        QCOMPARE(settings.supabaseAnonKey, u"file-key"_s);
        QCOMPARE(settings.initialAccountPassword, u"from-env"_s);
        QVERIFY(settings.problems().isEmpty());
    }
    // The developer's fast replay: an hour goes by in ten real milliseconds once the clock runs
    // fast, and the time runs on from where it was. The only test here that waits on real time,
    // as real time is what this clock is made of.
    void aFastForwardClockRunsItsTimersFastWithoutAJump()
    {
        FastForwardClock clock;
        const QDateTime start = clock.now();
        clock.setRate(360'000);
        QVERIFY(clock.now() >= start);
        const std::unique_ptr<ClockTimer> timer = clock.createTimer();
        timer->setSingleShot(true);
        QSignalSpy fired(timer.get(), &ClockTimer::timeout);

        timer->start(1h);

        QVERIFY(fired.wait(5000));
        QVERIFY(clock.now() >= start.addSecs(3600));
    }

    void buildSettingsDefaultToLocalBackendAndReportProblems()
    {
        const BuildSettings defaults = BuildSettings::load(u"/nonexistent/settings.ini"_s);
        QVERIFY(defaults.supabaseUrl.startsWith(u"http://127.0.0.1:"_s));
        QVERIFY(defaults.problems().join(u' ').contains(u"anonymous key"_s));

        BuildSettings malformed = defaults;
        malformed.supabaseAnonKey = u"k"_s;
        malformed.supabaseUrl = u"not a url"_s;
        QCOMPARE(malformed.problems().size(), 1);
        QVERIFY(malformed.problems().first().contains(u"not a url"_s));
    }
    // Known ratios: the extremes, and the greys on white either side of the readable 4.5.
    void contrastRatios_data()
    {
        QTest::addColumn<QRgb>("first");
        QTest::addColumn<QRgb>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << qRgb(0, 0, 0) << qRgb(255, 255, 255) << 21.0;
        QTest::newRow("white on black") << qRgb(255, 255, 255) << qRgb(0, 0, 0) << 21.0;
        QTest::newRow("the same colour") << qRgb(0x42, 0xA5, 0xF5) << qRgb(0x42, 0xA5, 0xF5) << 1.0;
        QTest::newRow("#777777 on white") << qRgb(0x77, 0x77, 0x77) << qRgb(255, 255, 255) << 4.48;
        QTest::newRow("#767676 on white") << qRgb(0x76, 0x76, 0x76) << qRgb(255, 255, 255) << 4.54;
        QTest::newRow("pure red on black") << qRgb(255, 0, 0) << qRgb(0, 0, 0) << 5.25;
        QTest::newRow("alpha is not read") << qRgba(255, 255, 255, 0) << qRgb(0, 0, 0) << 21.0;
    }
    void contrastRatios()
    {
        QFETCH(QRgb, first);
        QFETCH(QRgb, second);
        QFETCH(double, ratio);
        QCOMPARE(qRound(ColorContrast::ratio(first, second) * 100), qRound(ratio * 100));
    }

    void translucentColoursBlendOverTheirGround_data()
    {
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<QRgb>("ground");
        QTest::addColumn<QRgb>("shown");
        QTest::newRow("opaque") << qRgb(10, 20, 30) << qRgb(200, 200, 200) << qRgb(10, 20, 30);
        QTest::newRow("clear") << qRgba(10, 20, 30, 0) << qRgb(200, 150, 100)
                               << qRgb(200, 150, 100);
        QTest::newRow("half white over black")
            << qRgba(255, 255, 255, 128) << qRgb(0, 0, 0) << qRgb(128, 128, 128);
        QTest::newRow("a faint fill")
            << qRgba(0xFF, 0x98, 0x00, 40) << qRgb(0x0F, 0x0F, 0x0F) << qRgb(0x35, 0x24, 0x0D);
    }
    void translucentColoursBlendOverTheirGround()
    {
        QFETCH(QRgb, color);
        QFETCH(QRgb, ground);
        QFETCH(QRgb, shown);
        QCOMPARE(QColor(ColorContrast::over(color, ground)), QColor(shown));
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
