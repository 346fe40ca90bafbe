// Load client for the local backend: a filtered GET of 50 rows and a single-row insert, each
// sent through trabbet-server and, for comparison, as the same statement straight through the
// Qt PostgreSQL driver, against one database in one run, with 1 and with 8 connections at
// once. Prints throughput and median latencies.
//
// Each connection is a thread of its own that sends one request, waits for the answer and
// sends the next: the driver is synchronous, and a client on one thread would measure itself
// rather than the server. The HTTP client is a plain socket with the request bytes built
// once, for the same reason.
//
// Uses the CTest cluster named by TRABBET_TEST_PG_DIR when set, otherwise starts a throwaway
// one with scripts/pg-cluster (fast settings, as the tests' one).

#include "local_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds warmupTime{500};
constexpr std::chrono::milliseconds measuredTime{3000};
const QList<int> connectionCounts{1, 8};
const QString driver = u"31611100006"_s;

struct Measurement
{
    double perSecond = 0;
    double medianMicros = 0;
    bool failed = false;
};

// The name of a driver connection made on the calling thread.
QString driverConnectionName(int connection)
{
    return u"bench-%1@%2"_s.arg(connection).arg(quintptr(QThread::currentThread()));
}

// Driver connections belong to the thread that made them, and are closed on it.
void closeDriverConnections()
{
    const QString suffix = u"@%1"_s.arg(quintptr(QThread::currentThread()));
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (name.endsWith(suffix))
            QSqlDatabase::removeDatabase(name);
    }
}

// One connection's requests: true while they succeed.
using Request = std::function<bool()>;
// Makes the request function of one connection, on the thread that will use it.
using ConnectionFactory = std::function<Request(int connection)>;

// Runs the connections at once, each sending its next request when the last is answered,
// first for a warm-up and then for the measured time.
Measurement measure(const ConnectionFactory &connect, int connections)
{
    std::atomic<bool> measuring{false};
    std::atomic<bool> stopping{false};
    std::atomic<bool> failed{false};
    std::atomic<int> ready{0};
    std::vector<std::vector<qint64>> latencies(connections);
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            {
                const Request request = connect(c);
                ++ready;
                std::vector<qint64> &mine = latencies[c];
                mine.reserve(100000);
                QElapsedTimer one;
                while (!stopping && !failed) {
                    one.start();
                    if (!request()) {
                        failed = true;
                        break;
                    }
                    if (measuring)
                        mine.push_back(one.nsecsElapsed());
                }
            }
            closeDriverConnections();
        });
    }
    while (ready < connections && !failed)
        QThread::msleep(10);
    QThread::msleep(warmupTime.count());
    QElapsedTimer total;
    total.start();
    measuring = true;
    QThread::msleep(measuredTime.count());
    measuring = false;
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    stopping = true;
    for (std::thread &thread : threads)
        thread.join();
    std::vector<qint64> all;
    for (const auto &mine : latencies)
        all.insert(all.end(), mine.cbegin(), mine.cend());
    if (failed || all.empty())
        return {0, 0, true};
    std::sort(all.begin(), all.end());
    return {double(all.size()) / seconds, double(all[all.size() / 2]) / 1000, false};
}

// A keep-alive HTTP/1.1 connection on a plain socket that sends prepared requests.
class HttpConnection
{
public:
    explicit HttpConnection(quint16 port)
        : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int noDelay = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        m_connected
            = ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~HttpConnection() { ::close(m_socket); }
    HttpConnection(const HttpConnection &) = delete;
    HttpConnection &operator=(const HttpConnection &) = delete;

    // Sends the request and reads the whole answer; true when its status is the expected one.
    bool exchange(const QByteArray &request, int expectedStatus)
    {
        if (!m_connected
            || ::send(m_socket, request.constData(), request.size(), 0) != request.size())
            return false;
        m_received.clear();
        qsizetype headEnd = -1;
        qint64 length = 0;
        for (;;) {
            if (headEnd < 0) {
                headEnd = m_received.indexOf("\r\n\r\n");
                if (headEnd >= 0) {
                    const QByteArray head = m_received.left(headEnd).toLower();
                    const qsizetype at = head.indexOf("content-length:");
                    length = at < 0 ? 0
                                    : head.mid(at + 15, head.indexOf('\r', at) - at - 15)
                                          .trimmed()
                                          .toLongLong();
                }
            }
            if (headEnd >= 0 && m_received.size() >= headEnd + 4 + length)
                return m_received.mid(9, 3).toInt() == expectedStatus;
            char chunk[65536];
            const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
            if (got <= 0)
                return false;
            m_received.append(chunk, got);
        }
    }

private:
    int m_socket;
    bool m_connected = false;
    QByteArray m_received;
};

QByteArray insertedRow(quint64 i)
{
    return uR"({"driver_phone":"%1","company_id":"brenmoor","event_type":"📥 АВТО В'ЇЗД","terminal_name":"Delta Terminal Maasvlakte","coordinates":"51.95630, 4.05930","address_gps":"Platform Crowdsourced Point","location_id":"delta-terminal-maasvlakte","event_time":"2025-03-01T14:05:00.%2","raw_json":{"display_time_local":"01.03.2025 14:05","truck_no":"","chassis_no":""}})"_s
        .arg(driver)
        .arg(i % 1000000, 6, 10, QChar(u'0'))
        .toUtf8();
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
        if (!run({u"start"_s, m_ownFolder->path(), u"--fast"_s}))
            return false;
        qputenv("TRABBET_TEST_PG_DIR", m_ownFolder->path().toUtf8());
        return true;
    }
    ~Cluster()
    {
        if (m_ownFolder)
            run({u"stop"_s, m_ownFolder->path()});
    }

private:
    bool run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(m_script, arguments);
        return process.waitForFinished(120000) && process.exitCode() == 0;
    }

    std::unique_ptr<QTemporaryDir> m_ownFolder;
    QString m_script;
};

// A connection of the driver on the calling thread, to the bench's database.
QSqlDatabase driverConnection(const TestDatabase &database, int connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, driverConnectionName(connection));
    db.setHostName(database.host());
    db.setPort(database.port());
    db.setDatabaseName(database.name());
    db.setUserName(database.user());
    db.open();
    return db;
}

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
    QSqlQuery seed(backend->database().connection());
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
    const quint16 port = quint16(backend->rootUrl().port());
    const QByteArray headers = "Host: 127.0.0.1\r\napikey: " + backend->anonKey().toUtf8()
        + "\r\nAuthorization: Bearer " + token.toUtf8() + "\r\n";
    const QByteArray filteredGet = "GET /rest/v1/logs?company_id=eq.brenmoor&driver_phone=eq."
        + driver.toUtf8() + "&select=*&order=event_time.desc&limit=50 HTTP/1.1\r\n" + headers
        + "\r\n";
    std::atomic<quint64> counter{0};
    const auto insertRequest = [&] {
        const QByteArray row = insertedRow(++counter);
        return "POST /rest/v1/logs HTTP/1.1\r\n" + headers
            + "Content-Type: application/json\r\nPrefer: return=minimal\r\nContent-Length: "
            + QByteArray::number(row.size()) + "\r\n\r\n" + row;
    };
    const TestDatabase &database = backend->database();

    const ConnectionFactory serverGet = [&](int) -> Request {
        auto connection = std::make_shared<HttpConnection>(port);
        return [connection, &filteredGet] { return connection->exchange(filteredGet, 200); };
    };
    const ConnectionFactory serverInsert = [&](int) -> Request {
        auto connection = std::make_shared<HttpConnection>(port);
        return [connection, &insertRequest] { return connection->exchange(insertRequest(), 201); };
    };
    const ConnectionFactory driverGet = [&](int c) -> Request {
        auto query = std::make_shared<QSqlQuery>(driverConnection(database, c));
        query->setForwardOnly(true);
        query->prepare(u"SELECT * FROM public.logs WHERE company_id = ? AND driver_phone = ? "
                       "ORDER BY event_time DESC LIMIT 50"_s);
        return [query] {
            query->bindValue(0, u"brenmoor"_s);
            query->bindValue(1, driver);
            if (!query->exec())
                return false;
            int rows = 0;
            const int columns = query->record().count();
            // Read every value, as a caller of the driver would.
            for (; query->next(); ++rows) {
                for (int c = 0; c < columns; ++c)
                    query->value(c);
            }
            return rows == 50;
        };
    };
    const ConnectionFactory driverInsert = [&](int c) -> Request {
        auto query = std::make_shared<QSqlQuery>(driverConnection(database, c));
        query->prepare(u"INSERT INTO public.logs (driver_phone, company_id, event_type, "
                       "terminal_name, coordinates, address_gps, location_id, event_time, "
                       "raw_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, CAST(? AS jsonb))"_s);
        return [query, &counter] {
            const QJsonObject row = QJsonDocument::fromJson(insertedRow(++counter)).object();
            int i = 0;
            for (const char *column : {"driver_phone", "company_id", "event_type", "terminal_name",
                                       "coordinates", "address_gps", "location_id", "event_time"})
                query->bindValue(i++, row.value(QLatin1String(column)).toString());
            query->bindValue(i,
                             QString::fromUtf8(QJsonDocument(row.value(u"raw_json"_s).toObject())
                                                   .toJson(QJsonDocument::Compact)));
            return query->exec();
        };
    };

    const QList<QPair<QString, ConnectionFactory>> scenarios{
        {u"GET 50 rows, server"_s, serverGet},
        {u"GET 50 rows, driver"_s, driverGet},
        {u"insert 1 row, server"_s, serverInsert},
        {u"insert 1 row, driver"_s, driverInsert}};
    QHash<QString, QHash<int, Measurement>> results;
    out << Qt::left << qSetFieldWidth(24) << "statement";
    for (const int connections : connectionCounts)
        out << qSetFieldWidth(0) << "  " << qSetFieldWidth(26)
            << u"%1 conn.: req/s (median µs)"_s.arg(connections);
    out << qSetFieldWidth(0) << Qt::endl;
    for (const auto &[name, factory] : scenarios) {
        out << qSetFieldWidth(24) << name;
        for (const int connections : connectionCounts) {
            const Measurement m = measure(factory, connections);
            results[name][connections] = m;
            out << qSetFieldWidth(0) << "  " << qSetFieldWidth(26)
                << (m.failed
                        ? u"requests failed"_s
                        : u"%1 (%2)"_s.arg(m.perSecond, 0, 'f', 0).arg(m.medianMicros, 0, 'f', 0));
        }
        out << qSetFieldWidth(0) << Qt::endl;
    }
    const auto ratio = [&results](const QString &a, int ac, const QString &b, int bc) {
        const double denominator = results[b][bc].perSecond;
        return denominator > 0 ? QString::number(results[a][ac].perSecond / denominator, 'f', 2)
                               : u"-"_s;
    };
    const int most = connectionCounts.last();
    out << "server / driver at " << most << " connections: GET "
        << ratio(u"GET 50 rows, server"_s, most, u"GET 50 rows, driver"_s, most) << ", insert "
        << ratio(u"insert 1 row, server"_s, most, u"insert 1 row, driver"_s, most) << " (at 1: GET "
        << ratio(u"GET 50 rows, server"_s, 1, u"GET 50 rows, driver"_s, 1) << ", insert "
        << ratio(u"insert 1 row, server"_s, 1, u"insert 1 row, driver"_s, 1) << ")" << Qt::endl;
    out << "server at " << most << " / at 1 connection: GET "
        << ratio(u"GET 50 rows, server"_s, most, u"GET 50 rows, server"_s, 1) << ", insert "
        << ratio(u"insert 1 row, server"_s, most, u"insert 1 row, server"_s, 1) << Qt::endl;
    return 0;
}
