// Sign-in on the local backend: the token app_verify_login answers and what it names, the
// tokens the server refuses, refresh, what the anonymous key still reaches, the sign-in probe
// and the throttle of failed sign-ins.

#include "server_fixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString signInUserPhone = u"31600000401"_s;
const QString userPin = u"470101"_s;
const QString superPhone = u"31600000402"_s;
const QString superPin = u"470202"_s;
const QString readPath = u"/rest/v1/planned_stops?select=id&limit=10"_s;

} // namespace

class TestServerSignIn : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_server;

    // An account of acme, whose accounts name beta and gamma as linked groups.
    void addAccount(const QString &phone, const QString &roles, const QString &pin) const
    {
        m_server->putAccount({phone, u"acme"_s, roles, pin, u"beta, gamma"_s});
    }

    // The answer of app_verify_login, asked without a session.
    BackendReply signIn(const QString &phone, const QString &pin) const
    {
        m_server->as(m_server->backend().anonKey());
        return m_server->call(u"app_verify_login"_s, credentials(phone, u"acme"_s, pin));
    }

    // The response of app_verify_login sent from another local address than the other
    // requests, as by another device; empty when the server could not be reached from there.
    QByteArray signInFrom(const QString &sourceAddress, const QString &phone,
                          const QString &company, const QString &pin) const
    {
        QTcpSocket socket;
        const QUrl root = m_server->backend().rootUrl();
        if (!socket.bind(QHostAddress(sourceAddress)))
            return {};
        socket.connectToHost(root.host(), quint16(root.port()));
        if (!socket.waitForConnected(5000))
            return {};
        const QByteArray body = credentials(phone, company, pin);
        socket.write("POST /rest/v1/rpc/app_verify_login HTTP/1.1\r\nHost: " + root.host().toUtf8()
                     + "\r\napikey: " + m_server->backend().anonKey().toUtf8()
                     + "\r\nContent-Type: application/json\r\nConnection: close\r\n"
                       "Content-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
            continue;
        return socket.readAll();
    }

    // The cost a password hash of the account was made at, from its "$2a$NN$" prefix.
    int hashCost(const QString &phone, const QString &company) const
    {
        return m_server
            ->scalar(u"SELECT substring(password FROM 5 FOR 2)::integer FROM public.users "
                     "WHERE phone = ? AND company_id = ?"_s,
                     {phone, company})
            .toInt();
    }

    BackendReply refresh(const QString &token, const QByteArray &arguments = "{}") const
    {
        m_server->as(token);
        return m_server->call(u"app_refresh_token"_s, arguments);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_server = ServerFixture::start({u"server_sign_in"_s, {}, {}}, &why);
        QVERIFY2(m_server, qPrintable(why));
        // The platform linked only beta to acme.
        m_server->exec(u"INSERT INTO public.company_links (company_id, linked_company_id) "
                       "VALUES ('acme', 'beta')"_s);
        addAccount(signInUserPhone, u"Planner; driver"_s, userPin);
        addAccount(superPhone, u"superadmin"_s, superPin);
    }

    void init()
    {
        addAccount(signInUserPhone, u"Planner; driver"_s, userPin);
        m_server->exec(u"DELETE FROM app_private.sign_in_failures"_s);
    }

    void cleanupTestCase() { m_server.reset(); }

    void signInAnswersTheAccountWithAToken()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const BackendReply reply = signIn(u"+31 600-000 401"_s, userPin);
        QCOMPARE(reply.status, 200);
        const QJsonObject answer = reply.json().toObject();
        QCOMPARE(answer.value(u"phone"_s).toString(), signInUserPhone);
        QCOMPARE(answer.value(u"company_id"_s).toString(), u"acme"_s);
        QCOMPARE(answer.value(u"role"_s).toString(), u"Planner; driver"_s);
        QVERIFY(!answer.contains(u"password"_s));
        QCOMPARE(answer.value(u"token_type"_s).toString(), u"bearer"_s);
        QCOMPARE(answer.value(u"expires_in"_s).toInt(), 12 * 3600);
        QVERIFY(qAbs(answer.value(u"expires_at"_s).toInteger() - (now + 12LL * 3600)) < 60);

        const QString token = answer.value(u"access_token"_s).toString();
        const QJsonObject claims = claimsOf(token);
        QCOMPARE(claims.value(u"role"_s).toString(), u"authenticated"_s);
        QCOMPARE(claims.value(u"phone"_s).toString(), signInUserPhone);
        QCOMPARE(claims.value(u"company_id"_s).toString(), u"acme"_s);
        QCOMPARE(claims.value(u"companies"_s).toArray(), (QJsonArray{u"acme"_s, u"beta"_s}));
        QCOMPARE(claims.value(u"roles"_s).toArray(), (QJsonArray{u"planner"_s, u"driver"_s}));
        QCOMPARE(claims.value(u"platform"_s).toBool(true), false);
        QCOMPARE(claims.value(u"exp"_s).toInteger(), answer.value(u"expires_at"_s).toInteger());

        m_server->client().setBearer(token);
        QCOMPARE(m_server->client().get(u"/rest/v1/logs?select=id"_s).status, 200);
    }

    void tokensNotSignedHereOrOutOfDateAreRefused_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("code");
        const QString token = signIn(signInUserPhone, userPin).json()[u"access_token"_s].toString();
        const QStringList parts = token.split(u'.');
        QJsonObject claims = claimsOf(token);
        claims.insert(u"companies"_s, QJsonArray{u"acme"_s, u"beta"_s, u"gamma"_s});
        const QString widened = QString::fromLatin1(base64Url(jsonBody(claims)));
        const QByteArray signingInput = (parts.at(0) + u'.' + widened).toLatin1();
        const QByteArray otherSecret = "another secret of at least thirty-two bytes";
        const QString foreign
            = QString::fromLatin1(signingInput + '.'
                                  + base64Url(QMessageAuthenticationCode::hash(
                                      signingInput, otherSecret, QCryptographicHash::Sha256)));

        QTest::newRow("claims widened under the old signature")
            << parts.at(0) + u'.' + widened + u'.' + parts.at(2) << u"PGRST301"_s;
        QTest::newRow("signed with another secret") << foreign << u"PGRST301"_s;
        QTest::newRow("expired") << m_server->backend().mintToken(u"authenticated"_s,
                                                                  claimsOf(token), -60)
                                 << u"PGRST303"_s;
        QTest::newRow("not signed")
            << QString::fromLatin1(base64Url(R"({"alg":"none","typ":"JWT"})")) + u'.' + parts.at(1)
                + u'.'
            << u"PGRST301"_s;
    }

    void tokensNotSignedHereOrOutOfDateAreRefused()
    {
        QFETCH(QString, token);
        QFETCH(QString, code);
        m_server->client().setBearer(token);
        const BackendReply reply = m_server->client().get(u"/rest/v1/logs?select=id"_s);
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.json()[u"code"_s].toString(), code);
    }

    void refreshWhileTheAccountStands()
    {
        const QString token = signIn(signInUserPhone, userPin).json()[u"access_token"_s].toString();
        const BackendReply renewed = refresh(token);
        QCOMPARE(renewed.status, 200);
        QCOMPARE(renewed.json()[u"phone"_s].toString(), signInUserPhone);
        const QString next = renewed.json()[u"access_token"_s].toString();
        QCOMPARE(claimsOf(next).value(u"roles"_s), claimsOf(token).value(u"roles"_s));
        QCOMPARE(claimsOf(next).value(u"companies"_s), claimsOf(token).value(u"companies"_s));
        m_server->client().setBearer(next);
        QCOMPARE(m_server->client().get(u"/rest/v1/logs?select=id"_s).status, 200);

        QCOMPARE(refresh(m_server->backend().anonKey()).status, 401);
        // Only a super-administrator's token covers the whole platform.
        QCOMPARE(refresh(next, R"({"p_platform_mode":true})").status, 403);

        m_server->exec(u"UPDATE public.users SET role = 'group_admin' WHERE phone = '%1'"_s.arg(
            signInUserPhone));
        const BackendReply rolesChanged = refresh(next);
        QCOMPARE(rolesChanged.status, 401);
        QCOMPARE(rolesChanged.json()[u"code"_s].toString(), u"PT401"_s);
        QVERIFY(!rolesChanged.body.contains("access_token"));

        // Its roles given back, the account needs a new sign-in all the same.
        m_server->exec(u"UPDATE public.users SET role = 'Planner; driver' WHERE phone = '%1'"_s.arg(
            signInUserPhone));
        QCOMPARE(refresh(next).status, 401);
        const QString again = signIn(signInUserPhone, userPin).json()[u"access_token"_s].toString();
        QCOMPARE(refresh(again).status, 200);
        m_server->exec(u"DELETE FROM public.users WHERE phone = '%1'"_s.arg(signInUserPhone));
        const BackendReply deleted = refresh(again);
        QCOMPARE(deleted.status, 401);
        QVERIFY(!deleted.body.contains("access_token"));
    }

    void platformModeIsAskedForAndKept()
    {
        const QString token = signIn(superPhone, superPin).json()[u"access_token"_s].toString();
        QCOMPARE(claimsOf(token).value(u"platform"_s).toBool(true), false);
        const QString platform
            = refresh(token, R"({"p_platform_mode":true})").json()[u"access_token"_s].toString();
        QCOMPARE(claimsOf(platform).value(u"platform"_s).toBool(), true);
        const QString kept = refresh(platform).json()[u"access_token"_s].toString();
        QCOMPARE(claimsOf(kept).value(u"platform"_s).toBool(), true);
        const QString home
            = refresh(kept, R"({"p_platform_mode":false})").json()[u"access_token"_s].toString();
        QCOMPARE(claimsOf(home).value(u"platform"_s).toBool(true), false);
    }

    // Before sign-in there is nothing to read or write but the sign-in itself, its probe and
    // a language request.
    void anonymousKeyReachesOnlySignIn()
    {
        m_server->client().setBearer(m_server->backend().anonKey());
        QSqlQuery tables(m_server->backend().database().connection());
        QVERIFY(tables.exec(u"SELECT tablename FROM pg_tables WHERE schemaname = 'public'"_s));
        int checked = 0;
        while (tables.next()) {
            const QString table = tables.value(0).toString();
            QVERIFY2(m_server->client().get(u"/rest/v1/"_s + table + u"?select=*"_s).status == 401,
                     qPrintable(table));
            ++checked;
        }
        QVERIFY(checked >= 27);

        const QString users
            = m_server->scalar(u"SELECT string_agg(phone || role, ',') FROM users"_s).toString();
        QCOMPARE(m_server->client()
                     .post(u"/rest/v1/users"_s,
                           jsonBody({{u"phone"_s, u"31600000999"_s},
                                     {u"company_id"_s, u"acme"_s},
                                     {u"role"_s, u"superadmin"_s},
                                     {u"password"_s, u"1234"_s}}))
                     .status,
                 401);
        QCOMPARE(m_server->client()
                     .send("PATCH", u"/rest/v1/users?phone=eq."_s + signInUserPhone,
                           jsonBody({{u"role"_s, u"superadmin"_s}}))
                     .status,
                 401);
        QCOMPARE(m_server->scalar(u"SELECT string_agg(phone || role, ',') FROM users"_s).toString(),
                 users);

        const QList<QPair<QString, QByteArray>> refused{
            {u"app_reorder_planned_stops"_s, R"({"p_ids":["1"]})"},
            {u"app_purge_operational_older_than"_s, R"({"p_hours":24})"},
            {u"app_refresh_token"_s, "{}"},
            {u"app_set_password"_s,
             jsonBody({{u"p_phone"_s, signInUserPhone},
                       {u"p_company_id"_s, u"acme"_s},
                       {u"p_current"_s, userPin},
                       {u"p_new_password"_s, u"9999"_s}})},
        };
        for (const auto &[procedure, arguments] : refused)
            QVERIFY2(m_server->client().post(u"/rest/v1/rpc/"_s + procedure, arguments).status
                         == 401,
                     qPrintable(procedure));
        QCOMPARE(
            m_server->client().post(u"/storage/v1/object/report-photos/acme/1/a.jpg"_s, "x").status,
            401);

        QVERIFY(m_server->client()
                    .post(u"/rest/v1/rpc/app_verify_login"_s,
                          credentials(signInUserPhone, u"acme"_s, userPin))
                    .json()
                    .isObject());
        QCOMPARE(m_server->client()
                     .post(u"/rest/v1/language_requests"_s, R"({"requested_lang":"fy"})")
                     .status,
                 201);
        QCOMPARE(m_server->client()
                     .post(u"/rest/v1/language_requests"_s,
                           jsonBody({{u"requested_lang"_s, u"fy"_s},
                                     {u"driver_phone"_s, signInUserPhone}}))
                     .status,
                 401);
    }

    // The probe of the sign-in screen: whether the platform has accounts, asked without a
    // session now that the users table answers the anonymous key no more.
    void probeAnswersWhetherAccountsExist()
    {
        m_server->client().setBearer(m_server->backend().anonKey());
        const BackendReply some = m_server->client().post(u"/rest/v1/rpc/app_accounts_exist"_s, {});
        QCOMPARE(some.status, 200);
        QCOMPARE(some.json(), QJsonValue(true));
        QCOMPARE(m_server->client().get(u"/rest/v1/users?select=phone&limit=0"_s).status, 401);

        QString why;
        auto empty = LocalBackend::create(u"server_sign_in_empty"_s, &why);
        QVERIFY2(empty && empty->start({}, &why), qPrintable(why));
        const BackendReply none = BackendClient(empty->rootUrl(), empty->anonKey())
                                      .post(u"/rest/v1/rpc/app_accounts_exist"_s, {});
        QCOMPARE(none.status, 200);
        QCOMPARE(none.json(), QJsonValue(false));
    }

    // Ten failures of a phone within 15 minutes close it: the eleventh wrong PIN and then the
    // right one get the answer of a wrong PIN, and what is refused is not counted, until the
    // window has passed.
    void eleventhWrongPinIsRefusedAndSoIsTheRightOne()
    {
        for (int attempt = 1; attempt <= 10; ++attempt)
            QCOMPARE(signIn(signInUserPhone, u"000000"_s).body.trimmed(), QByteArray("null"));
        QCOMPARE(m_server->signInFailures(signInUserPhone), 10);
        QCOMPARE(signIn(signInUserPhone, u"000000"_s).body.trimmed(), QByteArray("null"));
        QCOMPARE(signIn(signInUserPhone, userPin).body.trimmed(), QByteArray("null"));
        QCOMPARE(m_server->signInFailures(signInUserPhone), 10);
        // Other phones sign in as before.
        QVERIFY(signIn(superPhone, superPin).json().isObject());

        m_server->exec(
            u"UPDATE app_private.sign_in_failures SET failed_at = failed_at - interval '16 minutes'"_s);
        QVERIFY(signIn(signInUserPhone, userPin).json().isObject());
        QCOMPARE(m_server->signInFailures(signInUserPhone), 0);
    }

    // Passwords are hashed at bcrypt cost 12 (the test databases store a lower cost, which the
    // first half of this test raises back to the default); a hash made at a lower cost is made
    // anew at the account's next good sign-in, and only then.
    void passwordsAreHashedAtCostTwelveAndOldHashesRenewedAtSignIn()
    {
        const QString phone = u"31600000421"_s;
        const QString pin = u"470421"_s;
        m_server->exec(
            u"UPDATE app_private.settings SET value = '8' WHERE name = 'password_cost'"_s);
        addAccount(phone, u"driver"_s, pin);
        QCOMPARE(hashCost(phone, u"acme"_s), 8);
        m_server->exec(u"DELETE FROM app_private.settings WHERE name = 'password_cost'"_s);

        QCOMPARE(signIn(phone, u"000000"_s).body.trimmed(), QByteArray("null"));
        QCOMPARE(hashCost(phone, u"acme"_s), 8);
        QVERIFY(signIn(phone, pin).json().isObject());
        QCOMPARE(hashCost(phone, u"acme"_s), 12);
        QVERIFY(signIn(phone, pin).json().isObject());
        QCOMPARE(signIn(phone, u"000000"_s).body.trimmed(), QByteArray("null"));

        const QString other = u"31600000422"_s;
        addAccount(other, u"driver"_s, pin);
        QCOMPARE(hashCost(other, u"acme"_s), 12);
        m_server->exec(u"INSERT INTO app_private.settings (name, value) "
                       "VALUES ('password_cost', '4')"_s);
    }

    // A sign-in takes as long for a phone without an account as for one with an account, so
    // that its time does not tell which phones have accounts: both cost a hash at the cost of
    // new passwords. At cost 10 a hash takes tens of milliseconds, a lookup alone less than one,
    // so one without the hash would take a tenth of the time or less. The two are timed in turns,
    // so that the machine's load meanwhile weighs on both alike, and compared by their medians
    // with room for what load leaves uneven.
    void anUnknownAccountTakesAsLongAsAKnownOne()
    {
        m_server->exec(
            u"UPDATE app_private.settings SET value = '10' WHERE name = 'password_cost'"_s);
        const QString known = u"31600000431"_s;
        addAccount(known, u"driver"_s, u"470431"_s);
        const auto timedMs = [this](const QString &phone) -> qint64 {
            QElapsedTimer timer;
            timer.start();
            signIn(phone, u"000000"_s);
            return timer.elapsed();
        };
        std::vector<qint64> knownTimes;
        std::vector<qint64> unknownTimes;
        for (int attempt = 0; attempt < 7; ++attempt) {
            knownTimes.push_back(timedMs(known));
            unknownTimes.push_back(timedMs(u"3169800000%1"_s.arg(attempt)));
        }
        m_server->exec(
            u"UPDATE app_private.settings SET value = '4' WHERE name = 'password_cost'"_s);
        const auto median = [](std::vector<qint64> times) {
            std::sort(times.begin(), times.end());
            return times.at(times.size() / 2);
        };
        const qint64 knownMs = median(knownTimes);
        const qint64 unknownMs = median(unknownTimes);
        qInfo("median sign-in: %lld ms for an account, %lld ms for none", knownMs, unknownMs);
        QVERIFY2(3 * unknownMs >= knownMs,
                 qPrintable(u"%1 ms, %2 ms"_s.arg(unknownMs).arg(knownMs)));
    }

    // Failures are counted per account, phone and company: a good sign-in to the same phone's
    // account in another company (one that company's administrator made) forgets nothing of
    // this account's failures.
    void aGoodSignInElsewhereKeepsTheAccountsFailures()
    {
        const QString twinPin = u"470999"_s;
        m_server->putAccount({signInUserPhone, u"beta"_s, u"driver"_s, twinPin});
        for (int attempt = 1; attempt <= 9; ++attempt)
            QCOMPARE(signIn(signInUserPhone, u"000000"_s).body.trimmed(), QByteArray("null"));
        m_server->as(m_server->backend().anonKey());
        QVERIFY(
            m_server->call(u"app_verify_login"_s, credentials(signInUserPhone, u"beta"_s, twinPin))
                .json()
                .isObject());
        QCOMPARE(signIn(signInUserPhone, u"000000"_s).body.trimmed(), QByteArray("null"));
        QCOMPARE(signIn(signInUserPhone, userPin).body.trimmed(), QByteArray("null"));
        m_server->exec(u"DELETE FROM public.users WHERE phone = ? AND company_id = 'beta'"_s,
                       {signInUserPhone});
    }

    // A good sign-in forgets its account's failures, but never what its address has failed.
    void aGoodSignInKeepsTheFailuresOfItsAddress()
    {
        for (int attempt = 0; attempt < 44; ++attempt)
            signIn(u"3169%1"_s.arg(attempt, 7, 10, QLatin1Char('0')), u"000000"_s);
        for (int attempt = 0; attempt < 5; ++attempt)
            signIn(superPhone, u"000000"_s);
        QVERIFY(signIn(superPhone, superPin).json().isObject());
        signIn(superPhone, u"000000"_s);
        QCOMPARE(signIn(signInUserPhone, userPin).body.trimmed(), QByteArray("null"));
    }

    // A stranger's wrong PINs close the account only to the address they came from: the driver
    // signs in from its own, while the stranger's address stays refused even the right PIN.
    void aStrangersGuessesDoNotLockTheDriverOut()
    {
        const QString stranger = u"127.0.0.2"_s;
        for (int attempt = 1; attempt <= 10; ++attempt)
            QVERIFY(signInFrom(stranger, signInUserPhone, u"acme"_s, u"000000"_s).endsWith("null"));
        QCOMPARE(m_server
                     ->scalar(u"SELECT count(*) FROM app_private.sign_in_failures "
                              "WHERE phone = ? AND client_address = ?"_s,
                              {signInUserPhone, stranger})
                     .toInt(),
                 10);
        QVERIFY(
            !signInFrom(stranger, signInUserPhone, u"acme"_s, userPin).contains("access_token"));
        QVERIFY(signIn(signInUserPhone, userPin).json().isObject());
    }

    void wrongCurrentPasswordsCountTowardsTheThrottle()
    {
        const QString token = signIn(signInUserPhone, userPin).json()[u"access_token"_s].toString();
        m_server->client().setBearer(token);
        const auto change = [this](const QString &current) {
            return m_server->client()
                .post(u"/rest/v1/rpc/app_set_password"_s,
                      jsonBody({{u"p_phone"_s, signInUserPhone},
                                {u"p_company_id"_s, u"acme"_s},
                                {u"p_current"_s, current},
                                {u"p_new_password"_s, u"581234"_s}}))
                .body.trimmed();
        };
        for (int attempt = 1; attempt <= 10; ++attempt)
            QCOMPARE(change(u"000000"_s), QByteArray("false"));
        QCOMPARE(change(userPin), QByteArray("false"));
        QCOMPARE(signIn(signInUserPhone, userPin).body.trimmed(), QByteArray("null"));
    }

    // Fifty failures from one address close it for every phone.
    void oneAddressIsThrottledAcrossPhones()
    {
        for (int attempt = 0; attempt < 50; ++attempt)
            signIn(u"3169%1"_s.arg(attempt, 7, 10, QLatin1Char('0')), u"000000"_s);
        QCOMPARE(
            m_server
                ->scalar(
                    u"SELECT count(DISTINCT client_address) FROM app_private.sign_in_failures"_s)
                .toInt(),
            1);
        QCOMPARE(signIn(signInUserPhone, userPin).body.trimmed(), QByteArray("null"));
        m_server->exec(u"DELETE FROM app_private.sign_in_failures"_s);
        QVERIFY(signIn(signInUserPhone, userPin).json().isObject());
    }

    // A flood of sign-ins costs the other requests about what as many clients of cheap reads
    // would: refused attempts are not hashed, and the hashed failures of an address are few.
    // Unthrottled, each attempt held the server for a whole hash and reads slowed some thirty
    // times; the bound of five leaves room for a busy machine's noise and still catches that.
    void floodOfSignInsLeavesOtherRequestsFast()
    {
        const QString token = signIn(superPhone, superPin).json()[u"access_token"_s].toString();
        // Attackers guess the PINs of accounts that exist, which are hashed until refused.
        const QStringList victims{u"31600000411"_s, u"31600000412"_s, u"31600000413"_s};
        for (const QString &victim : victims)
            addAccount(victim, u"driver"_s, u"470303"_s);
        int attempts = 0;
        const auto signInAttempt = [&](QNetworkRequest request) {
            request.setUrl(QUrl(m_server->backend().rootUrl().toString()
                                + u"/rest/v1/rpc/app_verify_login"_s));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            return std::pair{
                request,
                credentials(victims.at(++attempts % victims.size()), u"acme"_s, u"000000"_s)};
        };
        const auto read = [&](QNetworkRequest request) {
            request.setUrl(QUrl(m_server->backend().rootUrl().toString() + readPath));
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            return std::pair{request, QByteArray()};
        };

        const double alone = medianReadDuring(token, 0, read).medianMicros;
        // The slowdown beside the attackers against beside as many readers. Other work on a
        // machine of two processors can slow one measurement several times over; a server the
        // flood starves is slow in every round, so the best of three rounds is what counts. A
        // round counts only if the sign-ins went on while the reads ran.
        const auto slowdownBeside = [&](int clients) {
            double best = qInf();
            for (int round = 0; round < 3 && best > 5; ++round) {
                const ReadTiming attacked = medianReadDuring(token, clients, signInAttempt);
                const double reading = medianReadDuring(token, clients, read).medianMicros;
                qInfo("median read: %.0f µs alone; beside %d clients sending sign-ins %.0f µs "
                      "(%d sign-ins answered meanwhile), reading %.0f µs",
                      alone, clients, attacked.medianMicros, attacked.attacksAnswered, reading);
                if (attacked.attacksAnswered >= minimumAttacksBesideReads)
                    best = std::min(best, attacked.medianMicros / reading);
            }
            return best;
        };
        const double besideOne = slowdownBeside(1);
        const double besideSix = slowdownBeside(6);
        QVERIFY2(besideOne <= 5, qPrintable(u"%1 times slower"_s.arg(besideOne)));
        QVERIFY2(besideSix <= 5, qPrintable(u"%1 times slower"_s.arg(besideSix)));
        m_server->exec(u"DELETE FROM app_private.sign_in_failures"_s);
    }

    // A sign-in stamps its token with the server's clock, by which the token's expiry is checked
    // too: once the clock has passed the twelve hours of an earlier token, a new sign-in answers
    // one good for twelve hours from then. Last, since the clock stays moved.
    void tokensGoByTheServersClock()
    {
        const QString earlier
            = signIn(signInUserPhone, userPin).json()[u"access_token"_s].toString();
        const std::chrono::hours moved{13};
        m_server->advanceClock(moved);
        m_server->as(earlier);
        QCOMPARE(m_server->client().get(readPath).status, 401);

        const qint64 serverNow
            = QDateTime::currentSecsSinceEpoch() + std::chrono::seconds(moved).count();
        const QJsonObject answer = signIn(signInUserPhone, userPin).json().toObject();
        QVERIFY(qAbs(answer.value(u"expires_at"_s).toInteger() - (serverNow + 12LL * 3600)) < 60);
        m_server->as(answer.value(u"access_token"_s).toString());
        QCOMPARE(m_server->client().get(readPath).status, 200);
    }

private:
    // The median time of a read, each sent when the last is answered, while other clients
    // send their requests (a GET without a body, else a POST) as fast as they are answered.
    struct ReadTiming
    {
        double medianMicros = qInf();
        int attacksAnswered = 0; // while the reads ran
    };
    // Beside a flood of one attacker about 160 sign-ins are answered during the 200 reads.
    static constexpr int minimumAttacksBesideReads = 50;

    ReadTiming medianReadDuring(
        const QString &token, int attackers,
        const std::function<std::pair<QNetworkRequest, QByteArray>(QNetworkRequest)> &attack)
    {
        QNetworkAccessManager network;
        QNetworkRequest base;
        base.setRawHeader("apikey", m_server->backend().anonKey().toUtf8());
        bool flooding = true;
        int answered = 0;
        std::function<void()> send = [&] {
            const auto [request, body] = attack(base);
            QNetworkReply *reply
                = body.isEmpty() ? network.get(request) : network.post(request, body);
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
                reply->deleteLater();
                ++answered;
                if (flooding)
                    send();
            });
        };
        for (int i = 0; i < attackers; ++i)
            send();
        // The first failures of a flood are hashed until the throttle closes, at the latest once
        // the address has failed fifty times; reads are measured from then on.
        if (attackers > 0 && !QTest::qWaitFor([&answered] { return answered >= 50; }))
            return {};
        const int answeredBeforeReads = answered;
        BackendClient reader(m_server->backend().rootUrl(), m_server->backend().anonKey());
        reader.setBearer(token);
        std::vector<qint64> micros;
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer timer;
            timer.start();
            if (reader.get(readPath).status != 200)
                return {};
            micros.push_back(timer.nsecsElapsed() / 1000);
        }
        flooding = false;
        const int answeredBesideReads = answered - answeredBeforeReads;
        if (!QTest::qWaitFor(
                [&network] { return network.findChildren<QNetworkReply *>().isEmpty(); }))
            return {};
        std::sort(micros.begin(), micros.end());
        return {.medianMicros = double(micros.at(micros.size() / 2)),
                .attacksAnswered = answeredBesideReads};
    }
};

QTEST_GUILESS_MAIN(TestServerSignIn)
#include "tst_server_sign_in.moc"
