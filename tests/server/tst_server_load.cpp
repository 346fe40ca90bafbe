// The local backend under load: a slow request holds up no other, one user's many slow requests
// leave database connections to everyone else, and requests it must refuse
// (an oversized batch, oversized or ambiguous heads, a flood of idle connections) are answered
// while a normal client is still served. Connection handling as HTTP/1.0 and 1.1 clients
// expect it.

#include "server_fixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Runs one server with small limits against its own database and checks that trouble from some
// clients stays with them. The setup slot starts the server and mints a token; the tests then
// reach it in three ways: the fixture's client for timed reads, raw sockets for exact bytes, and
// SQL for what the database holds or is running. Timings are compared with a baseline or a fixed
// bound, and refusals also with the row count before and after. The client's token is shared
// state, so a test that switches it must put the first one back.
constexpr int loadMaxConnections = 40;
// Longer than the 300 ms the tests listen on a connection that should stay open, so the idle limit
// does not close it during that wait.
constexpr int idleTimeoutMs = 1500;
constexpr qint64 loadBodyLimit = 65536;
const QString loadReadPath = u"/rest/v1/test_items?select=id&order=id"_s;

// The sleep function is granted to signed-in users alone, so slow calls need a minted token. The
// three rows get the ids 1, 2 and 3, on which the pipelining test relies when it asks for 1 and 3.
const QStringList loadSetupStatements{
    u"CREATE FUNCTION public.test_sleep(p_seconds double precision) RETURNS void "
    u"LANGUAGE sql AS $$ SELECT pg_sleep(p_seconds) $$"_s,
    u"GRANT EXECUTE ON FUNCTION public.test_sleep(double precision) TO authenticated"_s,
    u"CREATE TABLE public.test_items (id serial PRIMARY KEY, label text)"_s,
    u"GRANT SELECT, INSERT ON public.test_items TO anon, authenticated"_s,
    u"GRANT USAGE ON SEQUENCE public.test_items_id_seq TO anon, authenticated"_s,
    u"INSERT INTO public.test_items (label) VALUES ('a'), ('b'), ('c')"_s,
};

// Takes a copy, since sorting would reorder the caller's samples. With an even count it picks the
// upper of the two middle values: 15 samples give index 7, 10 samples index 5. No samples give 0.
double median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : double(values.at(values.size() / 2));
}

} // namespace

class TestServerLoad : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_server;
    // Sent by request() and set on the fixture's client, so raw and ordinary requests act as the
    // same user.
    QString m_token;

    // A request line and headers with the keys, and what follows them as given.
    QByteArray request(const QByteArray &line, const QByteArray &headersAndBody) const
    {
        // The line comes without its line end, and the second argument must bring the blank line
        // that ends the head. A lone "\r\n" therefore makes a complete request without further
        // headers.
        return line + "\r\nHost: 127.0.0.1\r\napikey: " + m_server->backend().anonKey().toUtf8()
            + "\r\nAuthorization: Bearer " + m_token.toUtf8() + "\r\n" + headersAndBody;
    }

    qint64 itemCount() const
    {
        return m_server->scalar(u"SELECT count(*) FROM public.test_items"_s).toLongLong();
    }

    // The time of one read, in milliseconds; negative when it failed.
    qint64 timedRead() const
    {
        QElapsedTimer timer;
        timer.start();
        // Reads as whichever user was last given to as(). A quick read can take 0 ms, so callers
        // test for >= 0 and not for > 0.
        return m_server->client().get(loadReadPath).status == 200 ? timer.elapsed() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QStringList arguments{u"--max-connections"_s, QString::number(loadMaxConnections),
                                    u"--idle-timeout-ms"_s, QString::number(idleTimeoutMs),
                                    u"--max-body-bytes"_s,  QString::number(loadBodyLimit)};
        QString why;
        // If the start fails, the check below stops the setup, and Qt Test then runs none of the
        // tests, which all use m_server without a check of their own.
        m_server = ServerFixture::start({u"server_load"_s, loadSetupStatements, arguments}, &why);
        QVERIFY2(m_server, qPrintable(why));
        m_token = m_server->backend().mintToken(u"authenticated"_s, {{u"phone"_s, u"111"_s}});
        m_server->as(m_token);
    }

    void cleanupTestCase() { m_server.reset(); }

    void slowRequestHoldsUpNoOtherClient()
    {
        // The baseline comes first, so that the later comparison allows for the speed of the
        // machine running the test.
        std::vector<qint64> alone;
        alone.reserve(15);
        for (int i = 0; i < 15; ++i)
            alone.push_back(timedRead());
        // Checked before any median is taken: a failed read counts as -1 and would pull the median
        // down.
        QVERIFY(std::all_of(alone.cbegin(), alone.cend(), [](qint64 ms) { return ms >= 0; }));

        // A manager of its own keeps the slow request in flight while the fixture's client makes
        // the timed reads.
        QNetworkAccessManager slowClient;
        QNetworkRequest slowRequest(
            QUrl(m_server->backend().rootUrl().toString() + u"/rest/v1/rpc/test_sleep"_s));
        slowRequest.setRawHeader("apikey", m_server->backend().anonKey().toUtf8());
        slowRequest.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        slowRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // Well above the 5 s of sleep, so the client does not give up on a request that is meant
        // to be slow.
        slowRequest.setTransferTimeout(15000);
        QElapsedTimer slowTimer;
        slowTimer.start();
        std::unique_ptr<QNetworkReply> slow(slowClient.post(slowRequest, "{\"p_seconds\":5}"));
        // Waiting here also runs the event loop, which the posted request needs to get sent. The
        // query leaves out its own backend, because its text contains test_sleep too and it would
        // otherwise count itself.
        QVERIFY(QTest::qWaitFor(
            [this] {
                return m_server
                           ->scalar(u"SELECT count(*) FROM pg_stat_activity WHERE state = 'active' "
                                    "AND query LIKE '%test_sleep%' AND pid <> pg_backend_pid()"_s)
                           .toInt()
                    > 0;
            },
            5000));

        std::vector<qint64> beside;
        beside.reserve(15);
        for (int i = 0; i < 15; ++i)
            beside.push_back(timedRead());
        // Had the slow request ended by now, the reads would not all have run beside it and their
        // times would prove nothing.
        QVERIFY(!slow->isFinished());
        QVERIFY(std::all_of(beside.cbegin(), beside.cend(), [](qint64 ms) { return ms >= 0; }));
        qInfo("median read: %.0f ms alone, %.0f ms beside a 5 s request (slowest %lld ms)",
              median(alone), median(beside), *std::max_element(beside.cbegin(), beside.cend()));
        // The margin is added to the baseline: with a median of 4 ms alone, up to 54 ms passes.
        QVERIFY2(median(beside) <= median(alone) + 50, qPrintable(QString::number(median(beside))));
        // One at a time, each read would wait for the slow request: seconds, not milliseconds.
        QVERIFY(*std::max_element(beside.cbegin(), beside.cend()) < 1000);

        // The spy sees a finish that comes after it was made; isFinished() covers one that came
        // before, for which wait() would run out and return false.
        QVERIFY(QSignalSpy(slow.get(), &QNetworkReply::finished).wait(10000) || slow->isFinished());
        // The function returns void, so success is an answer without content.
        QCOMPARE(slow->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 204);
        // Shows that the sleep really ran for its full time and the request was not cut short.
        QVERIFY(slowTimer.elapsed() >= 5000);
    }

    // One user's slow requests, however many, hold a small share of the database connections:
    // the rest of them wait their turn, and another company's reads are served meanwhile.
    void oneUserLeavesDatabaseConnectionsToOthers()
    {
        // With three at a time, 20 sleeps of 2 s take seven rounds, about 14 s, which fits in the
        // 30 s each reply is given at the end. The 20 connections also stay well below the
        // server's limit of 40.
        constexpr int slowRequests = 20;
        constexpr int share = 3;
        const QString heavy = m_server->backend().mintToken(
            u"authenticated"_s, {{u"phone"_s, u"222"_s}, {u"companies"_s, QJsonArray{u"beta"_s}}});
        const QString other = m_server->backend().mintToken(
            u"authenticated"_s, {{u"phone"_s, u"333"_s}, {u"companies"_s, QJsonArray{u"acme"_s}}});
        const QByteArray sleep = R"({"p_seconds":2})";
        // One connection per request, so that the requests are held back by the user's share and
        // not by the order of answers on one connection.
        std::vector<std::unique_ptr<RawHttpConnection>> slow;
        for (int i = 0; i < slowRequests; ++i) {
            slow.push_back(std::make_unique<RawHttpConnection>(m_server->backend().rootUrl()));
            // Written out here because request() would send m_token, and these calls must belong
            // to the heavy user.
            slow.back()->send("POST /rest/v1/rpc/test_sleep HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: "
                              + m_server->backend().anonKey().toUtf8()
                              + "\r\nAuthorization: Bearer " + heavy.toUtf8()
                              + "\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(sleep.size()) + "\r\n\r\n" + sleep);
        }
        const auto sleeping = [this] {
            return m_server
                ->scalar(u"SELECT count(*) FROM pg_stat_activity WHERE state = 'active' "
                         "AND query LIKE '%test_sleep%' AND pid <> pg_backend_pid()"_s)
                .toInt();
        };
        // The reads start once at least one sleep is running in the database; earlier they would
        // be measured on an idle server.
        QVERIFY(QTest::qWaitFor([&] { return sleeping() > 0; }, 5000));

        m_server->as(other);
        std::vector<qint64> beside;
        int mostSleeping = 0;
        for (int i = 0; i < 10; ++i) {
            beside.push_back(timedRead());
            // A sample after each read, so this is the highest number seen at those ten moments.
            mostSleeping = std::max(mostSleeping, sleeping());
        }
        // Put back before the checks below: a failing check returns from the test at once, and
        // later tests would then read as the other user.
        m_server->as(m_token);
        const qint64 slowest = *std::max_element(beside.cbegin(), beside.cend());
        qInfo("another user's read beside %d slow requests of one user: median %.0f ms, slowest "
              "%lld ms; at most %d of them ran at once",
              slowRequests, median(beside), slowest, mostSleeping);
        QVERIFY(std::all_of(beside.cbegin(), beside.cend(), [](qint64 ms) { return ms >= 0; }));
        // Half the length of one sleep, so a read that had to wait for a whole slow request to end
        // is caught.
        QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
        QVERIFY2(mostSleeping <= share, qPrintable(QString::number(mostSleeping)));
        // Waiting, not refused.
        for (const auto &request : slow)
            QCOMPARE(request->readReply(30000).status, 204);
    }

    void refusalsLeaveOtherClientsServed_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("rest");
        QTest::addColumn<int>("status");
        // Refused before the request could be read safely: what follows cannot be trusted.
        QTest::addColumn<bool>("closes");

        const QByteArray post = "POST /rest/v1/test_items HTTP/1.1";
        // One row and 1000 more make 1001. The body is just 3004 bytes, far below the limit of
        // 65536, so it is the number of rows that gets it refused.
        QByteArray batch = "[{}";
        for (int i = 1; i <= 1000; ++i)
            batch += ",{}";
        batch += ']';
        // This body has a plain length and is read to its end, so the next request would start at
        // a known place and the connection may stay open.
        QTest::newRow("batch of 1001 rows") << post
                                            << "Content-Type: application/json\r\nContent-Length: "
                + QByteArray::number(batch.size()) + "\r\n\r\n" + batch
                                            << 400 << false;
        QTest::newRow("header of 40 KB") << QByteArray("GET /rest/v1/test_items HTTP/1.1")
                                         << "X-Filler: " + QByteArray(40LL * 1024, 'x') + "\r\n\r\n"
                                         << 431 << true;
        // Together these headers come to less than 2 KB, so here their number is refused, where
        // the row before tests the size of one.
        QByteArray manyHeaders;
        for (int i = 0; i < 120; ++i)
            manyHeaders += "X-Header-" + QByteArray::number(i) + ": 1\r\n";
        QTest::newRow("120 headers")
            << QByteArray("GET /rest/v1/test_items HTTP/1.1") << manyHeaders + "\r\n"
            << 431 << true;
        // The same excess as in the long header, but in the request line, which has a status of
        // its own.
        QTest::newRow("request line of 40 KB")
            << "GET /rest/v1/test_items?select=" + QByteArray(40LL * 1024, 'x') + " HTTP/1.1"
            << QByteArray("\r\n") << 414 << true;
        // A request smuggled behind the first must never run: the framing is refused.
        const QByteArray smuggled = "0\r\n\r\nPOST /rest/v1/test_items HTTP/1.1\r\n"
                                    "Content-Length: 17\r\n\r\n{\"label\":\"evil\"}";
        // Read as chunked, the body ends at the "0" chunk and a second POST follows; read by its
        // length, all of it is one body. The two readings disagree on where the next request
        // starts.
        QTest::newRow("length and chunked")
            << post
            << "Content-Length: " + QByteArray::number(smuggled.size())
                + "\r\nTransfer-Encoding: chunked\r\n\r\n" + smuggled
            << 400 << true;
        // The body has 16 bytes. Under the second length, 2, the other 14 would be taken for the
        // start of another request.
        QTest::newRow("two lengths")
            << post
            << QByteArray("Content-Length: 16\r\nContent-Length: 2\r\n\r\n{\"label\":\"evil\"}")
            << 400 << true;
        // Chunked has to be the last coding applied, or the chunks do not mark where the body
        // ends.
        QTest::newRow("chunked beneath another coding")
            << post << QByteArray("Transfer-Encoding: chunked, gzip\r\n\r\n") << 400 << true;
        // The head alone must bring the refusal, since no byte of the body follows.
        QTest::newRow("declared length beyond the limit, body never sent")
            << post << QByteArray("Content-Length: 536870912\r\n\r\n") << 413 << true;
        QTest::newRow("unknown protocol version")
            << QByteArray("GET /rest/v1/test_items HTTP/3.0") << QByteArray("\r\n") << 505 << true;
    }

    void refusalsLeaveOtherClientsServed()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, rest);
        QFETCH(int, status);
        QFETCH(bool, closes);
        QVERIFY(timedRead() >= 0);
        // Counted anew for each row, since other tests may have added items.
        const qint64 before = itemCount();

        RawHttpConnection connection(m_server->backend().rootUrl());
        QVERIFY(connection.isConnected());
        QElapsedTimer elapsed;
        elapsed.start();
        connection.send(request(line, rest));
        const RawHttpReply reply = connection.readReply(5000);
        QCOMPARE(reply.status, status);
        // Answered at once, not after waiting for a body that never comes.
        QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
        // A body that is not a JSON object gives an empty message here, so even a refusal of the
        // head must be answered in JSON with a reason.
        QVERIFY(
            !QJsonDocument::fromJson(reply.body).object().value(u"message"_s).toString().isEmpty());
        // A close that is due gets 3 s. One that is not is watched for 300 ms, well short of the
        // idle limit, which would close the connection too.
        QCOMPARE(connection.waitForClose(closes ? 3000 : 300), closes);

        QVERIFY(timedRead() >= 0);
        // A row stored by the refused request, or by one hidden in its body, would show up in this
        // count.
        QCOMPARE(itemCount(), before);
    }

    void connectionsCloseAsTheProtocolSays_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("connectionHeader");
        QTest::addColumn<bool>("staysOpen");
        // HTTP/1.1 keeps a connection open unless told to close it, and HTTP/1.0 closes it unless
        // told to keep it. The four rows take each version with and without the header that
        // reverses its default.
        QTest::newRow("HTTP/1.1") << QByteArray("HTTP/1.1") << QByteArray() << true;
        QTest::newRow("HTTP/1.1, Connection: close")
            << QByteArray("HTTP/1.1") << QByteArray("Connection: close\r\n") << false;
        QTest::newRow("HTTP/1.0") << QByteArray("HTTP/1.0") << QByteArray() << false;
        QTest::newRow("HTTP/1.0, Connection: keep-alive")
            << QByteArray("HTTP/1.0") << QByteArray("Connection: keep-alive\r\n") << true;
    }

    void connectionsCloseAsTheProtocolSays()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, connectionHeader);
        QFETCH(bool, staysOpen);
        RawHttpConnection connection(m_server->backend().rootUrl());
        const QByteArray get
            = request("GET " + loadReadPath.toUtf8() + ' ' + version, connectionHeader + "\r\n");
        connection.send(get);
        const RawHttpReply first = connection.readReply();
        QCOMPARE(first.status, 200);
        QCOMPARE(connection.waitForClose(300), !staysOpen);
        if (!staysOpen)
            return;
        // An open socket is not yet a usable one: the second request shows that the server still
        // reads from it.
        connection.send(get);
        QCOMPARE(connection.readReply().status, 200);
    }

    void pipelinedRequestsAreAnsweredInOrder()
    {
        RawHttpConnection connection(m_server->backend().rootUrl());
        // All three go out in one piece before any reply is read. The one in the middle fails,
        // which must neither end the connection nor shift the answers after it.
        connection.send(request("GET /rest/v1/test_items?select=label&id=eq.1 HTTP/1.1", "\r\n")
                        + request("GET /rest/v1/no_such_table HTTP/1.1", "\r\n")
                        + request("GET /rest/v1/test_items?select=label&id=eq.3 HTTP/1.1", "\r\n"));
        const RawHttpReply first = connection.readReply();
        const RawHttpReply second = connection.readReply();
        const RawHttpReply third = connection.readReply();
        QCOMPARE(first.body, QByteArray("[{\"label\":\"a\"}]"));
        QCOMPARE(second.status, 404);
        QCOMPARE(third.body, QByteArray("[{\"label\":\"c\"}]"));
    }

    void chunkedBodiesAreRead()
    {
        const qint64 before = itemCount();
        const QByteArray row = "{\"label\":\"chunked\"}";
        // The row has 19 bytes, cut into 5 and 14. Sizes are hexadecimal, so the second chunk is
        // announced as "e", with an extension the server has to skip; the "0" chunk ends the body.
        const QByteArray chunked = QByteArray::number(5, 16) + "\r\n" + row.left(5) + "\r\n"
            + QByteArray::number(row.size() - 5, 16) + ";ext=1\r\n" + row.mid(5) + "\r\n0\r\n\r\n";
        const RawHttpReply reply
            = sendRaw(m_server->backend().rootUrl(),
                      request("POST /rest/v1/test_items HTTP/1.1",
                              "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
                              "Connection: close\r\n\r\n"
                                  + chunked));
        QCOMPARE(reply.status, 201);
        // The new row stays for the tests that follow, which is why they compare counts with one
        // taken before and not with a fixed number.
        QCOMPARE(itemCount(), before + 1);
    }

    void floodOfIdleConnectionsIsAnsweredWhileOthersAreServed()
    {
        // The normal client's connection is open before the flood.
        RawHttpConnection normal(m_server->backend().rootUrl());
        const QByteArray get = request("GET " + loadReadPath.toUtf8() + " HTTP/1.1", "\r\n");
        normal.send(get);
        QCOMPARE(normal.readReply().status, 200);

        std::vector<std::unique_ptr<RawHttpConnection>> flood;
        flood.reserve(loadMaxConnections + 20);
        // That makes 60 connections for 40 places, so at least 20 must be turned away, however
        // many places other clients hold.
        for (int i = 0; i < loadMaxConnections + 20; ++i)
            flood.push_back(std::make_unique<RawHttpConnection>(m_server->backend().rootUrl()));
        normal.send(get);
        QCOMPARE(normal.readReply().status, 200);

        // Beyond the limit: 503 at once. Within it: closed once the idle time has passed.
        QElapsedTimer elapsed;
        elapsed.start();
        std::vector<RawHttpReply> answers(flood.size());
        const auto answered = [&flood, &answers] {
            // Status 0 marks a connection without a reply so far. A reply once read is kept, so
            // later rounds ask just the silent ones, without waiting for them.
            for (std::size_t i = 0; i < flood.size(); ++i) {
                if (answers[i].status == 0)
                    answers[i] = flood[i]->readReply(0);
            }
            return std::count_if(answers.cbegin(), answers.cend(),
                                 [](const RawHttpReply &reply) { return reply.status != 0; });
        };
        QVERIFY2(QTest::qWaitFor([&answered] { return answered() >= 20; }, 3000),
                 qPrintable(QString::number(answered())));
        for (const RawHttpReply &reply : answers) {
            if (reply.status != 0) {
                QCOMPARE(reply.status, 503);
                QVERIFY(!reply.header("retry-after").isEmpty());
            }
        }
        // Covers both kinds: those turned away with 503 and those let in that sent nothing.
        for (const auto &connection : flood)
            QVERIFY(connection->waitForClose(idleTimeoutMs + 3000));
        // The waits above run one after another and each has its own allowance, so this bounds
        // them as a whole: all must be closed within 4.5 s of the timer's start.
        QVERIFY(elapsed.elapsed() < idleTimeoutMs + 3000);
        QVERIFY(timedRead() >= 0);
    }
};

// Runs without a GUI but with an application object, whose event loop the network classes and
// waits need.
QTEST_GUILESS_MAIN(TestServerLoad)
#include "tst_server_load.moc"
