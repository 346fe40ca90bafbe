/*
 * Runs the REST client against a scripted HTTP server and a virtual clock, and checks what becomes
 * of the session token on a 401, close to expiry and at sign-in. A test queues replies in the
 * order the client should ask for them, waits for the call to end, and reads the recorded requests
 * to see which bearer went out. Token state lives in the endpoint object, which test and client
 * share, so a renewal or a sign-out by the client is read back there.
 */
#include "core/platform/clock.h"
#include "scripted_http_server.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_endpoint.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The expiry is written in whole Unix seconds, so only a time without milliseconds comes back
// equal. The token is pasted in unescaped and must hold no quote or backslash.
QByteArray tokenAnswer(const QByteArray &token, const QDateTime &expiresAt)
{
    return R"({"access_token":")" + token + R"(","token_type":"bearer","expires_at":)"
        + QByteArray::number(expiresAt.toSecsSinceEpoch()) + '}';
}

} // namespace

// The session token: carried once signed in, renewed before it expires and once after a
// refusal, dropped when the backend will not renew it.
class TestRestClient : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    VirtualClock m_clock;
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<SupabaseEndpoint> m_endpoint;
    std::unique_ptr<RestClient> m_rest;

    // Requests count from 0 in order of arrival, renewals included, and the index must exist.
    [[nodiscard]] QByteArray bearerOf(qsizetype request) const
    {
        return m_server->requests().at(request).header("authorization");
    }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        m_endpoint = std::make_unique<SupabaseEndpoint>(m_server->baseUrl().toString(), u"anon"_s);
        m_rest = std::make_unique<RestClient>(m_network, *m_endpoint, m_clock, 2s);
    }

    void refusedSessionIsRenewedAndTheRequestSentOnceMore()
    {
        m_endpoint->setSessionToken(u"old"_s);
        // Replies are used up in order: the 401 for the read, the new token for the renewal, the
        // rows for the read sent again.
        m_server->enqueue(ScriptedReply::json(401, R"({"code":"PGRST301"})"));
        m_server->enqueue(
            ScriptedReply::json(200, tokenAnswer("new", m_clock.now().addSecs(3600))));
        m_server->enqueue(ScriptedReply::json(200, R"([{"id":1}])"));
        QSignalSpy refused(m_rest.get(), &RestClient::sessionRefused);

        const RestResult result = QCoro::waitFor(m_rest->get(u"logs"_s, u""_s));
        QVERIFY(result.ok());
        QCOMPARE(m_server->requests().size(), 3);
        QCOMPARE(bearerOf(0), QByteArray("Bearer old"));
        QCOMPARE(m_server->requests().at(1).path(), u"/rest/v1/rpc/app_refresh_token"_s);
        // The refused token itself still authorises the renewal; only the third request carries
        // the new one.
        QCOMPARE(bearerOf(1), QByteArray("Bearer old"));
        QCOMPARE(bearerOf(2), QByteArray("Bearer new"));
        QCOMPARE(m_endpoint->sessionExpiresAt(), m_clock.now().addSecs(3600));
        QCOMPARE(refused.size(), 0);
    }

    void refusedRenewalSignsOut()
    {
        m_endpoint->setSessionToken(u"gone"_s);
        m_server->enqueue(ScriptedReply::json(401, "{}"));
        m_server->enqueue(ScriptedReply::json(401, R"({"code":"PT401"})"));
        QSignalSpy refused(m_rest.get(), &RestClient::sessionRefused);

        const RestResult result = QCoro::waitFor(m_rest->get(u"logs"_s, u""_s));
        QCOMPARE(result.status, 401);
        QCOMPARE(m_server->requests().size(), 2); // no second try without a new token
        QVERIFY(!m_endpoint->hasSessionToken());
        QCOMPARE(refused.size(), 1);
        // Nothing is queued for this third request, as only its bearer counts: with the session
        // dropped it falls back to the key given to the endpoint in init().
        QCoro::waitFor(m_rest->get(u"logs"_s, u""_s));
        QCOMPARE(bearerOf(2), QByteArray("Bearer anon"));
    }

    void renewalWithoutAnAnswerKeepsTheSession()
    {
        m_endpoint->setSessionToken(u"kept"_s);
        m_server->enqueue(ScriptedReply::json(401, "{}"));
        // A 503 says nothing about the token, so unlike a 401 to the renewal it must not end the
        // session.
        m_server->enqueue(ScriptedReply::json(503, "{}"));
        QSignalSpy refused(m_rest.get(), &RestClient::sessionRefused);
        QCoro::waitFor(m_rest->get(u"logs"_s, u""_s));
        QVERIFY(m_endpoint->hasSessionToken());
        QCOMPARE(refused.size(), 0);
    }

    void tokenIsRenewedShortlyBeforeItExpires()
    {
        // With 300 seconds left the token is already due, so the first reply queued answers the
        // renewal and the second the read.
        m_endpoint->setSessionToken(SessionToken{u"ageing"_s, m_clock.now().addSecs(300)});
        m_server->enqueue(
            ScriptedReply::json(200, tokenAnswer("fresh", m_clock.now().addSecs(43200))));
        m_server->enqueue(ScriptedReply::json(200, "[]"));
        QVERIFY(QCoro::waitFor(m_rest->get(u"logs"_s, u""_s)).ok());
        QCOMPARE(m_server->requests().first().path(), u"/rest/v1/rpc/app_refresh_token"_s);
        QCOMPARE(bearerOf(1), QByteArray("Bearer fresh"));
    }

    void anonymousRefusalIsNoSessionMatter()
    {
        // No token was set, so there is nothing to renew and the read is not repeated.
        m_server->enqueue(ScriptedReply::json(401, "{}"));
        QSignalSpy refused(m_rest.get(), &RestClient::sessionRefused);
        QCOMPARE(QCoro::waitFor(m_rest->get(u"logs"_s, u""_s)).status, 401);
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(refused.size(), 0);
    }

    void signInAnswerCarriesTheToken()
    {
        const QJsonObject answer{
            {u"phone"_s, u"316"_s}, {u"access_token"_s, u"t"_s}, {u"expires_at"_s, 1'800'000'000}};
        const std::optional<SessionToken> session = SessionToken::fromAnswer(answer);
        QVERIFY(session);
        QMap<QString, QString> user;
        // The expiry passes through a map of strings here and must come back as the same second.
        session->putInto(user);
        const std::optional<SessionToken> back = SessionToken::fromUserMap(user);
        QVERIFY(back);
        QCOMPARE(back->token, u"t"_s);
        QCOMPARE(back->expiresAt, QDateTime::fromSecsSinceEpoch(1'800'000'000));
        QVERIFY(!SessionToken::fromAnswer({{u"phone"_s, u"316"_s}}));
    }
};

QTEST_GUILESS_MAIN(TestRestClient)
#include "tst_rest_client.moc"
