// Load client for the local backend: a filtered GET of 50 rows and a single-row insert, each
// sent through trabbet-server and, for comparison, straight through the Qt PostgreSQL driver,
// against one database in one run, with 1 and with 8 connections at once. Prints throughput,
// median latencies and, for the server, the processor time it spent per request (all its
// threads, kernel time included): the figure that the load of other processes on the machine
// disturbs least.
//
//   trabbet-server-bench [--workers N] [--db-connections-per-user N] [--rounds N]
// --workers and --db-connections-per-user are handed to the server (its own default of workers
// otherwise; the connections of the measurement are one user's, and the server bounds a user's
// share of the database connections, so unless told otherwise the bench lets its user hold as
// many as it opens: it measures what the gateway costs, not that bound); --rounds repeats the
// measurements over the same database and closes with the median and the range of the ratios,
// since one round on a shared machine tells little.
//
// Straight through the driver comes in two forms: the statements the server sends (as the
// signed-in driver's role and claims, the row as JSON, the rows answered as JSON: what the
// gateway itself costs shows against these), and a plain statement as the database owner,
// which the row policies, triggers and JSON work of the service do not touch.
//
// Every inserted row is an event of its own (its time differs), whichever connection and form
// sends it, as the events of real clients are: the same rows inserted at once by several
// connections put equal keys into the indexes, which costs the database less than distinct
// ones, and would favour the form that repeats them.
//
// Each connection sends one request, waits for the answer and sends the next, on a thread of
// its own (HTTP, a plain socket with the request bytes built at once) or, for the driver, in a
// process of its own: the driver is synchronous, and its threads would share the locks of
// Qt's value conversions, which would measure Qt rather than the database.
//
// Uses the CTest cluster named by TRABBET_TEST_PG_DIR when set, otherwise starts a throwaway
// one with scripts/pg-cluster (fast settings, as the tests' one).

#include "bench_backend.h"
#include "local_backend.h"
#include "query_grammar.h"
#include "schema_catalogue.h"
#include "sql_statement.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds warmupTime{500};
constexpr std::chrono::milliseconds measuredTime{3000};
const QList<int> connectionCounts{1, 8};
const QString driver = u"31611100006"_s;

struct Measurement
{
    double perSecond = 0;
    // The median over the connections of each one's median.
    double medianMicros = 0;
    bool failed = false;
    // The server's processor time per request; none for the driver.
    std::optional<double> serverCpuMicros;
};

// What one connection did in the measured time.
struct ConnectionSample
{
    qint64 requests = 0;
    qint64 medianNanos = 0;
    bool failed = false;
};

// One connection's requests: true while they succeed.
using Request = std::function<bool()>;
using Clock = std::chrono::steady_clock;

// Sends requests one after the other from the start, a warm-up first, then the measured time.
ConnectionSample runConnection(const Request &request, Clock::time_point start)
{
    const Clock::time_point measureFrom = start + warmupTime;
    const Clock::time_point until = measureFrom + measuredTime;
    std::this_thread::sleep_until(start);
    std::vector<qint64> nanos;
    nanos.reserve(100000);
    for (;;) {
        const Clock::time_point begin = Clock::now();
        if (begin >= until)
            break;
        if (!request())
            return {0, 0, true};
        if (begin >= measureFrom)
            nanos.push_back(std::chrono::nanoseconds(Clock::now() - begin).count());
    }
    if (nanos.empty())
        return {0, 0, true};
    std::nth_element(nanos.begin(), nanos.begin() + qsizetype(nanos.size() / 2), nanos.end());
    return {qint64(nanos.size()), nanos[nanos.size() / 2], false};
}

Measurement combined(const std::vector<ConnectionSample> &samples)
{
    std::vector<qint64> medians;
    qint64 requests = 0;
    for (const ConnectionSample &sample : samples) {
        if (sample.failed)
            return {0, 0, true, std::nullopt};
        requests += sample.requests;
        medians.push_back(sample.medianNanos);
    }
    std::sort(medians.begin(), medians.end());
    const double seconds = std::chrono::duration<double>(measuredTime).count();
    return {double(requests) / seconds, double(medians[medians.size() / 2]) / 1000, false,
            std::nullopt};
}

// Runs the connections at once, each on a thread of its own; a connection's request function
// is made on its thread. With the server's process, its processor time in the measured time
// is taken too.
Measurement measureOnThreads(const std::function<Request()> &connect, int connections,
                             const std::optional<ChildProcess> &server)
{
    std::vector<ConnectionSample> samples(connections);
    std::vector<std::thread> threads;
    threads.reserve(connections);
    // Time to open every connection before the first request.
    const Clock::time_point start = Clock::now() + std::chrono::milliseconds(300);
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            const Request request = connect();
            samples[c] = runConnection(request, start);
        });
    }
    std::this_thread::sleep_until(start + warmupTime);
    const std::chrono::nanoseconds cpuBefore
        = server ? server->cpuUsed() : std::chrono::nanoseconds();
    std::this_thread::sleep_until(start + warmupTime + measuredTime);
    const std::chrono::nanoseconds cpu
        = server ? server->cpuUsed() - cpuBefore : std::chrono::nanoseconds();
    for (std::thread &thread : threads)
        thread.join();
    Measurement measurement = combined(samples);
    const double requests
        = measurement.perSecond * std::chrono::duration<double>(measuredTime).count();
    if (server && requests > 0)
        measurement.serverCpuMicros = double(cpu.count()) / 1000 / requests;
    return measurement;
}

// The row numbered i; distinct for every i below 60 million.
QByteArray insertedRow(quint64 i)
{
    return uR"({"driver_phone":"%1","company_id":"brenmoor","event_type":"📥 АВТО В'ЇЗД","terminal_name":"Delta Terminal Maasvlakte","coordinates":"51.95630, 4.05930","address_gps":"Platform Crowdsourced Point","location_id":"delta-terminal-maasvlakte","event_time":"2025-03-01T14:05:%2.%3","raw_json":{"display_time_local":"01.03.2025 14:05","truck_no":"","chassis_no":""}})"_s
        .arg(driver)
        .arg((i / 1000000) % 60, 2, 10, QChar(u'0'))
        .arg(i % 1000000, 6, 10, QChar(u'0'))
        .toUtf8();
}

const QString filteredQuery = u"company_id=eq.brenmoor&driver_phone=eq."_s + driver
    + u"&select=*&order=event_time.desc&limit=50"_s;

// What the bench's driver processes send.
enum class Statement { Get, Insert };
enum class Form { ServerStatements, PlainStatement };

// The numbers of the rows one driver connection inserts: first, first + stride, ... The
// connections of a measurement interleave theirs, as the server's connections share one count.
struct RowNumbers
{
    quint64 first = 1;
    quint64 stride = 1;
};

// Row numbers set aside for each driver measurement, beyond those of all others.
constexpr quint64 rowsPerDriverMeasurement = 1000000;

Request plainStatement(Statement statement, const QSqlDatabase &database, RowNumbers numbers)
{
    auto query = std::make_shared<QSqlQuery>(database);
    if (statement == Statement::Get) {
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
    }
    query->prepare(u"INSERT INTO public.logs (driver_phone, company_id, event_type, "
                   "terminal_name, coordinates, address_gps, location_id, event_time, "
                   "raw_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, CAST(? AS jsonb))"_s);
    auto next = std::make_shared<quint64>(numbers.first);
    return [query, next, numbers] {
        const QJsonObject row = QJsonDocument::fromJson(insertedRow(*next)).object();
        *next += numbers.stride;
        int i = 0;
        for (const char *column : {"driver_phone", "company_id", "event_type", "terminal_name",
                                   "coordinates", "address_gps", "location_id", "event_time"})
            query->bindValue(i++, row.value(QLatin1String(column)).toString());
        query->bindValue(
            i,
            QString::fromUtf8(
                QJsonDocument(row.value(u"raw_json"_s).toObject()).toJson(QJsonDocument::Compact)));
        return query->exec();
    };
}

// The server's own statements for the request, built by its own code from the same query and
// body, and run as it runs them: prepared once, then the request's context and the statement
// in one round trip.
Request serverStatements(Statement statement, const QSqlDatabase &database, const QString &claims,
                         RowNumbers numbers)
{
    QSqlQuery describe(database);
    const auto catalogue = describe.exec(SchemaCatalogue::query()) && describe.next()
        ? SchemaCatalogue::fromJson(describe.value(0).toByteArray())
        : std::nullopt;
    const TableInfo *logs = catalogue ? catalogue->table(u"logs"_s) : nullptr;
    if (!logs)
        return [] { return false; };
    const TableStatements statements(*logs, u"authenticated"_s);
    SqlStatement sql;
    if (statement == Statement::Get) {
        ApiError error;
        const auto query
            = QueryGrammar::parse(QUrlQuery(filteredQuery).queryItems(QUrl::FullyDecoded), &error);
        sql = statements.select(*query, false, 1000);
    } else {
        const QStringList columns = QJsonDocument::fromJson(insertedRow(0)).object().keys();
        sql = statements.insert({{columns, {}}}, QByteArray(), ConflictResolution::None, {}, {});
    }
    QSqlQuery prepare(database);
    if (!prepare.exec(u"PREPARE bench_context AS SELECT set_config('role', $1, true), "
                      "set_config('request.jwt.claims', $2, true), "
                      "set_config('request.client_address', $3, true)"_s)
        || !prepare.exec(u"PREPARE bench_statement AS "_s + QString::fromUtf8(sql.numberedText())))
        return [] { return false; };
    const auto literal = [database](const QVariant &value) {
        QSqlField field(QString(), value.metaType());
        field.setValue(value);
        return database.driver()->formatValue(field);
    };
    const QString context = u"EXECUTE bench_context("_s + literal(u"authenticated"_s) + u", "_s
        + literal(claims) + u", "_s + literal(u"127.0.0.1"_s) + u"); EXECUTE bench_statement("_s;
    auto query = std::make_shared<QSqlQuery>(database);
    auto next = std::make_shared<quint64>(numbers.first);
    return [=] {
        QStringList values;
        for (const QVariant &value : sql.values)
            values.append(literal(value));
        // The insert's one bound value is the body's rows as a JSON array.
        if (statement == Statement::Insert) {
            const QString rows = u'[' + QString::fromUtf8(insertedRow(*next)) + u']';
            *next += numbers.stride;
            values = QStringList{literal(rows)};
        }
        if (!query->exec(context + values.join(u", "_s) + u')') || !query->nextResult()
            || !query->next())
            return false;
        return statement == Statement::Get ? query->value(1).toByteArray().size() > 1000
                                           : query->value(0).toInt() == 1;
    };
}

// The child process of one driver connection:
//   trabbet-server-bench driver-connection get|insert server|plain HOST PORT DATABASE USER
//                        START CLAIMS FIRST STRIDE
// START is the steady clock's count in milliseconds (shared by the processes of the machine)
// at which to begin; CLAIMS are the signed-in driver's; FIRST and STRIDE number the rows it
// inserts. Prints the requests measured and their median in nanoseconds.
int runDriverConnection(const QStringList &arguments)
{
    if (arguments.size() != 12)
        return 2;
    QSqlDatabase database = QSqlDatabase::addDatabase(u"QPSQL"_s);
    database.setHostName(arguments.at(4));
    database.setPort(arguments.at(5).toInt());
    database.setDatabaseName(arguments.at(6));
    database.setUserName(arguments.at(7));
    if (!database.open())
        return 1;
    const Statement statement = arguments.at(2) == "get"_L1 ? Statement::Get : Statement::Insert;
    const Clock::time_point start{std::chrono::milliseconds(arguments.at(8).toLongLong())};
    const RowNumbers numbers{arguments.at(10).toULongLong(), arguments.at(11).toULongLong()};
    const Request request = arguments.at(3) == "server"_L1
        ? serverStatements(statement, database, arguments.at(9), numbers)
        : plainStatement(statement, database, numbers);
    const ConnectionSample sample = runConnection(request, start);
    QTextStream(stdout) << sample.requests << ' ' << sample.medianNanos << Qt::endl;
    return sample.failed ? 1 : 0;
}

// Runs the driver connections at once, each in a process of its own; the rows they insert are
// numbered from firstRow.
Measurement measureDriverProcesses(Statement statement, Form form, const TestDatabase &database,
                                   const QString &claims, int connections, quint64 firstRow)
{
    // Time for every process to start and connect before the first request.
    const auto start = std::chrono::duration_cast<std::chrono::milliseconds>(
        (Clock::now() + std::chrono::milliseconds(1000)).time_since_epoch());
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int c = 0; c < connections; ++c) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {u"driver-connection"_s,
                        statement == Statement::Get ? u"get"_s : u"insert"_s,
                        form == Form::ServerStatements ? u"server"_s : u"plain"_s, database.host(),
                        QString::number(database.port()), database.name(), database.user(),
                        QString::number(start.count()), claims,
                        QString::number(firstRow + quint64(c)), QString::number(connections)});
        processes.push_back(std::move(process));
    }
    std::vector<ConnectionSample> samples;
    for (const auto &process : processes) {
        const bool finished = process->waitForFinished(60000) && process->exitCode() == 0;
        const QStringList fields = QString::fromUtf8(process->readAllStandardOutput()).split(u' ');
        samples.push_back({fields.value(0).toLongLong(), fields.value(1).toLongLong(),
                           !finished || fields.size() != 2});
    }
    return combined(samples);
}

using Measure = std::function<Measurement(int connections)>;
using Scenarios = QList<QPair<QString, Measure>>;
// Per scenario and connection count.
using Results = QHash<QString, QHash<int, Measurement>>;

const int mostConnections = connectionCounts.last();
const QString serverGet = u"GET 50 rows, server"_s;
const QString serverInsert = u"insert 1 row, server"_s;

QString cell(const Measurement &m)
{
    if (m.failed)
        return u"requests failed"_s;
    QString text = u"%1 (%2)"_s.arg(m.perSecond, 0, 'f', 0).arg(m.medianMicros, 0, 'f', 0);
    if (m.serverCpuMicros)
        text += u" %1"_s.arg(*m.serverCpuMicros, 0, 'f', 0);
    return text;
}

// Every scenario at every connection count, printed as a table as it goes.
Results measureRound(const Scenarios &scenarios, QTextStream &out)
{
    Results results;
    out << Qt::left << qSetFieldWidth(24) << "statement";
    for (const int connections : connectionCounts)
        out << qSetFieldWidth(0) << "  " << qSetFieldWidth(34)
            << u"%1 conn.: req/s (median µs) cpu µs"_s.arg(connections);
    out << qSetFieldWidth(0) << Qt::endl;
    for (const auto &[name, measureWith] : scenarios) {
        out << qSetFieldWidth(24) << name;
        for (const int connections : connectionCounts) {
            const Measurement m = measureWith(connections);
            results[name][connections] = m;
            out << qSetFieldWidth(0) << "  " << qSetFieldWidth(34) << cell(m);
        }
        out << qSetFieldWidth(0) << Qt::endl;
    }
    return results;
}

// The throughput of one scenario over another's; none when the other failed.
std::optional<double> ratio(const Results &results, const QString &a, int ac, const QString &b,
                            int bc)
{
    const double denominator = results[b][bc].perSecond;
    if (denominator <= 0)
        return std::nullopt;
    return results[a][ac].perSecond / denominator;
}

QString text(const std::optional<double> &value)
{
    return value ? QString::number(*value, 'f', 2) : u"-"_s;
}

void printRatios(const Results &results, QTextStream &out)
{
    out << "driver: the server's statements straight through the driver; plain: a plain "
           "statement as the database owner; cpu: the server's processor time per request"
        << Qt::endl;
    for (const QString &baseline : {u"driver"_s, u"plain"_s}) {
        const QString get = u"GET 50 rows, "_s + baseline;
        const QString insert = u"insert 1 row, "_s + baseline;
        out << "server / " << baseline << " at " << mostConnections << " connections: GET "
            << text(ratio(results, serverGet, mostConnections, get, mostConnections)) << ", insert "
            << text(ratio(results, serverInsert, mostConnections, insert, mostConnections))
            << " (at 1: GET " << text(ratio(results, serverGet, 1, get, 1)) << ", insert "
            << text(ratio(results, serverInsert, 1, insert, 1)) << ")" << Qt::endl;
    }
    out << "server at " << mostConnections << " / at 1 connection: GET "
        << text(ratio(results, serverGet, mostConnections, serverGet, 1)) << ", insert "
        << text(ratio(results, serverInsert, mostConnections, serverInsert, 1)) << Qt::endl;
}

// The median and the range of the figures the server is judged by, over the rounds.
void printSpread(const QList<Results> &rounds, QTextStream &out)
{
    const int most = mostConnections;
    const QList<QPair<QString, std::function<std::optional<double>(const Results &)>>> figures{
        {u"server / driver at %1, GET"_s.arg(most),
         [most](const Results &r) {
             return ratio(r, serverGet, most, u"GET 50 rows, driver"_s, most);
         }},
        {u"server / driver at %1, insert"_s.arg(most),
         [most](const Results &r) {
             return ratio(r, serverInsert, most, u"insert 1 row, driver"_s, most);
         }},
        {u"server at %1 / at 1, GET"_s.arg(most),
         [most](const Results &r) { return ratio(r, serverGet, most, serverGet, 1); }},
        {u"server at %1 / at 1, insert"_s.arg(most),
         [most](const Results &r) { return ratio(r, serverInsert, most, serverInsert, 1); }},
        {u"server cpu µs, GET at %1"_s.arg(most),
         [most](const Results &r) { return r[serverGet][most].serverCpuMicros; }},
        {u"server cpu µs, insert at %1"_s.arg(most),
         [most](const Results &r) { return r[serverInsert][most].serverCpuMicros; }}};
    out << "over " << rounds.size() << " rounds: median (lowest-highest)" << Qt::endl;
    for (const auto &[name, figure] : figures) {
        std::vector<double> values;
        for (const Results &round : rounds) {
            if (const auto value = figure(round))
                values.push_back(*value);
        }
        out << "  " << name << ": ";
        if (values.empty()) {
            out << "-" << Qt::endl;
            continue;
        }
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        const double median
            = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
        const int decimals = name.contains(u"cpu"_s) ? 0 : 2;
        out << QString::number(median, 'f', decimals) << " ("
            << QString::number(values.front(), 'f', decimals) << "-"
            << QString::number(values.back(), 'f', decimals) << ")" << Qt::endl;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == "driver-connection"_L1)
        return runDriverConnection(app.arguments());
    if (qEnvironmentVariableIsEmpty("TRABBET_SERVER_BIN"))
        qputenv("TRABBET_SERVER_BIN", TRABBET_SERVER_BIN_DEFAULT);
    if (qEnvironmentVariableIsEmpty("TRABBET_SOURCE_DIR"))
        qputenv("TRABBET_SOURCE_DIR", TRABBET_SOURCE_DIR_DEFAULT);
    QCommandLineParser parser;
    const QCommandLineOption workers(u"workers"_s, u"The server's event loops."_s, u"count"_s);
    const QCommandLineOption share(u"db-connections-per-user"_s,
                                   u"The database connections the server lets one user hold."_s,
                                   u"count"_s);
    const QCommandLineOption roundsOption(u"rounds"_s, u"Rounds of measurements."_s, u"count"_s,
                                          u"1"_s);
    parser.addHelpOption();
    parser.addOptions({workers, share, roundsOption});
    parser.process(app);
    const int roundCount = std::max(1, parser.value(roundsOption).toInt());
    QStringList serverArguments;
    for (const QCommandLineOption &handedOver : {workers, share}) {
        if (parser.isSet(handedOver))
            serverArguments << u"--"_s + handedOver.names().constFirst()
                            << parser.value(handedOver);
    }
    if (!parser.isSet(share)) {
        serverArguments << u"--"_s + share.names().constFirst()
                        << QString::number(*std::ranges::max_element(connectionCounts));
    }
    QTextStream out(stdout);

    Cluster cluster;
    QString why;
    auto backend = cluster.ensure() ? LocalBackend::create(u"bench"_s, &why) : nullptr;
    if (!backend || !backend->start(serverArguments, &why)) {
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
    const QByteArray filteredGet
        = "GET /rest/v1/logs?" + filteredQuery.toUtf8() + " HTTP/1.1\r\n" + headers + "\r\n";
    // The claims of the driver's token, as the server hands them to SQL.
    const QString claims = QString::fromUtf8(
        QByteArray::fromBase64(token.section(u'.', 1, 1).toLatin1(),
                               QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // The numbers of the rows inserted, through the server one after the other and straight
    // through the driver in ranges set aside from the same count.
    std::atomic<quint64> counter{0};
    const auto insertRequest = [&]() -> QByteArray {
        const QByteArray row = insertedRow(++counter);
        return "POST /rest/v1/logs HTTP/1.1\r\n" + headers
            + "Content-Type: application/json\r\nPrefer: return=minimal\r\nContent-Length: "
            + QByteArray::number(row.size()) + "\r\n\r\n" + row;
    };
    const auto getThroughServer = [&]() -> Request {
        auto connection = std::make_shared<PlainHttpConnection>(port);
        return [connection, &filteredGet] { return connection->exchange(filteredGet) == 200; };
    };
    const auto insertThroughServer = [&]() -> Request {
        auto connection = std::make_shared<PlainHttpConnection>(port);
        return
            [connection, &insertRequest] { return connection->exchange(insertRequest()) == 201; };
    };

    const TestDatabase &database = backend->database();
    const auto throughDriver = [&](Statement statement, Form form) -> Measure {
        return [&, statement, form](int n) {
            const quint64 firstRow = statement == Statement::Insert
                ? counter.fetch_add(rowsPerDriverMeasurement) + 1
                : 0;
            return measureDriverProcesses(statement, form, database, claims, n, firstRow);
        };
    };
    const auto server = ChildProcess::named("trabbet-server");
    const Scenarios scenarios{
        {serverGet, [&](int n) { return measureOnThreads(getThroughServer, n, server); }},
        {u"GET 50 rows, driver"_s, throughDriver(Statement::Get, Form::ServerStatements)},
        {u"GET 50 rows, plain"_s, throughDriver(Statement::Get, Form::PlainStatement)},
        {serverInsert, [&](int n) { return measureOnThreads(insertThroughServer, n, server); }},
        {u"insert 1 row, driver"_s, throughDriver(Statement::Insert, Form::ServerStatements)},
        {u"insert 1 row, plain"_s, throughDriver(Statement::Insert, Form::PlainStatement)}};
    QList<Results> rounds;
    for (int round = 1; round <= roundCount; ++round) {
        if (roundCount > 1)
            out << "round " << round << " of " << roundCount << Qt::endl;
        rounds.append(measureRound(scenarios, out));
        printRatios(rounds.last(), out);
    }
    if (roundCount > 1)
        printSpread(rounds, out);
    return 0;
}
