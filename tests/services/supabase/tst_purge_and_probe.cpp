/*
 * Tests the periodic purge call and the login diagnosis against a scripted HTTP server on the
 * local machine. init() gives each test a fresh server, endpoint and REST client; a test queues a
 * reply, runs the coroutine to its end with QCoro::waitFor, then inspects the recorded request and
 * what was stored, logged or returned. The purge reads a virtual clock, so twenty hours pass at
 * once, while the REST client runs on the system clock with a short time limit.
 */
#include "log_capture.h"
#include "memory_preference_store.h"
#include "scripted_http_server.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_endpoint.h"
#include "services/supabase/retention_purge_service.h"
#include "services/supabase/supabase_login_probe.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The tests seed and read the stamp straight from the preference store, so this must stay the key
// the purge service itself uses.
const QString stampKey = u"f67_last_purge_ms"_s;
constexpr qint64 hour = 3'600'000;

} // namespace

class TestPurgeAndProbe : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    SystemClock m_clock;
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<SupabaseEndpoint> m_endpoint;
    std::unique_ptr<RestClient> m_rest;

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        // The surplus slashes put the endpoint to the test: the recorded paths are expected to
        // start with a single slash before rest/v1, so it must drop them when it builds a URL.
        m_endpoint = std::make_unique<SupabaseEndpoint>(m_server->baseUrl().toString() + u"///"_s,
                                                        u"anon"_s);
        // Replies that hang run into this limit, which is why it is short.
        m_rest = std::make_unique<RestClient>(m_network, *m_endpoint, m_clock, 200ms);
    }

    void shouldRunWindow_data()
    {
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("expected");
        const qint64 stamp = 1'700'000'000'000;
        QTest::newRow("never") << qint64(0) << stamp << true;
        QTest::newRow("negative stamp") << qint64(-5) << stamp << true;
        // 20 hours are 72,000,000 ms; taking off 60,000 leaves the window one minute short, and
        // the next row shows that the limit itself already counts as due.
        QTest::newRow("19h59m") << stamp << stamp + 20 * hour - 60'000 << false;
        QTest::newRow("exactly 20h") << stamp << stamp + 20 * hour << true;
        // Now lies an hour before the stamp, so the elapsed time is negative. That counts as not
        // due, unlike a stamp of zero or below.
        QTest::newRow("clock went back") << stamp << stamp - hour << false;
    }
    void shouldRunWindow()
    {
        QFETCH(qint64, last);
        QFETCH(qint64, now);
        QFETCH(bool, expected);
        QCOMPARE(RetentionPurgeService::shouldRun(last, now), expected);
    }

    void firstPurgePostsAndStampsItsStartTime()
    {
        MemoryPreferenceStore prefs;
        VirtualClock clock;
        m_server->enqueue(ScriptedReply::json(200, "3"));
        RetentionPurgeService purge(prefs, clock, *m_rest);
        LogCapture log;
        QCoro::waitFor(purge.maybeRun());

        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest &request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path(), u"/rest/v1/rpc/app_purge_operational_older_than"_s);
        QCOMPARE(QJsonDocument::fromJson(request.body).object(), QJsonObject({{u"p_hours"_s, 48}}));
        QCOMPARE(request.header("prefer"), QByteArray("return=representation"));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer anon"));
        // Nothing advances the virtual clock during the call, so the stamp must equal the present
        // reading exactly.
        QCOMPARE(prefs.integer(stampKey), clock.now().toMSecsSinceEpoch());
        QCOMPARE(log.linesStartingWith(u"[F67]"_s), QStringList({u"[F67] purge ok: 3"_s}));

        // Within 20 hours nothing is posted; at 20 hours the next purge goes out.
        clock.advance(std::chrono::milliseconds(20 * hour - 60'000));
        QCoro::waitFor(purge.maybeRun());
        QCOMPARE(m_server->requests().size(), 1);
        // This adds the missing minute: 19h59m plus 60s is exactly 20 hours since the stamp.
        clock.advance(60s);
        QCoro::waitFor(purge.maybeRun());
        QCOMPARE(m_server->requests().size(), 2);
    }

    void failedPurgeKeepsTheStamp_data()
    {
        QTest::addColumn<bool>("hang");
        QTest::addColumn<QString>("logged");
        QTest::newRow("500") << false << u"[F67] purge HTTP 500: down"_s;
        QTest::newRow("time-out") << true << u"[F67] purge skipped: no answer"_s;
    }
    void failedPurgeKeepsTheStamp()
    {
        QFETCH(bool, hang);
        QFETCH(QString, logged);
        MemoryPreferenceStore prefs;
        // A stamp below zero makes the purge due, and it cannot be mistaken for a clock reading,
        // so finding -1 afterwards shows that the failure wrote no new stamp.
        prefs.setInt(stampKey, -1);
        VirtualClock clock;
        ScriptedReply reply = ScriptedReply::json(500, "down");
        // With hang set no answer comes, so the status and body above do not matter for that row.
        reply.hang = hang;
        m_server->enqueue(reply);
        RetentionPurgeService purge(prefs, clock, *m_rest, 200ms);
        LogCapture log;
        QCoro::waitFor(purge.maybeRun());
        QCOMPARE(prefs.integer(stampKey), -1);
        const QStringList lines = log.linesStartingWith(u"[F67]"_s);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(logged), qPrintable(lines.first()));
    }

    void diagnosis_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("expected"); // "" stands for no diagnosis
        QTest::newRow("401") << ScriptedReply::json(401, "{}")
                             << u"Supabase відхилив ключ (401). Перевірте проєкт."_s;
        QTest::newRow("403") << ScriptedReply::json(403, "{}")
                             << u"Supabase відхилив ключ (403). Перевірте проєкт."_s;
        QTest::newRow("no accounts") << ScriptedReply::json(200, "false")
                                     << u"База users порожня або RLS блокує читання.\nSupabase SQL "
                                        "Editor → запустіть scripts/sql/015_fix_rls_for_app.sql"_s;
        QTest::newRow("accounts") << ScriptedReply::json(200, "true") << QString();
        QTest::newRow("500") << ScriptedReply::json(500, "{}")
                             << u"Supabase HTTP 500. Перевірте мережу."_s;
    }
    void diagnosis()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, expected);
        m_server->enqueue(reply);
        const auto result = QCoro::waitFor(SupabaseLoginProbe::diagnose(*m_rest));
        QCOMPARE(result.value_or(QString()), expected);
        // The comparison above turns a missing diagnosis into an empty text; this one makes sure
        // that it is really missing, not present and empty.
        QCOMPARE(result.has_value(), !expected.isEmpty());
        const RecordedRequest &request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path(), u"/rest/v1/rpc/app_accounts_exist"_s);
        QCOMPARE(request.header("apikey"), QByteArray("anon"));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer anon"));
    }

    void diagnosisOfNoAnswer()
    {
        ScriptedReply hang;
        hang.hang = true;
        m_server->enqueue(hang);
        const auto result = QCoro::waitFor(SupabaseLoginProbe::diagnose(*m_rest));
        QVERIFY(result.has_value());
        QVERIFY2(result->startsWith(u"Немає зв'язку з Supabase: no answer within the time limit"_s),
                 qPrintable(*result));
    }
};

// Runs with a QCoreApplication, which needs no display but gives QNetworkAccessManager and QCoro
// the event loop they wait on.
QTEST_GUILESS_MAIN(TestPurgeAndProbe)
#include "tst_purge_and_probe.moc"
