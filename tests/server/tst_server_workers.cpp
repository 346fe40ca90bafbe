// The local backend serves its clients on several event loops, each with database connections
// of its own: the clients spread over the loops and are served side by side, the connection cap
// counts the connections of all loops together, and the server's own purge runs once per
// interval of its clock, not once per loop.

#include "server_fixture.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int workers = 4;
constexpr int workersMaxConnections = 6;
constexpr std::chrono::hours purgeInterval{1};

const QStringList workersSetupStatements{
    u"CREATE FUNCTION public.test_sleep(p_seconds double precision) RETURNS void "
    u"LANGUAGE sql AS $$ SELECT pg_sleep(p_seconds) $$"_s,
    u"GRANT EXECUTE ON FUNCTION public.test_sleep(double precision) TO anon"_s,
    u"CREATE TABLE public.test_items (id serial PRIMARY KEY, label text)"_s,
    u"GRANT SELECT ON public.test_items TO anon"_s,
    u"INSERT INTO public.test_items (label) VALUES ('a')"_s,
    // Every purge deletes from the event log once; this counts the purges, outside the API.
    u"CREATE SCHEMA test_private"_s,
    u"CREATE TABLE test_private.purges (at timestamptz NOT NULL DEFAULT clock_timestamp())"_s,
    u"CREATE FUNCTION test_private.count_purge() RETURNS trigger LANGUAGE plpgsql "
    u"SECURITY DEFINER AS $$ BEGIN INSERT INTO test_private.purges DEFAULT VALUES; "
    u"RETURN NULL; END $$"_s,
    u"CREATE TRIGGER test_count_purge AFTER DELETE ON public.logs FOR EACH STATEMENT "
    u"EXECUTE FUNCTION test_private.count_purge()"_s,
};

} // namespace

class TestServerWorkers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_server;

    QByteArray request(const QByteArray &line, const QByteArray &body = {}) const
    {
        QByteArray bytes = line
            + "\r\nHost: 127.0.0.1\r\napikey: " + m_server->backend().anonKey().toUtf8() + "\r\n";
        if (!body.isEmpty())
            bytes += "Content-Type: application/json\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n";
        return bytes + "\r\n" + body;
    }

    QByteArray read() const { return request("GET /rest/v1/test_items?select=label HTTP/1.1"); }

    // A connection whose read was answered: a client closed a moment ago may still be counted,
    // so a refused connection is tried again until the server has seen it close.
    std::unique_ptr<RawHttpConnection> servedConnection() const
    {
        std::unique_ptr<RawHttpConnection> connection;
        const auto served = [this, &connection] {
            connection = std::make_unique<RawHttpConnection>(m_server->backend().rootUrl());
            connection->send(read());
            return connection->readReply(2000).status == 200;
        };
        return QTest::qWaitFor(served, 5000) ? std::move(connection) : nullptr;
    }

    int purgesCounted() const
    {
        return m_server->scalar(u"SELECT count(*) FROM test_private.purges"_s).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One database connection per loop: a loop serving two slow requests at once would
        // run them one after the other.
        const QStringList arguments{
            u"--workers"_s,         QString::number(workers),
            u"--db-connections"_s,  QString::number(workers),
            u"--max-connections"_s, QString::number(workersMaxConnections),
            u"--purge-every"_s,     QString::number(std::chrono::seconds(purgeInterval).count())};
        QString why;
        m_server
            = ServerFixture::start({u"server_workers"_s, workersSetupStatements, arguments}, &why);
        QVERIFY2(m_server, qPrintable(why));
    }

    void cleanupTestCase() { m_server.reset(); }

    void slowRequestsOfSeveralClientsRunSideBySide()
    {
        // Each on an address of its own: without a session, an address is one user, whose
        // share of the database connections is smaller.
        std::vector<std::unique_ptr<RawHttpConnection>> clients;
        for (int i = 0; i < workers; ++i) {
            clients.push_back(std::make_unique<RawHttpConnection>(
                m_server->backend().rootUrl(), QHostAddress(u"127.0.0.%1"_s.arg(10 + i))));
            QVERIFY(clients.back()->isConnected());
        }
        QElapsedTimer elapsed;
        elapsed.start();
        for (const auto &client : clients)
            client->send(request("POST /rest/v1/rpc/test_sleep HTTP/1.1", R"({"p_seconds":1})"));
        for (const auto &client : clients)
            QCOMPARE(client->readReply(10000).status, 204);
        qInfo("%d requests of one second each, from as many clients: %lld ms", workers,
              elapsed.elapsed());
        QVERIFY(elapsed.elapsed() >= 1000);
        // Two of them on one loop would take two seconds.
        QVERIFY2(elapsed.elapsed() < 1900, qPrintable(QString::number(elapsed.elapsed())));
    }

    void connectionCapCountsTheConnectionsOfEveryWorker()
    {
        std::vector<std::unique_ptr<RawHttpConnection>> open;
        for (int i = 0; i < workersMaxConnections; ++i) {
            open.push_back(servedConnection());
            QVERIFY(open.back());
        }

        RawHttpConnection beyond(m_server->backend().rootUrl());
        const RawHttpReply refused = beyond.readReply(3000);
        QCOMPARE(refused.status, 503);
        QVERIFY(!refused.header("retry-after").isEmpty());
        for (const auto &connection : open) {
            connection->send(read());
            QCOMPARE(connection->readReply().status, 200);
        }

        // Once one client leaves, the next one is served.
        open.pop_back();
        QVERIFY(servedConnection());
    }

    void purgeRunsOncePerIntervalWhateverTheWorkers()
    {
        QCOMPARE(purgesCounted(), 0);
        for (int interval = 1; interval <= 3; ++interval) {
            m_server->advanceClock(purgeInterval);
            QTRY_COMPARE(purgesCounted(), interval);
        }
        // Once per worker, it would be four times as many; a stopped server starts no more.
        m_server->backend().stop();
        QCOMPARE(purgesCounted(), 3);
    }
};

QTEST_GUILESS_MAIN(TestServerWorkers)
#include "tst_server_workers.moc"
