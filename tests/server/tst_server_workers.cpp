// The local backend serves its clients on several event loops, each with database connections
// of its own: the clients spread over the loops and are served side by side, the connection cap
// counts the connections of all loops together, and the server's own purge runs once per
// interval, not once per loop.

#include "local_backend.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int workers = 4;
constexpr int maxConnections = 6;

const QStringList setupStatements{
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
    std::unique_ptr<LocalBackend> m_backend;

    QByteArray request(const QByteArray &line, const QByteArray &body = {}) const
    {
        QByteArray bytes
            = line + "\r\nHost: 127.0.0.1\r\napikey: " + m_backend->anonKey().toUtf8() + "\r\n";
        if (!body.isEmpty())
            bytes += "Content-Type: application/json\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n";
        return bytes + "\r\n" + body;
    }

    QByteArray read() const { return request("GET /rest/v1/test_items?select=label HTTP/1.1"); }

    // A connection whose read was answered: a client closed a moment ago may still be counted,
    // so a refused connection is tried again for a while.
    std::unique_ptr<RawHttpConnection> servedConnection() const
    {
        QDeadlineTimer deadline(5000);
        do {
            auto connection = std::make_unique<RawHttpConnection>(m_backend->rootUrl());
            connection->send(read());
            if (connection->readReply(2000).status == 200)
                return connection;
            QTest::qWait(100);
        } while (!deadline.hasExpired());
        return nullptr;
    }

    int purgesCounted() const
    {
        return m_backend->database().scalar(u"SELECT count(*) FROM test_private.purges"_s).toInt();
    }

private slots:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"server_workers"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        for (const QString &statement : setupStatements) {
            QVERIFY2(m_backend->database().exec(statement, &why), qPrintable(why));
        }
        // One database connection per loop: a loop serving two slow requests at once would
        // run them one after the other.
        QVERIFY2(m_backend->start({u"--workers"_s, QString::number(workers), u"--db-connections"_s,
                                   QString::number(workers), u"--max-connections"_s,
                                   QString::number(maxConnections), u"--purge-every"_s, u"1"_s},
                                  &why),
                 qPrintable(why));
    }

    void cleanupTestCase() { m_backend.reset(); }

    void slowRequestsOfSeveralClientsRunSideBySide()
    {
        std::vector<std::unique_ptr<RawHttpConnection>> clients;
        for (int i = 0; i < workers; ++i) {
            clients.push_back(std::make_unique<RawHttpConnection>(m_backend->rootUrl()));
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
        for (int i = 0; i < maxConnections; ++i) {
            open.push_back(servedConnection());
            QVERIFY(open.back());
        }

        RawHttpConnection beyond(m_backend->rootUrl());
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
        QTRY_VERIFY_WITH_TIMEOUT(purgesCounted() > 0, 5000);
        const int before = purgesCounted();
        QTest::qWait(3500);
        const int purges = purgesCounted() - before;
        qInfo("%d purges in 3.5 s at one a second, with %d workers", purges, workers);
        // Once per worker, it would be four times as many.
        QVERIFY2(purges >= 2 && purges <= 5, qPrintable(QString::number(purges)));
    }
};

QTEST_GUILESS_MAIN(TestServerWorkers)
#include "tst_server_workers.moc"
