// What keeps one client from taking the local backend from every other: a limit on the
// connections of one address that shrinks as the server fills, a shorter idle time while the
// connections near the cap, deadlines for a request's head and body, an answer to every
// connection refused, a bound on the bytes that requests not yet answered hold together,
// quotas on what a user and a company store, and a budget and a size bound on what an address
// writes without a session. Each client stands on an address of its own in 127.0.0.0/8.

#include "server_fixture.h"

#include <QFile>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int limitsMaxConnections = 12;
// The server is crowded beyond three quarters of the cap.
constexpr int crowdedBeyond = limitsMaxConnections * 3 / 4;
constexpr int perAddress = 4;
constexpr std::chrono::seconds idleTimeout{600};
constexpr std::chrono::seconds crowdedIdleTimeout{60};
constexpr qint64 limitsBodyLimit = 1000000;
constexpr qint64 unfinishedBound = 2000000;

// The server's own times for a request's head and body, which the tests leave as they are.
constexpr std::chrono::seconds headTimeout{10};
constexpr std::chrono::seconds bodyTimeout{60};

const QStringList limitsSetupStatements{
    u"CREATE TABLE public.test_items (id serial PRIMARY KEY, label text)"_s,
    u"GRANT SELECT, INSERT ON public.test_items TO anon"_s,
    u"GRANT USAGE ON SEQUENCE public.test_items_id_seq TO anon"_s,
    u"INSERT INTO public.test_items (label) VALUES ('a')"_s,
    // A procedure that keeps its request waiting for its answer.
    u"CREATE FUNCTION public.test_slow(p_pad text) RETURNS void LANGUAGE sql "
    "AS $$ SELECT pg_sleep(2) $$"_s,
    u"GRANT EXECUTE ON FUNCTION public.test_slow(text) TO anon"_s,
};

QHostAddress client(int number)
{
    return QHostAddress(u"127.0.0.%1"_s.arg(number));
}

// A body of an insert of one row, of exactly the given size.
QByteArray rowOfSize(qint64 size)
{
    const QByteArray open = "{\"label\":\"";
    const QByteArray close = "\"}";
    return open + QByteArray(size - open.size() - close.size(), 'x') + close;
}

} // namespace

class TestServerLimits : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_server;
    QStringList m_arguments;

    QByteArray head(const QByteArray &line, const QByteArray &headers = {}) const
    {
        const QByteArray key = m_server->backend().anonKey().toUtf8();
        return line + "\r\nHost: 127.0.0.1\r\napikey: " + key + "\r\nAuthorization: Bearer " + key
            + "\r\n" + headers + "\r\n";
    }

    QByteArray read() const { return head("GET /rest/v1/test_items?select=id HTTP/1.1"); }

    QByteArray insertHead(qint64 length) const
    {
        return head("POST /rest/v1/test_items HTTP/1.1",
                    "Content-Type: application/json\r\nPrefer: return=minimal\r\n"
                    "Content-Length: "
                        + QByteArray::number(length) + "\r\n");
    }

    std::unique_ptr<RawHttpConnection> connectFrom(int number) const
    {
        return std::make_unique<RawHttpConnection>(m_server->backend().rootUrl(), client(number));
    }

    // A connection whose read was answered: a client closed a moment ago may still be counted,
    // so a refused connection is tried again until the server has seen it close.
    std::unique_ptr<RawHttpConnection> servedConnectionFrom(int number) const
    {
        std::unique_ptr<RawHttpConnection> connection;
        const auto served = [this, number, &connection] {
            connection = connectFrom(number);
            connection->send(read());
            return connection->readReply(2000).status == 200;
        };
        return QTest::qWaitFor(served, 5000) ? std::move(connection) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_arguments
            = QStringList{u"--max-connections"_s,
                          QString::number(limitsMaxConnections),
                          u"--max-connections-per-address"_s,
                          QString::number(perAddress),
                          u"--idle-timeout-ms"_s,
                          QString::number(std::chrono::milliseconds(idleTimeout).count()),
                          u"--crowded-idle-timeout-ms"_s,
                          QString::number(std::chrono::milliseconds(crowdedIdleTimeout).count()),
                          u"--max-body-bytes"_s,
                          QString::number(limitsBodyLimit),
                          u"--max-unfinished-request-bytes"_s,
                          QString::number(unfinishedBound)};
        // The bounds of requests in general are tested with the anonymous key.
        m_arguments << u"--anonymous-body-bytes"_s << QString::number(limitsBodyLimit);
        QString why;
        m_server
            = ServerFixture::start({u"server_limits"_s, limitsSetupStatements, m_arguments}, &why);
        QVERIFY2(m_server, qPrintable(why));
    }

    void cleanupTestCase() { m_server.reset(); }

    // A few addresses cannot fill the server: as it fills, an address gets fewer connections
    // than its limit, so that the last ones go to other clients. First, on a server that holds
    // no other connection.
    void aFewAddressesLeaveRoomForOtherClients()
    {
        std::vector<std::unique_ptr<RawHttpConnection>> greedy;
        int served = 0;
        for (int number = 20; number < 23; ++number) {
            for (int i = 0; i < perAddress; ++i) {
                greedy.push_back(connectFrom(number));
                greedy.back()->send(read());
                const RawHttpReply reply = greedy.back()->readReply();
                if (reply.status != 200) {
                    QCOMPARE(reply.status, 503);
                    break;
                }
                ++served;
            }
        }
        QVERIFY2(served < limitsMaxConnections - 1, qPrintable(QString::number(served)));
        for (int number = 23; number < 25; ++number) {
            const auto client = connectFrom(number);
            client->send(read());
            QCOMPARE(client->readReply().status, 200);
        }
    }

    // However many connections are refused at once, each is answered: 503, and when to try
    // again.
    void everyRefusedConnectionIsAnswered()
    {
        std::vector<std::unique_ptr<RawHttpConnection>> connections;
        for (int i = 0; i < 100; ++i) {
            connections.push_back(connectFrom(30));
            connections.back()->send(read());
        }
        int refused = 0;
        for (const auto &connection : connections) {
            const RawHttpReply reply = connection->readReply();
            if (reply.status == 200)
                continue;
            QCOMPARE(reply.status, 503);
            QVERIFY(!reply.header("retry-after").isEmpty());
            ++refused;
        }
        QVERIFY(refused >= 100 - perAddress);
    }

    // A client that trickles its request is answered 408 and cut off once the head, or the body
    // after it, takes longer than its time, whatever the idle time.
    void trickledRequestsAreCutOff()
    {
        const QByteArray partHead
            = "GET /rest/v1/test_items?select=id HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        const QByteArray partBody = insertHead(100) + rowOfSize(100).first(50);
        const auto head = connectFrom(40);
        head->send(partHead);
        QVERIFY(head->waitForSent(5000));
        const auto body = connectFrom(41);
        body->send(partBody);
        QVERIFY(body->waitForSent(5000));
        // Read by the server before the clock moves.
        m_server->waitUntilHeld(partHead.size() + partBody.size());

        m_server->advanceClock(headTimeout + std::chrono::seconds(1));
        QCOMPARE(head->readReply(5000).status, 408);
        QVERIFY(head->waitForClose(5000));
        m_server->advanceClock(bodyTimeout - headTimeout);
        QCOMPARE(body->readReply(5000).status, 408);
        QVERIFY(body->waitForClose(5000));
    }

    // A request's bytes count against the bound until it is answered, not only while they
    // arrive: requests read whole and waiting for the database hold theirs.
    void bodiesCountUntilTheyAreAnswered()
    {
        const QByteArray pad = "{\"p_pad\":\"" + QByteArray(900000, 'x') + "\"}";
        const QByteArray call = head("POST /rest/v1/rpc/test_slow HTTP/1.1",
                                     "Content-Type: application/json\r\nContent-Length: "
                                         + QByteArray::number(pad.size()) + "\r\n")
            + pad;
        std::vector<std::unique_ptr<RawHttpConnection>> calls;
        for (int i = 0; i < 3; ++i) {
            calls.push_back(connectFrom(50 + i));
            calls.back()->send(call);
            QVERIFY(calls.back()->waitForSent(5000));
            // Each read whole before the next arrives, so that the third is the one refused.
            if (i < 2)
                m_server->waitUntilHeld((i + 1) * call.size());
        }
        QList<int> statuses;
        for (const auto &waiting : calls)
            statuses.append(waiting->readReply().status);
        QCOMPARE(statuses, (QList<int>{204, 204, 503}));
        const auto next = connectFrom(53);
        next->send(call);
        QCOMPARE(next->readReply().status, 204);
    }

    void oneAddressCannotTakeEveryConnection()
    {
        std::vector<std::unique_ptr<RawHttpConnection>> greedy;
        for (int i = 0; i < limitsMaxConnections; ++i) {
            greedy.push_back(connectFrom(2));
            greedy.back()->send(read());
        }
        std::vector<RawHttpConnection *> served;
        for (const auto &connection : greedy) {
            const RawHttpReply reply = connection->readReply();
            if (reply.status == 200) {
                served.push_back(connection.get());
                continue;
            }
            QCOMPARE(reply.status, 503);
            QVERIFY(!reply.header("retry-after").isEmpty());
        }
        QCOMPARE(int(served.size()), perAddress);

        // Another client is served beside them, and the first keeps what it has.
        QVERIFY(servedConnectionFrom(3));
        for (RawHttpConnection *connection : served) {
            connection->send(read());
            QCOMPARE(connection->readReply().status, 200);
        }
    }

    void idleConnectionsCloseSoonerWhileTheServerIsCrowded()
    {
        // Not crowded: the clock passes the crowded idle time, and the connections stay.
        std::vector<std::unique_ptr<RawHttpConnection>> idle;
        for (int i = 0; i < perAddress; ++i) {
            idle.push_back(servedConnectionFrom(4));
            QVERIFY(idle.back());
        }
        m_server->advanceClock(crowdedIdleTimeout + std::chrono::seconds(1));
        for (const auto &connection : idle) {
            connection->send(read());
            QCOMPARE(connection->readReply().status, 200);
        }

        // Crowded: the same silence closes them until the server is no longer crowded.
        for (int number = 5; int(idle.size()) <= crowdedBeyond; ++number) {
            for (int i = 0; i < perAddress && int(idle.size()) <= crowdedBeyond; ++i) {
                idle.push_back(servedConnectionFrom(number));
                QVERIFY(idle.back());
            }
        }
        m_server->advanceClock(crowdedIdleTimeout + std::chrono::seconds(1));
        const auto closed = [&idle] {
            return std::count_if(idle.cbegin(), idle.cend(), [](const auto &connection) {
                return connection->waitForClose(1);
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(closed() >= qsizetype(idle.size()) - crowdedBeyond, 5000);
        QVERIFY(servedConnectionFrom(8));
    }

    void unfinishedBodiesAreBoundedTogether()
    {
        // Three requests of 900 KB, 800 KB of each sent: not all fit within 2 MB.
        constexpr qint64 length = 900000;
        constexpr qint64 sent = 800000;
        const QByteArray body = rowOfSize(length);
        std::vector<std::unique_ptr<RawHttpConnection>> uploads;
        for (int i = 0; i < 3; ++i) {
            uploads.push_back(connectFrom(9 + i));
            uploads.back()->send(insertHead(length) + body.first(sent));
            QVERIFY(uploads.back()->waitForSent(5000));
        }
        std::vector<RawHttpReply> answers(uploads.size());
        const auto answered = [&uploads, &answers] {
            for (std::size_t i = 0; i < uploads.size(); ++i) {
                if (answers[i].status == 0)
                    answers[i] = uploads[i]->readReply(0);
            }
            return std::count_if(answers.cbegin(), answers.cend(),
                                 [](const RawHttpReply &reply) { return reply.status != 0; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(answered() >= 1, 5000);

        // The rest arrives. Which of them is refused depends on the order in which the server
        // read their bytes: past the bound, one or two; within it, the others are read whole.
        for (std::size_t i = 0; i < uploads.size(); ++i) {
            if (answers[i].status != 0)
                continue;
            uploads[i]->send(body.sliced(sent));
            answers[i] = uploads[i]->readReply();
        }
        qsizetype created = 0;
        for (const RawHttpReply &reply : answers) {
            if (reply.status == 201) {
                ++created;
                continue;
            }
            QCOMPARE(reply.status, 503);
            QVERIFY(!reply.header("retry-after").isEmpty());
        }
        QVERIFY2(created >= 1 && created < qsizetype(answers.size()),
                 qPrintable(QString::number(created)));

        // Once they are answered, a request as large is held again.
        const auto next = connectFrom(12);
        next->send(insertHead(length) + body);
        QCOMPARE(next->readReply().status, 201);
    }

    // What one user, and one company, may store is bounded: beyond it an upload is answered 413
    // and stores nothing, while others of the company, and other companies (an account there
    // with the same phone among them), go on storing. An object replaced or removed frees its
    // room; the bounds hold across a restart.
    void storageQuotasBoundEachUserAndCompany()
    {
        LocalBackend &backend = m_server->backend();
        // At the address the fixture's client speaks to.
        const QStringList samePort{u"--port"_s, QString::number(backend.rootUrl().port())};
        QString why;
        QVERIFY2(backend.start(samePort + m_arguments
                                   + QStringList{u"--storage-user-quota-bytes"_s, u"250000"_s,
                                                 u"--storage-company-quota-bytes"_s, u"400000"_s},
                               &why),
                 qPrintable(why));
        const QString first = backend.signInNewUser(u"31600000601"_s, u"acme"_s, u"driver"_s);
        const QString second = backend.signInNewUser(u"31600000602"_s, u"acme"_s, u"driver"_s);
        const QString other = backend.signInNewUser(u"31600000603"_s, u"beta"_s, u"driver"_s);
        // The first user's phone in another company: a user of its own, with bytes of its own.
        const QString clone = backend.signInNewUser(u"31600000601"_s, u"beta"_s, u"driver"_s);
        const QByteArray photo(100000, 'p');
        const auto upload = [&](const QString &token, const QString &path) {
            m_server->as(token);
            return m_server->client()
                .post(u"/storage/v1/object/report-photos/"_s + path, photo,
                      {{"Content-Type", "image/jpeg"}, {"x-upsert", "true"}})
                .status;
        };

        QCOMPARE(upload(clone, u"beta/601/1.jpg"_s), 200);
        QCOMPARE(upload(clone, u"beta/601/2.jpg"_s), 200);
        QCOMPARE(upload(clone, u"beta/601/3.jpg"_s), 413);
        QCOMPARE(upload(first, u"acme/601/1.jpg"_s), 200);
        QCOMPARE(upload(first, u"acme/601/2.jpg"_s), 200);
        QCOMPARE(upload(first, u"acme/601/3.jpg"_s), 413);
        QCOMPARE(upload(first, u"acme/601/2.jpg"_s), 200);
        QCOMPARE(upload(second, u"acme/602/1.jpg"_s), 200);
        QCOMPARE(upload(second, u"acme/602/2.jpg"_s), 200);
        QCOMPARE(upload(second, u"acme/602/3.jpg"_s), 413);
        QCOMPARE(upload(other, u"beta/603/1.jpg"_s), 200);
        QVERIFY(!QFile::exists(backend.storageFolder() + u"/report-photos/acme/601/3.jpg"_s));

        QVERIFY2(backend.startAgain(&why), qPrintable(why));
        QCOMPARE(upload(first, u"acme/601/3.jpg"_s), 413);
        m_server->as(first);
        QCOMPARE(m_server->client()
                     .send("DELETE", u"/storage/v1/object/report-photos/acme/601/1.jpg"_s)
                     .status,
                 200);
        QCOMPARE(upload(first, u"acme/601/3.jpg"_s), 200);
        QVERIFY2(backend.start(samePort + m_arguments, &why), qPrintable(why));
    }

    // Without a session an address writes a few rows at once and then one per interval, each
    // of them small: whoever has the program has its key. Another address has a budget of its
    // own; what is refused stores nothing.
    void anonymousWritesAreBoundedPerAddress()
    {
        LocalBackend &backend = m_server->backend();
        const QStringList samePort{u"--port"_s, QString::number(backend.rootUrl().port())};
        constexpr int burst = 5;
        constexpr std::chrono::seconds interval{60};
        constexpr qint64 sizeBound = 4096;
        QString why;
        QVERIFY2(
            backend.start(
                samePort + m_arguments
                    + QStringList{u"--anonymous-body-bytes"_s, QString::number(sizeBound),
                                  u"--anonymous-writes-burst"_s, QString::number(burst),
                                  u"--anonymous-write-every-ms"_s,
                                  QString::number(std::chrono::milliseconds(interval).count())},
                &why),
            qPrintable(why));
        const auto rows = [this] {
            return m_server->scalar(u"SELECT count(*) FROM public.test_items"_s).toLongLong();
        };
        const auto insert = [this](int number, qint64 size) {
            const auto connection = connectFrom(number);
            connection->send(insertHead(size) + rowOfSize(size));
            return connection->readReply();
        };
        const qint64 before = rows();

        for (int i = 0; i < burst; ++i)
            QCOMPARE(insert(70, 100).status, 201);
        const RawHttpReply throttled = insert(70, 100);
        QCOMPARE(throttled.status, 429);
        QCOMPARE(throttled.header("retry-after").toInt(), int(interval.count()));
        QCOMPARE(insert(71, sizeBound + 1).status, 413);
        QCOMPARE(insert(71, sizeBound).status, 201);
        m_server->advanceClock(interval);
        QCOMPARE(insert(70, 100).status, 201);
        QCOMPARE(insert(70, 100).status, 429);
        QCOMPARE(rows() - before, burst + 2);

        QVERIFY2(backend.start(samePort + m_arguments, &why), qPrintable(why));
    }

    // A burst of connects is queued by the kernel until the server takes each (and answers 503
    // where it has no room), not dropped: a dropped connect is sent again only after a second or
    // more. Paused, the server accepts none of them, so that only the queue holds them.
    void aBurstOfConnectsIsQueuedUntilAccepted()
    {
        constexpr int burst = 200;
        const auto server = pid_t(m_server->backend().serverProcessId());
        QVERIFY(server > 0);
        QCOMPARE(::kill(server, SIGSTOP), 0);
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < burst; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->bind(client(60 + i % 20));
            sockets.back()->connectToHost(m_server->backend().rootUrl().host(),
                                          quint16(m_server->backend().rootUrl().port()));
        }
        const auto connected = [&sockets] {
            return std::count_if(sockets.cbegin(), sockets.cend(), [](const auto &s) {
                return s->state() == QAbstractSocket::ConnectedState;
            });
        };
        // Within far less than the second a dropped connect waits before it is tried again.
        const bool allConnected = QTest::qWaitFor([&] { return connected() == burst; }, 900);
        const auto connectedWhileStopped = connected();
        QCOMPARE(::kill(server, SIGCONT), 0);
        QVERIFY2(allConnected,
                 qPrintable(u"%1 of %2 connected"_s.arg(connectedWhileStopped).arg(burst)));
    }
};

QTEST_GUILESS_MAIN(TestServerLimits)
#include "tst_server_limits.moc"
