#include "core/platform/http.h"
#include "scripted_http_server.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestHttp : public QObject
{
    Q_OBJECT

private:
    QNetworkAccessManager m_network;

    static QNetworkRequest requestTo(const ScriptedHttpServer &server, const QString &path)
    {
        return QNetworkRequest(server.baseUrl().resolved(QUrl(path)));
    }

private Q_SLOTS:
    void recordsRequestAndReturnsScriptedAnswer()
    {
        ScriptedHttpServer server;
        ScriptedReply reply = ScriptedReply::json(201, R"([{"id":1}])");
        reply.headers.append(qMakePair(QByteArray("Content-Range"), QByteArray("0-0/1")));
        server.enqueue(reply);

        QNetworkRequest request = requestTo(server, u"/rest/v1/logs?select=*"_s);
        request.setRawHeader("apikey", "k");
        const Http::Response response
            = QCoro::waitFor(Http::send(m_network, request, "POST", R"({"a":1})", 2s));

        QCOMPARE(response.status, 201);
        QCOMPARE(response.body, QByteArray(R"([{"id":1}])"));
        QCOMPARE(response.header("content-range"), QByteArray("0-0/1"));
        QVERIFY(!response.timedOut);
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest &recorded = server.requests().first();
        QCOMPARE(recorded.method, QByteArray("POST"));
        QCOMPARE(recorded.path(), u"/rest/v1/logs"_s);
        QCOMPARE(recorded.query().queryItemValue(u"select"_s), u"*"_s);
        QCOMPARE(recorded.header("APIKEY"), QByteArray("k"));
        QCOMPARE(recorded.body, QByteArray(R"({"a":1})"));
    }

    void hangGetsNoReplyAndTimesOut()
    {
        ScriptedHttpServer server;
        ScriptedReply hang;
        hang.hang = true;
        server.enqueue(hang);
        QElapsedTimer elapsed;
        elapsed.start();
        const Http::Response response
            = QCoro::waitFor(Http::send(m_network, requestTo(server, u"/x"_s), "GET", {}, 300ms));
        QVERIFY(response.timedOut);
        QCOMPARE(response.status, 0);
        QVERIFY(elapsed.elapsed() >= 250);
        QVERIFY(elapsed.elapsed() < 3000);
        QCOMPARE(server.requests().size(), 1);
    }

    void hardDeadlineAbortsTricklingReply()
    {
        ScriptedHttpServer server;
        ScriptedReply trickle = ScriptedReply::json(200, QByteArray(100, 'x'));
        trickle.trickleInterval = 40ms; // 4 s in all, never inactive for long
        server.enqueue(trickle);
        QElapsedTimer elapsed;
        elapsed.start();
        const Http::Response response
            = QCoro::waitFor(Http::send(m_network, requestTo(server, u"/x"_s), "GET", {}, 500ms));
        QVERIFY(response.timedOut);
        QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
    }

    void slowButInTimeReplyArrives()
    {
        ScriptedHttpServer server;
        ScriptedReply slow = ScriptedReply::json(200, "{}");
        slow.delay = 100ms;
        server.enqueue(slow);
        const Http::Response response
            = QCoro::waitFor(Http::send(m_network, requestTo(server, u"/x"_s), "GET", {}, 2s));
        QCOMPARE(response.status, 200);
        QVERIFY(!response.timedOut);
    }

    void connectionRefusedIsNoAnswer()
    {
        quint16 freePort = 0;
        {
            ScriptedHttpServer server;
            freePort = quint16(server.baseUrl().port());
        }
        const Http::Response response = QCoro::waitFor(
            Http::send(m_network, QNetworkRequest(QUrl(u"http://127.0.0.1:%1/x"_s.arg(freePort))),
                       "GET", {}, 2s));
        QCOMPARE(response.status, 0);
        QVERIFY(response.error != QNetworkReply::NoError);
        QVERIFY(!response.timedOut);
    }
};

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
