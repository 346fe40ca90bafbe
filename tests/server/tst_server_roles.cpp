// Role texts as the server reads them: the one table of role texts that the program's rule is
// tested against goes through the server's canonical_role and rank too, and an account whose role
// only resembles an administrative one gains no administrator's rights by signing in.

#include "role_texts.h"
#include "server_fixture.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestServerRoles : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_server;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_server = ServerFixture::start({u"server_roles"_s, {}, {}}, &why);
        QVERIFY2(m_server, qPrintable(why));
    }

    void cleanupTestCase() { m_server.reset(); }

    void canonicalAndRank_data() { addRoleTextRows(); }
    void canonicalAndRank()
    {
        QFETCH(QString, text);
        QFETCH(QString, role);
        QFETCH(int, rank);
        QCOMPARE(m_server->scalar(u"SELECT app_private.canonical_role(?)"_s, {text}).toString(),
                 role);
        QCOMPARE(
            m_server
                ->scalar(u"SELECT app_private.roles_rank(ARRAY[app_private.canonical_role(?)])"_s,
                         {text})
                .toInt(),
            rank);
    }

    // Signed in, such an account holds the role it wrote and nothing more: it may neither take
    // the whole platform nor add an account to its company, as an administrator may.
    void lookAlikesOfAdministrativeRolesGrantNothing_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("role");
        QTest::newRow("supervisor") << u"31600000801"_s << u"Supervisor"_s << u"supervisor"_s;
        QTest::newRow("superman") << u"31600000802"_s << u"Superman"_s << u"superman"_s;
        QTest::newRow("co-owner assistant")
            << u"31600000803"_s << u"co-owner assistant"_s << u"co-owner_assistant"_s;
        QTest::newRow("platform owner")
            << u"31600000804"_s << u"Platform Owner"_s << u"platform_owner"_s;
    }
    void lookAlikesOfAdministrativeRolesGrantNothing()
    {
        QFETCH(QString, phone);
        QFETCH(QString, text);
        QFETCH(QString, role);
        const QString token = m_server->backend().signInNewUser(phone, u"acme"_s, text);
        QVERIFY(!token.isEmpty());
        QCOMPARE(claimsOf(token).value(u"roles"_s).toArray(), QJsonArray{role});

        m_server->as(token);
        QCOMPARE(m_server->call(u"app_refresh_token"_s, R"({"p_platform_mode":true})").status, 403);
        const QByteArray account = jsonBody({{u"phone"_s, u"31600000899"_s},
                                             {u"company_id"_s, u"acme"_s},
                                             {u"role"_s, u"driver"_s},
                                             {u"password"_s, u"first-pin"_s}});
        QCOMPARE(m_server->client().post(u"/rest/v1/users"_s, account).status, 403);
        QCOMPARE(
            m_server
                ->scalar(u"SELECT count(*) FROM public.users WHERE phone = ?"_s, {u"31600000899"_s})
                .toInt(),
            0);
    }

    // A super-administrator testing a client organisation as one of its roles gets that role's
    // rights in that organisation alone: not the platform's, not its home company's. A renewal
    // keeps the test; turning back to its own companies ends it. Nobody else may test.
    void aClientTestHasTheTestRolesRightsAlone()
    {
        const QString clientDriver = u"31600000911"_s;
        const QString homeDriver = u"31600000912"_s;
        QVERIFY(
            !m_server->backend().signInNewUser(clientDriver, u"velmar"_s, u"driver"_s).isEmpty());
        QVERIFY(
            !m_server->backend().signInNewUser(homeDriver, u"brenmoor"_s, u"driver"_s).isEmpty());
        const QString owner
            = m_server->backend().signInNewUser(u"31600000910"_s, u"brenmoor"_s, u"superadmin"_s);
        m_server->as(owner);
        const BackendReply entered = m_server->call(
            u"app_refresh_token"_s, R"({"p_company_id":" Velmar ","p_role":"Group Admin"})");
        QCOMPARE(entered.status, 200);
        const QString token = entered.json().toObject().value(u"access_token"_s).toString();
        const QJsonObject claims = claimsOf(token);
        QCOMPARE(claims.value(u"roles"_s).toArray(), QJsonArray{u"group_admin"_s});
        QCOMPARE(claims.value(u"companies"_s).toArray(), QJsonArray{u"velmar"_s});
        QCOMPARE(claims.value(u"platform"_s).toBool(), false);

        BackendClient &tester = m_server->as(token);
        const BackendReply users = tester.get(u"/rest/v1/users?select=phone,company_id"_s);
        QCOMPARE(users.status, 200);
        QStringList companies;
        for (const QJsonValue &row : users.json().toArray())
            companies.append(row.toObject().value(u"company_id"_s).toString());
        companies.removeDuplicates();
        QCOMPARE(companies, QStringList{u"velmar"_s});
        // As the client's administrator: its accounts change, the home company's do not.
        const BackendClient::Headers representation{{"Prefer", "return=representation"}};
        const QByteArray planner = jsonBody({{u"role"_s, u"planner"_s}});
        const BackendReply client = tester.send(
            "PATCH", u"/rest/v1/users?phone=eq.%1&company_id=eq.velmar"_s.arg(clientDriver),
            planner, representation);
        QCOMPARE(client.status, 200);
        QCOMPARE(client.json().toArray().size(), 1);
        const BackendReply home = tester.send(
            "PATCH", u"/rest/v1/users?phone=eq.%1&company_id=eq.brenmoor"_s.arg(homeDriver),
            planner, representation);
        QCOMPARE(home.json().toArray().size(), 0);
        QCOMPARE(m_server->scalar(u"SELECT role FROM public.users WHERE phone = ?"_s, {homeDriver})
                     .toString(),
                 u"driver"_s);

        // The test role reads the client's live board alone; the super-administrator itself,
        // outside platform mode, reads every company's.
        m_server->exec(u"INSERT INTO public.live_status (driver_phone, company_id) VALUES "
                       "(?, 'velmar'), (?, 'brenmoor')"_s,
                       {clientDriver, homeDriver});
        const auto liveCompanies = [this] {
            QStringList seen;
            const BackendReply rows
                = m_server->client().get(u"/rest/v1/live_status?select=company_id"_s);
            for (const QJsonValue &row : rows.json().toArray())
                seen.append(row.toObject().value(u"company_id"_s).toString());
            seen.removeDuplicates();
            seen.sort();
            return seen;
        };
        QCOMPARE(liveCompanies(), QStringList{u"velmar"_s});

        // A renewal keeps the test; turning back to the own companies ends it.
        const BackendReply renewed = m_server->call(u"app_refresh_token"_s, "{}");
        QCOMPARE(renewed.status, 200);
        QCOMPARE(claimsOf(renewed.json().toObject().value(u"access_token"_s).toString())
                     .value(u"companies"_s)
                     .toArray(),
                 QJsonArray{u"velmar"_s});
        const BackendReply back
            = m_server->call(u"app_refresh_token"_s, R"({"p_platform_mode":false})");
        QCOMPARE(back.status, 200);
        QCOMPARE(claimsOf(back.json().toObject().value(u"access_token"_s).toString())
                     .value(u"roles"_s)
                     .toArray(),
                 QJsonArray{u"superadmin"_s});
        m_server->as(back.json().toObject().value(u"access_token"_s).toString());
        QCOMPARE(liveCompanies(), (QStringList{u"brenmoor"_s, u"velmar"_s}));

        // Not as the super-administrator, and not by anyone else.
        m_server->as(owner);
        QCOMPARE(
            m_server
                ->call(u"app_refresh_token"_s, R"({"p_company_id":"velmar","p_role":"superadmin"})")
                .status,
            400);
        m_server->as(
            m_server->backend().signInNewUser(u"31600000913"_s, u"brenmoor"_s, u"group_admin"_s));
        QCOMPARE(
            m_server
                ->call(u"app_refresh_token"_s, R"({"p_company_id":"velmar","p_role":"planner"})")
                .status,
            403);
    }
};

QTEST_GUILESS_MAIN(TestServerRoles)
#include "tst_server_roles.moc"
