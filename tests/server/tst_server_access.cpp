// Who may do what on the local backend: keys and tokens, the role and claims a request runs
// with, the hidden password column, the procedures, the storage bucket, the body limit, and
// injection attempts that must be refused and change nothing. Requests run as a signed-in
// user of company "acme" unless a test says otherwise.

#include "server_fixture.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Objects the tests add before the server starts: a procedure that shows what a request
// runs as, a table guarded by a row policy on the token's claims, and a canary table.
const QStringList setupStatements{
    u"CREATE FUNCTION public.test_whoami() RETURNS jsonb LANGUAGE sql STABLE AS $$ "
    u"SELECT jsonb_build_object('role', current_user, "
    u"'claims', current_setting('request.jwt.claims', true)::jsonb) "
    u"$$"_s,
    u"GRANT EXECUTE ON FUNCTION public.test_whoami() TO anon, authenticated, service_role"_s,
    u"CREATE TABLE public.test_notes (id serial PRIMARY KEY, owner text, body text)"_s,
    u"ALTER TABLE public.test_notes ENABLE ROW LEVEL SECURITY"_s,
    u"CREATE POLICY own_notes ON public.test_notes FOR SELECT TO authenticated "
    u"USING (owner = current_setting('request.jwt.claims', true)::jsonb ->> 'phone')"_s,
    u"GRANT SELECT ON public.test_notes TO anon, authenticated, service_role"_s,
    u"INSERT INTO public.test_notes (owner, body) VALUES ('111', 'a'), ('222', 'b')"_s,
    u"CREATE TABLE public.test_canary (id integer)"_s,
    u"INSERT INTO public.test_canary VALUES (1), (2), (3)"_s,
    u"GRANT SELECT ON public.test_canary TO anon, authenticated, service_role"_s,
};

// Passed to the server as --max-body-bytes and used again by bodiesBeyondTheLimitAreRefused to
// size its body, so both follow a change here. The photo of about 3000 bytes in storageRoundTrip
// must stay below it.
constexpr qint64 bodyLimit = 65536;
// Written in the stored form, digits only: verifyLogin types the same number as "+31 600-000 001"
// and expects this one back.
const QString userPhone = u"31600000001"_s;
const QString adminPhone = u"31600000002"_s;

// Builds the request by hand, so that the path reaches the server byte for byte as written and
// Content-Length may differ from the body. An empty apiKey or bearer leaves its header out
// altogether. Nothing is escaped, so the caller passes a path that is already encoded.
QByteArray rawRequest(const QByteArray &method, const QByteArray &path, const QString &apiKey,
                      const QString &bearer, const QByteArray &body, qint64 declaredLength = -1)
{
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!apiKey.isEmpty())
        request += "apikey: " + apiKey.toUtf8() + "\r\n";
    if (!bearer.isEmpty())
        request += "Authorization: Bearer " + bearer.toUtf8() + "\r\n";
    // A negative declaredLength, the default, means the real size of the body. Any other value is
    // sent as it is, which lets a test announce more than it delivers.
    request += "Connection: close\r\nContent-Length: "
        + QByteArray::number(declaredLength < 0 ? body.size() : declaredLength) + "\r\n\r\n" + body;
    return request;
}

} // namespace

// All tests share one server and one database, and Qt Test runs the slots in the order they are
// declared, so changes carry over. verifyLogin needs the password 4719 and must come before
// setPassword, which changes it to 5821. storagePathsAreRefused accepts files that
// storageRoundTrip left behind. A new test has to fit into this order or use data of its own.
class TestServerAccess : public QObject
{
    Q_OBJECT

private:
    // Owns the fixture from initTestCase to cleanupTestCase; the tests and the _data functions use
    // it without checking, which holds because Qt Test runs none of them when initTestCase fails.
    std::unique_ptr<ServerFixture> m_server;
    // The account of userPhone and its company's administrator, signed in.
    QString m_userToken;
    // Stays the same for the whole run, while the user's token is replaced by setPassword.
    QString m_adminToken;

    // Reads the column by SQL through the fixture, because requests may not select it. The lookup
    // is by phone alone and so counts on a single account with userPhone.
    QString storedHash()
    {
        return m_server
            ->scalar(u"SELECT password FROM public.users WHERE phone = '%1'"_s.arg(userPhone))
            .toString();
    }

    // What nothing may change: the canary, the event log and the accounts.
    QString snapshot()
    {
        // Joins two row counts and the accounts into one text, "3/<log rows>/<phone and hash,
        // ...>", so that a single comparison covers them all. ORDER BY keeps the text stable
        // between calls. In SQL a NULL part makes the whole result NULL, which is what would
        // happen with no users at all.
        return m_server
            ->scalar(u"SELECT (SELECT count(*) FROM public.test_canary) || '/' "
                     u"|| (SELECT count(*) FROM public.logs) || '/' "
                     u"|| (SELECT string_agg(phone || password, ',' ORDER BY phone) "
                     u"FROM public.users)"_s)
            .toString();
    }

private Q_SLOTS:
    // Runs once before all tests and leaves both tokens set. The steps build on each other: the
    // administrator creates the account, the account replaces its one-time password, and only then
    // is the lasting session opened.
    void initTestCase()
    {
        QString why;
        // The bucket is public here, as the hosted service's may be set.
        m_server = ServerFixture::start(
            {u"server_access"_s,
             setupStatements,
             {u"--max-body-bytes"_s, QString::number(bodyLimit), u"--public-read"_s}},
            &why);
        // Stops before the pointer is first used and prints the reason that start() stored in why.
        QVERIFY2(m_server, qPrintable(why));
        // The company's administrator adds the account with a one-time password, with which
        // the account signs in once and chooses its own, then signs in with that.
        m_adminToken = m_server->backend().signInNewUser(adminPhone, u"acme"_s, u"group_admin"_s);
        // The next request creates an account, so it has to carry the administrator's token;
        // init() has not run yet at this point.
        m_server->client().setBearer(m_adminToken);
        // The two roles travel as one comma-separated text, and verifyLogin expects exactly
        // "driver,planner" back.
        QCOMPARE(m_server->client()
                     .post(u"/rest/v1/users"_s,
                           jsonBody({{u"phone"_s, userPhone},
                                     {u"company_id"_s, u"acme"_s},
                                     {u"role"_s, u"driver,planner"_s},
                                     {u"password"_s, u"once-4719"_s}}))
                     .status,
                 201);
        // signIn gives an empty string when the login is refused, hence the check below. This
        // session serves only to call app_set_password.
        const QString oneTimeSession
            = m_server->backend().signIn(userPhone, u"acme"_s, u"once-4719"_s);
        QVERIFY(!oneTimeSession.isEmpty());
        m_server->client().setBearer(oneTimeSession);
        const BackendReply changed = m_server->call(u"app_set_password"_s,
                                                    jsonBody({{u"p_phone"_s, userPhone},
                                                              {u"p_company_id"_s, u"acme"_s},
                                                              {u"p_current"_s, u"once-4719"_s},
                                                              {u"p_new_password"_s, u"4719"_s}}));
        // The body decides, not the status: a refused change also answers 200, but with "false",
        // as setPassword shows.
        QCOMPARE(changed.body.trimmed(), QByteArray("true"));
        // A new sign-in is needed because changing the password ends the session that was opened
        // with the old one.
        m_userToken = m_server->backend().signIn(userPhone, u"acme"_s, u"4719"_s);
        QVERIFY(!m_userToken.isEmpty());
    }

    // Runs before every test and every data row, so a test may change the key or the bearer
    // without restoring them. It reads m_userToken afresh each time and thus picks up the token
    // that setPassword renews.
    void init()
    {
        m_server->client().setApiKey(m_server->backend().anonKey());
        m_server->client().setBearer(m_userToken);
    }

    // Destroys the fixture as the last step of the run instead of leaving that to the destructor
    // of the test object.
    void cleanupTestCase() { m_server.reset(); }

    // Called once before the rows run, so all tokens are made here up front. Rows that expect 200
    // leave the code empty, since the test compares it only for 401.
    void keysAndTokens_data()
    {
        QTest::addColumn<QString>("apiKey");
        QTest::addColumn<QString>("bearer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");

        const QString anon = m_server->backend().anonKey();
        // The phone is just a claim in the token; no account 111 is created for it.
        const QString user
            = m_server->backend().mintToken(u"authenticated"_s, {{u"phone"_s, u"111"_s}});
        const QString service = m_server->backend().mintToken(u"service_role"_s);
        // The last argument is the lifetime in seconds, so -60 gives a token that ran out a minute
        // before it was made.
        const QString expired = m_server->backend().mintToken(u"authenticated"_s, {}, -60);
        // Minted in the same way as the valid tokens, so the role is the only thing that can get
        // it refused.
        const QString superuser = m_server->backend().mintToken(u"postgres"_s);
        // A signed token has three parts joined by dots: header, payload and signature, here at
        // positions 0, 1 and 2.
        const QStringList parts = user.split(u'.');
        // Keeps the user's header and signature but claims another role in the payload, so the
        // signature no longer belongs to the content.
        const QString forgedPayload = parts.at(0) + u'.'
            + QString::fromLatin1(base64Url("{\"role\":\"service_role\"}")) + u'.' + parts.at(2);
        // Declares that there is no signature and leaves the third part empty; the closing dot is
        // still needed to give the token three parts.
        const QString unsigned_
            = QString::fromLatin1(base64Url("{\"alg\":\"none\",\"typ\":\"JWT\"}")) + u'.'
            + parts.at(1) + u'.';
        QString alteredSignature = user;
        alteredSignature.back() = alteredSignature.back() == u'A' ? u'B' : u'A';

        // No key and a wrong key both give 401 but differ in code: PGRST302 when nothing was sent,
        // PGRST301 when the value is not accepted.
        QTest::newRow("no key") << QString() << QString() << 401 << u"PGRST302"_s;
        QTest::newRow("unknown key") << u"not-a-key"_s << QString() << 401 << u"PGRST301"_s;
        // The apikey header takes the anonymous key and a service_role token, see the rows below,
        // but a token for authenticated works only as bearer.
        QTest::newRow("a user's token is no key") << user << QString() << 401 << u"PGRST301"_s;
        QTest::newRow("anonymous key alone") << anon << QString() << 200 << QString();
        QTest::newRow("anonymous key as token") << anon << anon << 200 << QString();
        QTest::newRow("signed-in user") << anon << user << 200 << QString();
        QTest::newRow("service role") << anon << service << 200 << QString();
        QTest::newRow("service key as key") << service << QString() << 200 << QString();
        // Expiry has a code of its own, PGRST303, so a client can tell a session that ran out from
        // a token that was never valid.
        QTest::newRow("expired token") << anon << expired << 401 << u"PGRST303"_s;
        QTest::newRow("role unknown to the service") << anon << superuser << 401 << u"PGRST301"_s;
        QTest::newRow("forged payload") << anon << forgedPayload << 401 << u"PGRST301"_s;
        QTest::newRow("unsigned token") << anon << unsigned_ << 401 << u"PGRST301"_s;
        QTest::newRow("altered signature") << anon << alteredSignature << 401 << u"PGRST301"_s;
        QTest::newRow("not a token") << anon << u"garbage"_s << 401 << u"PGRST301"_s;
    }

    // Replaces the key and the bearer that init() set, including by empty values. The canary suits
    // every role here: it has no row policy and all three roles may select from it, so each
    // accepted request sees its 3 rows.
    void keysAndTokens()
    {
        QFETCH(QString, apiKey);
        QFETCH(QString, bearer);
        QFETCH(int, status);
        QFETCH(QString, code);
        m_server->client().setApiKey(apiKey);
        m_server->client().setBearer(bearer);
        const BackendReply reply = m_server->client().get(u"/rest/v1/test_canary?select=id"_s);
        QCOMPARE(reply.status, status);
        if (status == 401)
            QCOMPARE(reply.json()[u"code"_s].toString(), code);
        else
            QCOMPARE(reply.json().toArray().size(), 3);
    }

    // By the server's clock: a token of an hour holds fifty minutes later and no longer after
    // the hour (the margins leave room for the time the test itself takes).
    void aTokenStopsWorkingWhenItExpires()
    {
        // The token lasts 3600 seconds. The clock moves 50 minutes and then 15 more, 65 in all,
        // which is five minutes past the end. Nothing in this class turns the clock back
        // afterwards.
        m_server->as(m_server->backend().mintToken(u"authenticated"_s, {}, 3600));
        QCOMPARE(m_server->client().get(u"/rest/v1/test_canary?select=id"_s).status, 200);
        m_server->advanceClock(std::chrono::minutes(50));
        QCOMPARE(m_server->client().get(u"/rest/v1/test_canary?select=id"_s).status, 200);
        m_server->advanceClock(std::chrono::minutes(15));
        const BackendReply expired = m_server->client().get(u"/rest/v1/test_canary?select=id"_s);
        QCOMPARE(expired.status, 401);
        QCOMPARE(expired.json()[u"code"_s].toString(), u"PGRST303"_s);
    }

    void authorizationMustBeBearer()
    {
        // The key from init() is valid and would be enough without any Authorization header, as
        // the row "anonymous key alone" shows. A header with another scheme must be refused, not
        // ignored.
        const BackendReply reply = m_server->client().get(
            u"/rest/v1/test_canary"_s, {{"Authorization", "Basic dXNlcjpwYXNz"}});
        QCOMPARE(reply.status, 401);
    }

    // The phone stays empty for tokens without that claim, because reading an absent JSON key as a
    // string gives an empty one.
    void requestRunsAsItsRoleWithItsClaims_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("phone");
        QTest::newRow("anonymous") << m_server->backend().anonKey() << u"anon"_s << QString();
        QTest::newRow("signed in")
            << m_server->backend().mintToken(u"authenticated"_s, {{u"phone"_s, u"111"_s}})
            << u"authenticated"_s << u"111"_s;
        QTest::newRow("service") << m_server->backend().mintToken(u"service_role"_s)
                                 << u"service_role"_s << QString();
    }

    // test_whoami reports the role twice: current_user is the database role the statement really
    // runs as, and the claim is what the token said. Both must agree, since privileges follow the
    // first and row policies can read the second.
    void requestRunsAsItsRoleWithItsClaims()
    {
        QFETCH(QString, token);
        QFETCH(QString, role);
        QFETCH(QString, phone);
        m_server->client().setBearer(token);
        const BackendReply reply = m_server->call(u"test_whoami"_s, {});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json()[u"role"_s].toString(), role);
        QCOMPARE(reply.json()[u"claims"_s][u"role"_s].toString(), role);
        QCOMPARE(reply.json()[u"claims"_s][u"phone"_s].toString(), phone);
    }

    // The table holds note "a" of owner 111 and note "b" of owner 222. The policy compares the
    // owner with the phone claim, so each signed-in row expects one note.
    void rowPoliciesDecideOnTheClaims_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("bodies");
        QTest::newRow("owner 111")
            << m_server->backend().mintToken(u"authenticated"_s, {{u"phone"_s, u"111"_s}})
            << QStringList{u"a"_s};
        QTest::newRow("owner 222")
            << m_server->backend().mintToken(u"authenticated"_s, {{u"phone"_s, u"222"_s}})
            << QStringList{u"b"_s};
        // The anonymous role may select from the table, but the only policy is for authenticated.
        // PostgreSQL then hides all rows without raising an error, so the answer is 200 with an
        // empty list.
        QTest::newRow("anonymous, no policy") << m_server->backend().anonKey() << QStringList{};
        QTest::newRow("service role passes policies")
            << m_server->backend().mintToken(u"service_role"_s) << QStringList{u"a"_s, u"b"_s};
    }

    // The request sorts by body, which makes the rows comparable with the expected list position
    // by position.
    void rowPoliciesDecideOnTheClaims()
    {
        QFETCH(QString, token);
        QFETCH(QStringList, bodies);
        m_server->client().setBearer(token);
        const BackendReply reply
            = m_server->client().get(u"/rest/v1/test_notes?select=body&order=body"_s);
        QCOMPARE(reply.status, 200);
        QStringList read;
        for (const QJsonValue &row : reply.json().toArray())
            read.append(row[u"body"_s].toString());
        QCOMPARE(read, bodies);
    }

    // Tries each way to the column in turn: reading it, filtering on it and writing it. The hash
    // taken at the start is compared again at the end, so a write that was refused yet took effect
    // would show.
    void passwordIsHashedAndHidden()
    {
        const QString hash = storedHash();
        // A bcrypt hash starts with "$2" and is 60 characters long; a password stored as plain
        // text fails both conditions.
        QVERIFY2(hash.startsWith(u"$2"_s) && hash.size() == 60, qPrintable(hash));

        // A star leaves the column out and succeeds, whereas naming the column is refused with 403
        // below.
        const BackendReply everything = m_server->client().get(u"/rest/v1/users?select=*"_s);
        QCOMPARE(everything.status, 200);
        // Without this check an empty answer would pass the loop without testing anything.
        QVERIFY(!everything.json().toArray().isEmpty());
        for (const QJsonValue &row : everything.json().toArray())
            QVERIFY(!row.toObject().contains(u"password"_s));

        QCOMPARE(m_server->client().get(u"/rest/v1/users?select=password"_s).status, 403);
        // A filter must be refused as well: whether a row comes back would tell if the guessed
        // value was right.
        QCOMPARE(m_server->client().get(u"/rest/v1/users?select=phone&password=eq.4719"_s).status,
                 403);
        m_server->client().setBearer(m_server->backend().mintToken(u"service_role"_s));
        QCOMPARE(m_server->client().get(u"/rest/v1/users?select=password"_s).status, 403);

        // Not even the company's administrator, who may change the account's roles.
        m_server->client().setBearer(m_adminToken);
        const QString byPhone = u"/rest/v1/users?phone=eq."_s + userPhone;
        QCOMPARE(m_server->client().send("PATCH", byPhone, "{\"password\":\"0000\"}").status, 403);
        // An insert that merges duplicates is the second way to change an existing row, so it
        // needs the same refusal as PATCH.
        QCOMPARE(m_server->client()
                     .post(u"/rest/v1/users"_s,
                           jsonBody({{u"phone"_s, userPhone},
                                     {u"company_id"_s, u"acme"_s},
                                     {u"password"_s, u"0000"_s}}),
                           {{"Prefer", "resolution=merge-duplicates"}})
                     .status,
                 403);
        QCOMPARE(storedHash(), hash);
    }

    // A role may add entries to audit_log without being able to read them. The rows are counted by
    // SQL, because a request could not do it.
    void insertOnlyTablesStayUnreadable()
    {
        const QByteArray entry = jsonBody({{u"action"_s, u"opened"_s},
                                           {u"target_table"_s, u"vehicle_maintenance"_s},
                                           {u"actor_phone"_s, userPhone},
                                           {u"company_id"_s, u"acme"_s}});
        // Only the difference counts, as the table may already hold entries.
        const qint64 before
            = m_server->scalar(u"SELECT count(*) FROM public.audit_log"_s).toLongLong();
        QCOMPARE(m_server->client().get(u"/rest/v1/audit_log"_s).status, 403);
        // Asking for the new row back requires the right to read it. The whole request then fails,
        // and the count below shows that the entry was not kept either.
        QCOMPARE(m_server->client()
                     .post(u"/rest/v1/audit_log"_s, entry, {{"Prefer", "return=representation"}})
                     .status,
                 403);
        QCOMPARE(m_server->scalar(u"SELECT count(*) FROM public.audit_log"_s).toLongLong(), before);
        // The same entry without the Prefer header asks for nothing back and is accepted.
        QCOMPARE(m_server->client().post(u"/rest/v1/audit_log"_s, entry).status, 201);
        QCOMPARE(m_server->scalar(u"SELECT count(*) FROM public.audit_log"_s).toLongLong(),
                 before + 1);
    }

    // The rows depend on the password 4719 from initTestCase, and they compare only with the
    // account of userPhone.
    void verifyLogin_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("credential");
        QTest::addColumn<bool>("matches");
        const QString phone = userPhone;
        QTest::newRow("match") << phone << u"acme"_s << u"4719"_s << true;
        // Both values are brought to the stored form before the lookup: "+31 600-000 001" becomes
        // 31600000001 and " ACME " becomes acme.
        QTest::newRow("phone and company as typed")
            << u"+31 600-000 001"_s << u" ACME "_s << u"4719"_s << true;
        QTest::newRow("wrong credential") << phone << u"acme"_s << u"4718"_s << false;
        QTest::newRow("empty credential") << phone << u"acme"_s << QString() << false;
        QTest::newRow("other company") << phone << u"beta"_s << u"4719"_s << false;
        QTest::newRow("unknown phone") << u"31699999999"_s << u"acme"_s << u"4719"_s << false;
        QTest::newRow("the stored hash is no credential")
            << phone << u"acme"_s << u"$2a$08$abc"_s << false;
    }

    // Runs with the anonymous key as bearer, because a caller who still has to sign in has no
    // token.
    void verifyLogin()
    {
        QFETCH(QString, phone);
        QFETCH(QString, company);
        QFETCH(QString, credential);
        QFETCH(bool, matches);
        const QJsonObject arguments{
            {u"p_phone"_s, phone}, {u"p_company_id"_s, company}, {u"p_credential"_s, credential}};
        m_server->client().setBearer(m_server->backend().anonKey());
        const BackendReply reply = m_server->call(u"app_verify_login"_s, jsonBody(arguments));
        QCOMPARE(reply.status, 200);
        // Every failed login gives the same answer, 200 with null, so the caller cannot tell an
        // unknown phone from a wrong password.
        if (!matches) {
            QCOMPARE(reply.body.trimmed(), QByteArray("null"));
            return;
        }
        const QJsonObject user = reply.json().toObject();
        // Compared with the stored values, not with the row's input, because the row with the
        // phone as typed must return them too.
        QCOMPARE(user.value(u"phone"_s).toString(), userPhone);
        QCOMPARE(user.value(u"company_id"_s).toString(), u"acme"_s);
        QCOMPARE(user.value(u"role"_s).toString(), u"driver,planner"_s);
        QVERIFY(user.contains(u"display_name"_s) && user.contains(u"linked_groups"_s));
        QVERIFY(!user.contains(u"password"_s));
        // Two dots mean three parts, the form of a signed token; the login thus hands out the
        // session as well as the account.
        QCOMPARE(user.value(u"access_token"_s).toString().count(u'.'), 2);
    }

    // Goes from refused to accepted changes and compares the stored hash after each step. It
    // leaves the account with the password 5821, so later tests cannot sign in with 4719.
    void setPassword()
    {
        // Sends the change with whatever bearer is set at that moment, so each case sets its token
        // first.
        const auto change = [this](const QString &current, const QString &next) {
            const QJsonObject arguments{{u"p_phone"_s, userPhone},
                                        {u"p_company_id"_s, u"acme"_s},
                                        {u"p_current"_s, current},
                                        {u"p_new_password"_s, next}};
            return m_server->call(u"app_set_password"_s, jsonBody(arguments));
        };
        const QString before = storedHash();
        // Only the account itself, signed in.
        m_server->client().setBearer(m_server->backend().anonKey());
        // Both callers give the right current password and still fail: 401 for one who is not
        // signed in, 403 for one who is signed in as somebody else.
        QCOMPARE(change(u"4719"_s, u"5821"_s).status, 401);
        m_server->client().setBearer(m_adminToken);
        QCOMPARE(change(u"4719"_s, u"5821"_s).status, 403);
        QCOMPARE(storedHash(), before);
        m_server->client().setBearer(m_userToken);

        // A wrong current password is an ordinary result, 200 with "false", and not an error
        // status.
        const BackendReply refused = change(u"wrong"_s, u"5821"_s);
        QCOMPARE(refused.status, 200);
        QCOMPARE(refused.body.trimmed(), QByteArray("false"));
        QCOMPARE(storedHash(), before);

        // With its spaces the new password has four characters, as many as the accepted 5821, but
        // without them only two. The refusal shows that the spaces do not count.
        const BackendReply tooShort = change(u"4719"_s, u" 58 "_s);
        QCOMPARE(tooShort.status, 400);
        QCOMPARE(storedHash(), before);

        const BackendReply accepted = change(u"4719"_s, u"5821"_s);
        QCOMPARE(accepted.status, 200);
        QCOMPARE(accepted.body.trimmed(), QByteArray("true"));
        const QString after = storedHash();
        QVERIFY(after != before && after.startsWith(u"$2"_s));
        // The session of the old password is over.
        QCOMPARE(m_server->client().get(u"/rest/v1/users?select=phone"_s).status, 401);
        QVERIFY(m_server->backend().signIn(userPhone, u"acme"_s, u"4719"_s).isEmpty());
        // The member has to be replaced, because init() gives it to every test that follows.
        m_userToken = m_server->backend().signIn(userPhone, u"acme"_s, u"5821"_s);
        QVERIFY(!m_userToken.isEmpty());
        m_server->client().setBearer(m_userToken);

        // The two-argument form, which needs no proof of identity, does not exist.
        const BackendReply withoutProof = m_server->call(
            u"app_set_password"_s,
            jsonBody({{u"p_phone"_s, userPhone}, {u"p_new_password"_s, u"9999"_s}}));
        // Procedures are found by name together with their argument names, so a call with two of
        // the four arguments gets the same answer as one for an unknown procedure.
        QCOMPARE(withoutProof.status, 404);
        QCOMPARE(withoutProof.json()[u"code"_s].toString(), u"PGRST202"_s);
        QVERIFY(withoutProof.json()[u"message"_s].toString().startsWith(
            u"Could not find the function"_s));
        QCOMPARE(storedHash(), after);
    }

    // Covers a name that does not exist at all; setPassword checks the same code and message for a
    // known name with too few arguments.
    void missingProcedure()
    {
        const BackendReply reply = m_server->call(u"no_such_procedure"_s, "{\"p_x\":1}");
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.json()[u"code"_s].toString(), u"PGRST202"_s);
        QVERIFY(reply.json()[u"message"_s].toString().startsWith(u"Could not find the function"_s));
    }

    // Asks to purge everything older than 1 hour and expects the procedure to use 24 instead. The
    // rows are 30 and 20 hours old, one on each side of that limit, and their "purge" names keep
    // them apart from other data.
    void purgeKeepsAtLeastADay()
    {
        // Of the three events only OLD may go. RECENT would be lost if the requested hour were
        // taken literally, and CMR_DOCUMENT is kept in spite of its age.
        m_server->exec(u"INSERT INTO public.logs (company_id, event_type, created_at) VALUES "
                       u"('purge', 'OLD', now() - interval '30 hours'), "
                       u"('purge', 'RECENT', now() - interval '20 hours'), "
                       u"('purge', 'CMR_DOCUMENT', now() - interval '30 hours')"_s);
        // Both stops are equally old, so only the status can decide: the finished one goes and the
        // pending one stays.
        m_server->exec(u"INSERT INTO public.planned_stops (company_id, status, created_at) VALUES "
                       u"('purge', 'done', now() - interval '30 hours'), "
                       u"('purge', 'pending', now() - interval '30 hours')"_s);
        m_server->exec(u"INSERT INTO public.live_status (driver_phone, received_at) VALUES "
                       u"('purge-old', now() - interval '30 hours'), ('purge-new', now())"_s);
        // Far older than the limit, yet it must survive: the purge leaves terminals alone.
        m_server->exec(u"INSERT INTO public.terminals (gate_id, created_at) VALUES "
                       u"('purge_entry', now() - interval '90 days')"_s);

        m_server->client().setBearer(m_server->backend().platformToken());
        const BackendReply reply
            = m_server->call(u"app_purge_operational_older_than"_s, "{\"p_hours\":1}");
        QCOMPARE(reply.status, 200);
        // The answer names the limit that was really applied, not the one asked for.
        QCOMPARE(reply.json()[u"hours"_s].toInt(), 24);
        QCOMPARE(reply.json()[u"logs"_s].toInt(), 1);

        // Joins the surviving rows into one text; the order is fixed so that the comparison does
        // not depend on how the rows are stored.
        QCOMPARE(
            m_server
                ->scalar(u"SELECT string_agg(event_type, ',' ORDER BY event_type) FROM public.logs "
                         "WHERE company_id = 'purge'"_s)
                .toString(),
            u"CMR_DOCUMENT,RECENT"_s);
        QCOMPARE(m_server
                     ->scalar(u"SELECT string_agg(status, ',') FROM public.planned_stops "
                              "WHERE company_id = 'purge'"_s)
                     .toString(),
                 u"pending"_s);
        QCOMPARE(m_server
                     ->scalar(u"SELECT string_agg(driver_phone, ',') FROM public.live_status "
                              "WHERE driver_phone LIKE 'purge%'"_s)
                     .toString(),
                 u"purge-new"_s);
        QCOMPARE(
            m_server
                ->scalar(u"SELECT count(*) FROM public.terminals WHERE gate_id = 'purge_entry'"_s)
                .toInt(),
            1);
    }

    // Follows one object through upload, public read, refused overwrite and replacement, then
    // tries writes that lack the right. Its file stays in the storage folder, where
    // storagePathsAreRefused allows for it.
    void storageRoundTrip()
    {
        // The path is the bucket, then the company's folder, then the rest. The company has to be
        // the one in the user's token, as the refused uploads below show.
        const QString object = u"report-photos/acme/111/1700000000000_IMG.PNG"_s;
        // Starts with the eight bytes of the PNG signature, which include a non-ASCII byte and
        // line ends, so that any treatment of the body as text would show when it is read back.
        const QByteArray photo = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x7f');
        const BackendClient::Headers png{{"Content-Type", "image/png"}, {"x-upsert", "true"}};
        const BackendReply stored
            = m_server->client().post(u"/storage/v1/object/"_s + object, photo, png);
        QCOMPARE(stored.status, 200);
        QCOMPARE(stored.json()[u"Key"_s].toString(), object);

        // A client with neither key nor bearer; it can read only because the server was started
        // with --public-read.
        BackendClient anonymous(m_server->backend().rootUrl(), QString());
        anonymous.setBearer({});
        const BackendReply read = anonymous.get(u"/storage/v1/object/public/"_s + object);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.body, photo);
        QCOMPARE(read.headers.value("content-type"), QByteArray("image/png"));

        // Leaves out x-upsert, so an existing object is a conflict. The next request sends it and
        // replaces the content.
        const BackendReply duplicate = m_server->client().post(
            u"/storage/v1/object/"_s + object, "x", {{"Content-Type", "image/png"}});
        QCOMPARE(duplicate.status, 409);
        QCOMPARE(m_server->client().post(u"/storage/v1/object/"_s + object, "new", png).status,
                 200);
        QCOMPARE(anonymous.get(u"/storage/v1/object/public/"_s + object).body, QByteArray("new"));

        // Public reading does not extend to writing: both no credentials at all and the anonymous
        // key get 401.
        QCOMPARE(anonymous.post(u"/storage/v1/object/"_s + object, "x", png).status, 401);
        m_server->client().setBearer(m_server->backend().anonKey());
        QCOMPARE(m_server->client().post(u"/storage/v1/object/"_s + object, "x", png).status, 401);
        // Under another company's folder, or under none.
        m_server->client().setBearer(m_userToken);
        QCOMPARE(m_server->client()
                     .post(u"/storage/v1/object/report-photos/beta/111/x.png"_s, "x", png)
                     .status,
                 403);
        QCOMPARE(
            m_server->client().post(u"/storage/v1/object/report-photos/x.png"_s, "x", png).status,
            403);
        // Reads the refused paths back: 404 shows that the uploads above left no object behind.
        QCOMPARE(anonymous.get(u"/storage/v1/object/public/report-photos/beta/111/x.png"_s).status,
                 404);
        QCOMPARE(anonymous.get(u"/storage/v1/object/public/report-photos/x.png"_s).status, 404);
        QCOMPARE(anonymous.get(u"/storage/v1/object/public/report-photos/acme/none.jpg"_s).status,
                 404);
        QCOMPARE(
            m_server->client().post(u"/storage/v1/object/other-bucket/a.jpg"_s, "x", png).status,
            404);
    }

    // The paths are sent raw, so each one arrives exactly as spelled here. Encoded forms stand
    // beside plain ones because %2e, %2F and %5C turn into a dot, a slash and a backslash only
    // when the server decodes them.
    void storagePathsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        const QByteArray upload = "/storage/v1/object/report-photos/";
        const QByteArray read = "/storage/v1/object/public/report-photos/";
        QTest::newRow("parent") << QByteArray("POST") << upload + "../secret.txt" << 400;
        QTest::newRow("parent, encoded")
            << QByteArray("POST") << upload + "%2e%2e/secret.txt" << 400;
        // Decodes to a/../../secret.txt: the first ".." cancels "a" and the second leaves the
        // bucket, which would end at the sentinel file.
        QTest::newRow("encoded slashes")
            << QByteArray("POST") << upload + "a%2F..%2F..%2Fsecret.txt" << 400;
        // Together with the slash that ends the prefix this makes two in a row, so the object name
        // itself begins with a slash.
        QTest::newRow("absolute") << QByteArray("POST") << upload + "/secret.txt" << 400;
        QTest::newRow("NUL") << QByteArray("POST") << upload + "a%00b.jpg" << 400;
        QTest::newRow("backslashes") << QByteArray("POST") << upload + "a%5C..%5Csecret.txt" << 400;
        QTest::newRow("dot") << QByteArray("POST") << upload + "." << 400;
        // Names the bucket but no object in it, which is refused as well.
        QTest::newRow("no object")
            << QByteArray("POST") << QByteArray("/storage/v1/object/report-photos") << 400;
        QTest::newRow("read parent") << QByteArray("GET") << read + "../../secret.txt" << 400;
        QTest::newRow("read encoded parent")
            << QByteArray("GET") << read + "..%2F..%2Fsecret.txt" << 400;
    }

    void storagePathsAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        // Lies directly in the storage folder, one level above the bucket, which is where
        // "../secret.txt" would lead.
        const QString secret = m_server->backend().storageFolder() + u"/secret.txt"_s;
        {
            // The inner block closes the file before the request is sent, so "keep" is on disk by
            // then. Writing it anew for each row keeps the rows independent.
            QFile file(secret);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        // Goes around the normal client, since URL handling may resolve ".." before sending. The
        // body "evil" differs from "keep", so an overwritten sentinel would be noticed.
        const RawHttpReply reply
            = sendRaw(m_server->backend().rootUrl(),
                      rawRequest(method, path, m_server->backend().anonKey(), m_userToken, "evil"));
        QCOMPARE(reply.status, status);
        QFile file(secret);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep"));
        // Nothing but the bucket's own objects and the sentinel exists in the storage folder.
        QDirIterator files(m_server->backend().storageFolder(), QDir::Files,
                           QDirIterator::Subdirectories);
        // Looks through all subfolders, because an upload that went astray could have landed under
        // another name than the sentinel's.
        while (files.hasNext()) {
            const QString found = files.next();
            QVERIFY2(found == secret
                         || found.startsWith(m_server->backend().storageFolder()
                                             + u"/report-photos/acme/"_s),
                     qPrintable(found));
        }
    }

    void bodiesBeyondTheLimitAreRefused()
    {
        // The value alone is 10 characters over the limit, and the JSON around it only adds to
        // that.
        const QByteArray large = jsonBody({{u"event_type"_s, QString(bodyLimit + 10, u'x')}});
        const qint64 before = m_server->scalar(u"SELECT count(*) FROM public.logs"_s).toLongLong();
        QCOMPARE(m_server->client().post(u"/rest/v1/logs"_s, large).status, 413);
        // The limit holds for storage uploads too, not just for table rows.
        QCOMPARE(m_server->client()
                     .post(u"/storage/v1/object/report-photos/acme/big.jpg"_s, large,
                           {{"x-upsert", "true"}})
                     .status,
                 413);

        // A body far beyond the limit is cut off while it arrives, not buffered whole.
        const RawHttpReply streamed = sendRaw(
            m_server->backend().rootUrl(),
            rawRequest("POST", "/rest/v1/logs", m_server->backend().anonKey(), m_userToken,
                       QByteArray(2 * 1024 * 1024, 'x'), 512LL * 1024 * 1024));
        // The request announces 512 MiB but sends only 2 MiB, still 32 times the limit. A server
        // that waited for the announced length would never get to answer, so a 413 shows that it
        // decided early.
        QCOMPARE(streamed.status, 413);

        QCOMPARE(m_server->scalar(u"SELECT count(*) FROM public.logs"_s).toLongLong(), before);
        // An ordinary request afterwards shows that the server still works after cutting off the
        // oversized one.
        QCOMPARE(m_server->client().get(u"/rest/v1/test_canary?select=id"_s).status, 200);
    }

    // The status tells where each attempt must stop: 200 when the text is only a value, 400 when
    // the syntax or a name is invalid, 404 when no such table or procedure is exposed, 403 when
    // the role lacks the privilege.
    void injectionAttemptsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");

        const QByteArray get = "GET";
        const QByteArray post = "POST";
        // Values are bound: quotes and statements in them are only text that matches nothing.
        QTest::newRow("quote in a value")
            << get << u"/rest/v1/users?select=phone&phone=eq.1' OR '1'='1"_s << QByteArray() << 200;
        QTest::newRow("statement in a value")
            << get << u"/rest/v1/users?select=phone&phone=eq.1;DELETE FROM logs"_s << QByteArray()
            << 200;
        // The double quotes make the bracket and the semicolon part of the second value, so the
        // list stays well formed. Compare "in list breaking out", where an unquoted bracket ends
        // the list early and the rest is an error.
        QTest::newRow("statement in an in list")
            << get
            << u"/rest/v1/users?select=phone&phone=in.(1,\"2'); DROP TABLE test_canary; --\")"_s
            << QByteArray() << 200;
        // Names and syntax are checked: anything else is refused.
        QTest::newRow("column name")
            << get << u"/rest/v1/users?phone) OR (1=1=eq.1"_s << QByteArray() << 400;
        QTest::newRow("quoted column name")
            << get << u"/rest/v1/users?\"phone\"=eq.1"_s << QByteArray() << 400;
        // Also names the password column, but the answer is 400 and not 403: the syntax is
        // rejected before privileges come into play.
        QTest::newRow("select with a comment")
            << get << u"/rest/v1/users?select=phone,password)--"_s << QByteArray() << 400;
        QTest::newRow("select with a subquery")
            << get << u"/rest/v1/users?select=*,(select password from users)"_s << QByteArray()
            << 400;
        QTest::newRow("select with a statement")
            << get << u"/rest/v1/users?select=phone;drop table test_canary"_s << QByteArray()
            << 400;
        QTest::newRow("order with a statement")
            << get << u"/rest/v1/users?order=phone;drop table test_canary"_s << QByteArray() << 400;
        QTest::newRow("order with a subquery")
            << get << u"/rest/v1/users?order=phone.desc,(select 1)"_s << QByteArray() << 400;
        QTest::newRow("order with a comment")
            << get << u"/rest/v1/users?order=phone.asc--"_s << QByteArray() << 400;
        QTest::newRow("in list breaking out")
            << get << u"/rest/v1/users?phone=in.(1)) OR ((1=1"_s << QByteArray() << 400;
        QTest::newRow("logic tree breaking out")
            << get << u"/rest/v1/users?or=(phone.eq.1)) OR ((1.eq.1)"_s << QByteArray() << 400;
        QTest::newRow("limit with a statement")
            << get << u"/rest/v1/users?limit=1;drop table test_canary"_s << QByteArray() << 400;
        // The whole path segment is taken as the table name, and no table is called that, hence
        // 404 instead of 400.
        QTest::newRow("table with a statement")
            << get << u"/rest/v1/users;drop table test_canary"_s << QByteArray() << 404;
        QTest::newRow("system catalogue")
            << get << u"/rest/v1/pg_catalog.pg_authid"_s << QByteArray() << 404;
        // Decodes to test_canary"; drop table logs;-- and is again looked up as one name.
        QTest::newRow("quoted table name")
            << get << u"/rest/v1/test_canary%22%3B%20drop%20table%20logs%3B--"_s << QByteArray()
            << 404;
        // pg_sleep does exist in PostgreSQL, but a procedure that is not exposed is answered like
        // one that does not exist.
        QTest::newRow("procedure outside the exposed ones")
            << post << u"/rest/v1/rpc/pg_sleep"_s << QByteArray("{\"seconds\":1}") << 404;
        // The argument name is right, so the procedure is found; the text then fails as a number,
        // which gives 400.
        QTest::newRow("argument value")
            << post << u"/rest/v1/rpc/app_purge_operational_older_than"_s
            << QByteArray("{\"p_hours\":\"1); drop table test_canary; --\"}") << 400;
        // Argument names take part in finding the procedure, so an unknown one means 404, unlike
        // the bad value above.
        QTest::newRow("argument name")
            << post << u"/rest/v1/rpc/app_purge_operational_older_than"_s
            << QByteArray("{\"p_hours\\\" integer); drop table test_canary; --\":1}") << 404;
        QTest::newRow("body column")
            << post << u"/rest/v1/logs"_s
            << QByteArray("{\"event_type\\\" text); drop table test_canary; --\":\"x\"}") << 400;
        QTest::newRow("on_conflict")
            << post << u"/rest/v1/logs?on_conflict=id) do nothing; drop table test_canary; --"_s
            << QByteArray("{\"event_type\":\"x\"}") << 400;
        // The body is a valid event. The refusal must therefore come before the row is kept, which
        // the log count in the snapshot checks.
        QTest::newRow("select of a write")
            << post << u"/rest/v1/logs?select=id,(select password from users)"_s
            << QByteArray("{\"event_type\":\"x\"}") << 400;
        // Privileges hold whatever the filter: no signed-in user deletes events.
        QTest::newRow("delete without the privilege")
            << QByteArray("DELETE") << u"/rest/v1/logs?id=gt.0"_s << QByteArray() << 403;
        // The setup grants only SELECT on the canary, so the filter is well formed and the
        // privilege alone stops the request.
        QTest::newRow("delete the canary")
            << QByteArray("DELETE") << u"/rest/v1/test_canary?id=gt.0"_s << QByteArray() << 403;
    }

    // Runs as the signed-in user from init() and takes a snapshot on both sides of the request.
    // The Prefer header goes with every row, though it has a meaning only for the inserts.
    void injectionAttemptsChangeNothing()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const QString before = snapshot();
        // Two empty snapshots would compare equal and prove nothing, so the first must hold
        // something.
        QVERIFY(!before.isEmpty());
        const BackendReply reply = m_server->client().send(
            method, path, body, {{"Prefer", "resolution=merge-duplicates"}});
        QCOMPARE(reply.status, status);
        // An accepted request must also find nothing: a condition such as '1'='1' that took effect
        // would return users here.
        if (status == 200)
            QCOMPARE(reply.json().toArray().size(), 0);
        // Error answers carry the error, never the statement.
        for (const char *statementText : {"qpsqlpstmt", "SELECT", "json_populate", "_trabbet"})
            QVERIFY2(!reply.body.contains(statementText), reply.body.constData());
        // Checked for accepted and refused requests alike, because an error status alone does not
        // show that nothing ran.
        QCOMPARE(snapshot(), before);
    }
};

// Sets up an application object without a display, which is enough for network and database work.
// The moc file has to be included below because the Q_OBJECT class is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestServerAccess)
#include "tst_server_access.moc"
