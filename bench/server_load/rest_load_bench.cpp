// Load client for the local backend: a filtered GET of 50 rows and a single-row insert, each
// sent through trabbet-server and, for comparison, as the same statement straight through the
// Qt PostgreSQL driver, against one database in one run. Prints throughput and latencies.
//
// Uses the CTest cluster named by TRABBET_TEST_PG_DIR when set, otherwise starts a throwaway
// one with scripts/pg-cluster.

#include "local_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int warmup = 200;
constexpr int iterations = 3000;
constexpr int inFlight = 8;
const QString driver = u"31611100006"_s;

struct Measurement
{
    QString name;
    double perSecond = 0;
    double medianMicros = 0;
    double p95Micros = 0;
};

// Runs one request at a time, so the figures show what one request costs.
Measurement measure(const QString &name, const std::function<bool()> &request)
{
    for (int i = 0; i < warmup; ++i)
        request();
    std::vector<qint64> nanos;
    nanos.reserve(iterations);
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer one;
        one.start();
        if (!request()) {
            QTextStream(stderr) << name << ": request failed" << Qt::endl;
            return {name, 0, 0, 0};
        }
        nanos.push_back(one.nsecsElapsed());
    }
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    std::sort(nanos.begin(), nanos.end());
    return {name, iterations / seconds, double(nanos[nanos.size() / 2]) / 1000,
            double(nanos[nanos.size() * 95 / 100]) / 1000};
}

// Sends through the server and waits for the answer, as the program's data sender does.
bool sendAndWait(QNetworkAccessManager &manager, const QNetworkRequest &request,
                 const QByteArray &method, const QByteArray &body, int expectedStatus)
{
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    if (!reply->isFinished())
        QSignalSpy(reply, &QNetworkReply::finished).wait(10000);
    const bool ok
        = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == expectedStatus;
    reply->readAll();
    delete reply;
    return ok;
}

// Keeps inFlight requests going at once until total have been answered, so the server rather
// than one client's turn-around sets the pace; answers the requests per second.
double concurrentPerSecond(const std::function<QNetworkReply *()> &send, int expectedStatus,
                           int total, int inFlight)
{
    int started = 0;
    int finished = 0;
    bool allOk = true;
    QEventLoop loop;
    std::function<void()> startOne = [&] {
        QNetworkReply *reply = send();
        ++started;
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
            allOk &= reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()
                == expectedStatus;
            reply->deleteLater();
            if (++finished == total)
                loop.quit();
            else if (started < total)
                startOne();
        });
    };
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < inFlight; ++i)
        startOne();
    loop.exec();
    return allOk ? total / (double(elapsed.nsecsElapsed()) / 1e9) : 0;
}

QString insertedRow(int i)
{
    return uR"({"driver_phone":"%1","company_id":"bench","event_type":"📥 АВТО В'ЇЗД","terminal_name":"Delta Terminal Maasvlakte","coordinates":"51.95630, 4.05930","address_gps":"Platform Crowdsourced Point","location_id":"delta-terminal-maasvlakte","event_time":"2025-03-01T14:05:00.%2","raw_json":{"display_time_local":"01.03.2025 14:05","truck_no":"","chassis_no":""}})"_s
        .arg(driver)
        .arg(i % 1000000, 6, 10, QChar(u'0'));
}

// The cluster the bench uses; started here when the tests' one is not named.
class Cluster
{
public:
    bool ensure()
    {
        if (!qEnvironmentVariableIsEmpty("TRABBET_TEST_PG_DIR"))
            return true;
        m_ownFolder = std::make_unique<QTemporaryDir>();
        m_script = qEnvironmentVariable("TRABBET_SOURCE_DIR") + u"/scripts/pg-cluster"_s;
        if (!run(u"start"_s))
            return false;
        qputenv("TRABBET_TEST_PG_DIR", m_ownFolder->path().toUtf8());
        return true;
    }
    ~Cluster()
    {
        if (m_ownFolder)
            run(u"stop"_s);
    }

private:
    bool run(const QString &command)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(m_script, {command, m_ownFolder->path()});
        return process.waitForFinished(120000) && process.exitCode() == 0;
    }

    std::unique_ptr<QTemporaryDir> m_ownFolder;
    QString m_script;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("TRABBET_SERVER_BIN"))
        qputenv("TRABBET_SERVER_BIN", TRABBET_SERVER_BIN_DEFAULT);
    if (qEnvironmentVariableIsEmpty("TRABBET_SOURCE_DIR"))
        qputenv("TRABBET_SOURCE_DIR", TRABBET_SOURCE_DIR_DEFAULT);
    QTextStream out(stdout);

    Cluster cluster;
    QString why;
    auto backend = cluster.ensure() ? LocalBackend::create(u"bench"_s, &why) : nullptr;
    if (!backend || !backend->start({}, &why)) {
        QTextStream(stderr) << "cannot start the local backend: " << why << Qt::endl;
        return 1;
    }
    QSqlDatabase db = backend->database().connection();
    QSqlQuery seed(db);
    // 20,000 events of 40 drivers in two companies; the measured driver has 500 of them.
    if (!seed.exec(uR"(INSERT INTO public.logs (driver_phone, company_id, event_type, terminal_name,
                           coordinates, address_gps, location_id, event_time, raw_json)
                       SELECT CASE WHEN i % 40 = 0 THEN '%1' ELSE '316111' || (i % 40) END,
                              CASE WHEN i % 2 = 0 THEN 'brenmoor' ELSE 'velmar' END,
                              'GATE_IN', 'Terminal ' || (i % 12), '51.9, 4.0', 'x', 'loc-' || (i % 12),
                              to_char(timestamp '2025-03-01' + i * interval '1 minute',
                                      'YYYY-MM-DD"T"HH24:MI:SS.US'),
                              jsonb_build_object('display_time_local', i)
                       FROM generate_series(1, 20000) AS i)"_s.arg(driver))
        || !seed.exec(u"ANALYZE public.logs"_s)) {
        QTextStream(stderr) << "seeding failed: " << seed.lastError().text() << Qt::endl;
        return 1;
    }

    // The driver signed in, as the program sends its reads and writes.
    const QString token = backend->signInNewUser(driver, u"brenmoor"_s, u"driver"_s);
    if (token.isEmpty()) {
        QTextStream(stderr) << "the driver could not sign in" << Qt::endl;
        return 1;
    }
    QNetworkAccessManager manager;
    const auto request = [&](const QString &pathAndQuery) {
        QNetworkRequest r(QUrl(backend->rootUrl().toString() + pathAndQuery));
        r.setRawHeader("apikey", backend->anonKey().toUtf8());
        r.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        return r;
    };
    const QNetworkRequest filteredGet
        = request(u"/rest/v1/logs?company_id=eq.brenmoor&driver_phone=eq."_s + driver
                  + u"&select=*&order=event_time.desc&limit=50"_s);
    QNetworkRequest insert = request(u"/rest/v1/logs"_s);
    insert.setRawHeader("Prefer", "return=minimal");

    QSqlQuery directGet(db);
    directGet.setForwardOnly(true);
    directGet.prepare(u"SELECT * FROM public.logs WHERE company_id = ? AND driver_phone = ? "
                      "ORDER BY event_time DESC LIMIT 50"_s);
    QSqlQuery directInsert(db);
    directInsert.prepare(u"INSERT INTO public.logs (driver_phone, company_id, event_type, "
                         "terminal_name, coordinates, address_gps, location_id, event_time, "
                         "raw_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, CAST(? AS jsonb))"_s);

    int counter = 0;
    const QList<Measurement> results{
        measure(u"GET 50 rows, server"_s,
                [&] { return sendAndWait(manager, filteredGet, "GET", {}, 200); }),
        measure(u"GET 50 rows, driver"_s,
                [&] {
                    directGet.bindValue(0, u"brenmoor"_s);
                    directGet.bindValue(1, driver);
                    if (!directGet.exec())
                        return false;
                    int rows = 0;
                    const int columns = directGet.record().count();
                    // Read every value, as a caller of the driver would.
                    for (; directGet.next(); ++rows) {
                        for (int c = 0; c < columns; ++c)
                            directGet.value(c);
                    }
                    return rows == 50;
                }),
        measure(u"insert 1 row, server"_s,
                [&] {
                    return sendAndWait(manager, insert, "POST", insertedRow(++counter).toUtf8(),
                                       201);
                }),
        measure(u"insert 1 row, driver"_s,
                [&] {
                    const QJsonObject row
                        = QJsonDocument::fromJson(insertedRow(++counter).toUtf8()).object();
                    int i = 0;
                    for (const char *column :
                         {"driver_phone", "company_id", "event_type", "terminal_name",
                          "coordinates", "address_gps", "location_id", "event_time"})
                        directInsert.bindValue(i++, row.value(QLatin1String(column)).toString());
                    directInsert.bindValue(
                        i,
                        QString::fromUtf8(QJsonDocument(row.value(u"raw_json"_s).toObject())
                                              .toJson(QJsonDocument::Compact)));
                    return directInsert.exec();
                }),
    };

    const double getConcurrent
        = concurrentPerSecond([&] { return manager.get(filteredGet); }, 200, iterations, inFlight);
    const double insertConcurrent
        = concurrentPerSecond([&] { return manager.post(insert, insertedRow(++counter).toUtf8()); },
                              201, iterations, inFlight);

    out << "one request at a time:" << Qt::endl;
    out << Qt::left << qSetFieldWidth(24) << "statement" << qSetFieldWidth(12) << "req/s"
        << "median µs"
        << "p95 µs" << qSetFieldWidth(0) << Qt::endl;
    for (const Measurement &m : results) {
        out << qSetFieldWidth(24) << m.name << qSetFieldWidth(12)
            << QString::number(m.perSecond, 'f', 0) << QString::number(m.medianMicros, 'f', 0)
            << QString::number(m.p95Micros, 'f', 0) << qSetFieldWidth(0) << Qt::endl;
    }
    out << "server with " << inFlight << " requests in flight: GET "
        << QString::number(getConcurrent, 'f', 0) << " req/s, insert "
        << QString::number(insertConcurrent, 'f', 0) << " req/s" << Qt::endl;
    out << "server / driver throughput: GET "
        << QString::number(getConcurrent / results[1].perSecond, 'f', 2) << ", insert "
        << QString::number(insertConcurrent / results[3].perSecond, 'f', 2)
        << " (one at a time: GET "
        << QString::number(results[0].perSecond / results[1].perSecond, 'f', 2) << ", insert "
        << QString::number(results[2].perSecond / results[3].perSecond, 'f', 2) << ")" << Qt::endl;
    return 0;
}
