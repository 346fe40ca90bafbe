// What the local backend gives other clients while some abuse it, measured on a throwaway
// database with the server's own limits:
//
//   trabbet-server-flood connections [--idle N] [--idle-addresses N] [--clients N]
// The idle connections are opened, spread over their addresses, and left silent; then the
// clients, each on an address of its own, send one read at once. Prints how many of them were
// served and their latencies (from their connect to the whole answer), and how the others were
// answered (0: closed or no answer in time).
//
//   trabbet-server-flood bodies [--senders N] [--body-mb N] [--bursts N]
// Each burst sends as many large single-row inserts at once, each on an address of its own.
// Prints the server's resident memory before each burst, the most it held, and what it holds
// a while after the burst was answered.
//
// Uses the CTest cluster named by TRABBET_TEST_PG_DIR when set, otherwise starts a throwaway
// one with scripts/pg-cluster. The descriptor limit must allow the idle connections twice over
// (the server's ends and this program's).

#include "bench_backend.h"
#include "local_backend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

const QString driver = u"31611100006"_s;
constexpr std::chrono::seconds clientPatience{30};
// Below the 50 connections that a listening Qt server's queue holds.
constexpr std::size_t openingBatch = 40;
constexpr std::chrono::milliseconds openingPause{20};
// The server has taken or refused the idle connections once its sockets stay as many for this
// long: well within the time a server may let a silent connection stay.
constexpr std::chrono::milliseconds settleTime{300};
constexpr std::chrono::seconds settlePatience{10};
constexpr std::chrono::seconds afterBurst{5};

// 127.<block>.x.y: the idle connections, the clients and the senders stand on separate blocks.
quint32 address(quint32 block, int number)
{
    return (127u << 24) | (block << 16) | quint32(number / 250) << 8 | quint32(1 + number % 250);
}

// Connections that are opened all at once and never send; closed with the object.
class SilentConnections
{
public:
    // Opened in batches the server's queue of connections to accept can hold, so that it sees
    // them as they are opened rather than seconds later, when their connects are sent again.
    SilentConnections(quint16 port, const std::vector<quint32> &from)
    {
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(PlainHttpConnection::loopback);
        for (const quint32 address : from) {
            const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_addr.s_addr = htonl(address);
            ::bind(socket, reinterpret_cast<sockaddr *>(&local), sizeof local);
            ::connect(socket, reinterpret_cast<sockaddr *>(&server), sizeof server);
            m_sockets.push_back({socket, POLLOUT, 0});
            if (m_sockets.size() % openingBatch == 0)
                std::this_thread::sleep_for(openingPause);
        }
    }

    ~SilentConnections()
    {
        for (const pollfd &socket : m_sockets)
            ::close(socket.fd);
    }
    SilentConnections(const SilentConnections &) = delete;
    SilentConnections &operator=(const SilentConnections &) = delete;

    // Those connected that the server has neither answered nor closed.
    [[nodiscard]] qsizetype held() const
    {
        return std::count_if(m_sockets.cbegin(), m_sockets.cend(), [](const pollfd &socket) {
            pollfd events{socket.fd, POLLIN | POLLOUT, 0};
            return ::poll(&events, 1, 0) == 1 && events.revents == POLLOUT;
        });
    }

private:
    std::vector<pollfd> m_sockets;
};

struct Exchange
{
    int status = 0;
    std::chrono::microseconds took{0};
};

// Each request on a connection of its own from its own address, all started at once.
std::vector<Exchange> exchangeAtOnce(quint16 port, quint32 block,
                                     const std::vector<QByteArray> &requests)
{
    std::vector<Exchange> exchanges(requests.size());
    std::vector<std::thread> threads;
    const Clock::time_point start = Clock::now() + std::chrono::milliseconds(300);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        threads.emplace_back([&, i] {
            std::this_thread::sleep_until(start);
            const Clock::time_point begin = Clock::now();
            PlainHttpConnection connection(port, address(block, int(i)), clientPatience);
            exchanges[i].status = connection.exchange(requests[i]);
            exchanges[i].took
                = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    return exchanges;
}

// The value below which the given share of the times lies (nearest rank).
double percentileMs(std::vector<std::chrono::microseconds> times, double share)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    const auto rank = std::size_t(std::ceil(share * double(times.size())));
    return double(times[std::clamp<std::size_t>(rank, 1, times.size()) - 1].count()) / 1000;
}

QString statusCounts(const std::vector<Exchange> &exchanges)
{
    QMap<int, int> counts;
    for (const Exchange &exchange : exchanges)
        ++counts[exchange.status];
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts << u"%1: %2"_s.arg(it.key()).arg(it.value());
    return parts.join(u", "_s);
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 0) + u" MB"_s;
}

// The headers of the driver's requests, as the program signs in and sends them.
QByteArray driverHeaders(const LocalBackend &backend)
{
    const QString token = backend.signInNewUser(driver, u"brenmoor"_s, u"driver"_s);
    return "Host: 127.0.0.1\r\napikey: " + backend.anonKey().toUtf8() + "\r\nAuthorization: Bearer "
        + token.toUtf8() + "\r\nConnection: close\r\n";
}

void measureConnections(const LocalBackend &backend, const ChildProcess &server,
                        const QCommandLineParser &parser, QTextStream &out)
{
    const int idleCount = parser.value(u"idle"_s).toInt();
    const int idleAddresses = std::max(1, parser.value(u"idle-addresses"_s).toInt());
    const int clientCount = parser.value(u"clients"_s).toInt();
    const auto port = quint16(backend.rootUrl().port());
    // Signed in before the server is flooded.
    const QByteArray read
        = "GET /rest/v1/logs?select=id&limit=1 HTTP/1.1\r\n" + driverHeaders(backend) + "\r\n";

    std::vector<quint32> idleFrom;
    for (int i = 0; i < idleCount; ++i)
        idleFrom.push_back(address(1, i % idleAddresses));
    QElapsedTimer opening;
    opening.start();
    SilentConnections idle(port, idleFrom);
    int sockets = server.openSockets();
    for (int last = -1;
         sockets != last && std::chrono::milliseconds(opening.elapsed()) < settlePatience;) {
        std::this_thread::sleep_for(settleTime);
        last = std::exchange(sockets, server.openSockets());
    }
    out << idleCount << " idle connections from " << idleAddresses << " addresses; after "
        << opening.elapsed() << " ms the server holds " << sockets << " sockets, " << idle.held()
        << " of them open at this end" << Qt::endl;

    const std::vector<Exchange> exchanges
        = exchangeAtOnce(port, 2, std::vector<QByteArray>(std::size_t(clientCount), read));
    std::vector<std::chrono::microseconds> served;
    std::vector<std::chrono::microseconds> all;
    for (const Exchange &exchange : exchanges) {
        all.push_back(exchange.took);
        if (exchange.status == 200)
            served.push_back(exchange.took);
    }
    out << clientCount << " new clients: " << served.size() << " served ("
        << QString::number(100.0 * double(served.size()) / std::max(1, clientCount), 'f', 1)
        << " %); answers " << statusCounts(exchanges) << Qt::endl;
    out << "served: p50 " << percentileMs(served, 0.5) << " ms, p99 " << percentileMs(served, 0.99)
        << " ms; every client to its answer or failure: p99 " << percentileMs(all, 0.99) << " ms"
        << Qt::endl;
}

void measureBodies(const LocalBackend &backend, const ChildProcess &server,
                   const QCommandLineParser &parser, QTextStream &out)
{
    const int senders = parser.value(u"senders"_s).toInt();
    const qint64 bodyBytes = parser.value(u"body-mb"_s).toLongLong() * 1000 * 1000;
    const int bursts = std::max(1, parser.value(u"bursts"_s).toInt());
    // A driver's event with a long note in its raw record, padded to the body's size.
    const QByteArray open
        = uR"({"driver_phone":"%1","company_id":"brenmoor","event_type":"GATE_IN","terminal_name":"Terminal 1","event_time":"2025-03-01T14:05:00","raw_json":{"note":")"_s
              .arg(driver)
              .toUtf8();
    const QByteArray close = "\"}}";
    const QByteArray row = open + QByteArray(bodyBytes - open.size() - close.size(), 'x') + close;
    const QByteArray insert = "POST /rest/v1/logs HTTP/1.1\r\n" + driverHeaders(backend)
        + "Content-Type: application/json\r\nPrefer: return=minimal\r\nContent-Length: "
        + QByteArray::number(row.size()) + "\r\n\r\n" + row;
    const std::vector<QByteArray> requests(std::size_t(senders), insert);

    out << "bursts of " << senders << " inserts of " << megabytes(bodyBytes) << " at once"
        << Qt::endl;
    for (int burst = 1; burst <= bursts; ++burst) {
        const qint64 before = server.residentBytes();
        QElapsedTimer took;
        took.start();
        const std::vector<Exchange> exchanges
            = exchangeAtOnce(quint16(backend.rootUrl().port()), 3, requests);
        const qint64 answeredMs = took.elapsed();
        const qint64 peak = server.peakResidentBytes();
        std::this_thread::sleep_for(afterBurst);
        out << "burst " << burst << ": before " << megabytes(before) << ", peak so far "
            << megabytes(peak) << ", " << afterBurst.count() << " s after "
            << megabytes(server.residentBytes()) << "; answered in " << answeredMs
            << " ms: " << statusCounts(exchanges) << Qt::endl;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("TRABBET_SERVER_BIN"))
        qputenv("TRABBET_SERVER_BIN", TRABBET_SERVER_BIN_DEFAULT);
    if (qEnvironmentVariableIsEmpty("TRABBET_SOURCE_DIR"))
        qputenv("TRABBET_SOURCE_DIR", TRABBET_SOURCE_DIR_DEFAULT);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(u"measurement"_s, u"connections or bodies"_s);
    parser.addOptions({{u"idle"_s, u"Idle connections."_s, u"count"_s, u"2000"_s},
                       {u"idle-addresses"_s, u"Addresses they come from."_s, u"count"_s, u"20"_s},
                       {u"clients"_s, u"New clients after them."_s, u"count"_s, u"200"_s},
                       {u"senders"_s, u"Large inserts at once."_s, u"count"_s, u"64"_s},
                       {u"body-mb"_s, u"Each one's size, in MB."_s, u"count"_s, u"8"_s},
                       {u"bursts"_s, u"Bursts one after the other."_s, u"count"_s, u"3"_s}});
    parser.process(app);
    const QString measurement = parser.positionalArguments().value(0);
    if (measurement != u"connections"_s && measurement != u"bodies"_s)
        parser.showHelp(1);
    QTextStream out(stdout);

    Cluster cluster;
    QString why;
    auto backend = cluster.ensure() ? LocalBackend::create(u"flood"_s, &why) : nullptr;
    if (!backend || !backend->start({}, &why)) {
        QTextStream(stderr) << "cannot start the local backend: " << why << Qt::endl;
        return 1;
    }
    const auto server = ChildProcess::named("trabbet-server");
    if (!server) {
        QTextStream(stderr) << "the server's process was not found" << Qt::endl;
        return 1;
    }
    if (measurement == u"connections"_s)
        measureConnections(*backend, *server, parser, out);
    else
        measureBodies(*backend, *server, parser, out);
    return 0;
}
