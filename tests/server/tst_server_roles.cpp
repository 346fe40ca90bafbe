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
};

QTEST_GUILESS_MAIN(TestServerRoles)
#include "tst_server_roles.moc"
