/*
 * Runs the built program as a process of its own against a local backend and reads from the
 * database what arrived there. The backend is created, filled with the demo data and started once;
 * the test then passes its address, key and account through the environment and the track on the
 * command line. It needs TRABBET_PROGRAM_BIN to name the program.
 */
#include "local_backend.h"
#include "source_tree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The driver has to be in the demo data, since the setup only updates the password of an existing
// row.
const QString replayDriverPhone = u"31611100006"_s;
const QString driverPin = u"482913"_s;

} // namespace

// The built program, started offscreen in its smoke mode with a recorded drive to replay: it
// signs in as a demo driver, tracks the drive as the driver's shift and closes it; the local
// backend then holds the crossings of the demo terminal and the shift report.
class TestReplayProgram : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;

    // Returns the first column of each row as text. A query that fails gives one value holding its
    // SQL, so the failed comparison shows which query it was.
    [[nodiscard]] QStringList column(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        if (!query.exec(sql))
            return {u"failed: "_s + sql};
        QStringList values;
        while (query.next())
            values.append(query.value(0).toString());
        return values;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"replayprogram"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->database().runSqlFile(sourceTreePath(u"server/demo.sql"_s), &why),
                 qPrintable(why));
        QSqlQuery query(m_backend->database().connection());
        // Gives the driver a known password, the same one handed to the program below.
        QVERIFY(query.exec(u"UPDATE users SET password = '%1' WHERE phone = '%2'"_s.arg(
            driverPin, replayDriverPhone)));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
    }

    void replayedDriveReachesTheBackendThroughTheProgram()
    {
        const QString program = qEnvironmentVariable("TRABBET_PROGRAM_BIN");
        QVERIFY2(QFile::exists(program), "TRABBET_PROGRAM_BIN names no built program");
        // Data and settings go into a fresh directory, so the run neither finds nor leaves
        // anything in the user's own. It is declared before the process and so removed after it.
        const QTemporaryDir profile;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"TRABBET_DATA_DIR"_s, profile.path());
        environment.insert(u"TRABBET_SETTINGS"_s, profile.filePath(u"settings.ini"_s));
        environment.insert(u"TRABBET_SUPABASE_URL"_s, m_backend->rootUrl().toString());
        environment.insert(u"TRABBET_SUPABASE_ANON_KEY"_s, m_backend->anonKey());
        // Three words separated by spaces; the first is also the company id by which the log rows
        // are selected.
        environment.insert(u"TRABBET_SMOKE_ACCOUNT"_s,
                           u"brenmoor %1 %2"_s.arg(replayDriverPhone, driverPin));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program,
                      {u"--smoke"_s,
                       u"--position-replay="_s
                           + sourceTreePath(u"tests/core/geofence/data/demo_port/"
                                            "quick_visit.csv"_s)});
        // The drive is played in real time here, so the limit is 150 s instead of Qt's usual 30 s.
        // The wait also fails when the program could not be started.
        QVERIFY2(process.waitForFinished(150'000), "the program did not finish the drive");
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(process.exitCode() == 0,
                 qPrintable(output + QString::fromUtf8(process.readAllStandardError())));
        QVERIFY2(output.contains(u"2 crossing(s)"_s), qPrintable(output));

        const QString ofTheDriver = u" FROM logs WHERE driver_phone = '%1' AND company_id = "
                                    "'brenmoor'"_s.arg(replayDriverPhone);
        // Ordering by id puts the rows in the order they were inserted, so the entry has to come
        // before the exit.
        QCOMPARE(column(u"SELECT event_type"_s + ofTheDriver
                        + u" AND event_type LIKE "
                          "'%АВТО%' ORDER BY id"_s),
                 QStringList({u"📥 АВТО В'ЇЗД"_s, u"📤 АВТО ВИЇЗД"_s}));
        // A single distinct value means that both crossings belong to this terminal.
        QCOMPARE(column(u"SELECT DISTINCT location_id"_s + ofTheDriver
                        + u" AND event_type LIKE '%АВТО%'"_s),
                 QStringList(u"delta-terminal-maasvlakte"_s));
        // The report is kept as JSON text in the address_gps column of its log row.
        const QStringList reports
            = column(u"SELECT address_gps"_s + ofTheDriver + u" AND event_type = 'SHIFT_REPORT'"_s);
        QCOMPARE(reports.size(), 1);
        const QJsonArray events = QJsonDocument::fromJson(reports.first().toUtf8())
                                      .object()
                                      .value(u"events"_s)
                                      .toArray();
        // Text that is not valid JSON gives an empty array, so it fails here, before the events
        // are accessed.
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].toObject().value(u"gateId"_s).toString(),
                 u"delta-terminal-maasvlakte_entry"_s);
        QCOMPARE(events[1].toObject().value(u"gateId"_s).toString(),
                 u"anchor_out_delta-terminal-maasvlakte"_s);
    }
};

QTEST_GUILESS_MAIN(TestReplayProgram)
#include "tst_replay_program.moc"
