// The local backend as standard client libraries of the hosted service speak to it: the
// PostgREST client's bulk insert with "columns", head requests with counts, single objects,
// ranges and its error codes; a browser's preflight and CORS headers; the storage client's
// form upload, download, listing and removal. The requests are built here the way those
// libraries build them.

#include "server_fixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The phone number under which initTestCase signs in the planner whose requests most tests send.
const QString plannerPhone = u"31600000701"_s;
// Handed to the server through --cors-origins and used again as a data row of the browser test, so
// both sides share one spelling. The server needs no such option for the localhost origins tested
// beside it.
const QByteArray configuredOrigin = "https://planner.example.com";
// As the Accept header, this asks for one bare JSON object in place of an array of rows.
const QByteArray objectAccept = "application/vnd.pgrst.object+json";
// Room for a sign-in's password hash, which a busy machine of two processors can slow to well
// over a second, and still far short of the statement the limit stops.
constexpr int statementTimeoutMs = 3000;
// Must stay well above the statement timeout: statementsStopAtTheTimeLimit tells a stopped
// statement from a finished one by the time between the two.
constexpr int sleptSeconds = 10;

// A browser's FormData of a storage upload: the cache setting and the file, an unnamed field
// whose file name is "blob".
QByteArray formUpload(const QByteArray &boundary, const QByteArray &file,
                      const QByteArray &contentType)
{
    // A delimiter line is "--" followed by the boundary, and the last one ends in "--" as well.
    // The line end before a delimiter belongs to the delimiter and not to the content, so a server
    // that stores exactly the bytes of file has cut the "\r\n" after them.
    return "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n" + "--"
        + boundary + "\r\nContent-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
        + "Content-Type: " + contentType + "\r\n\r\n" + file + "\r\n--" + boundary + "--\r\n";
}

} // namespace

// One server and its database serve the whole class, and the tests build on each other's rows. Qt
// Test runs the slots in the order of their declaration: bulkInsertNamesItsColumns stores bulk-a,
// bulk-b and bulk-c, and the count, single object and range tests after it expect exactly these
// three. A row added or removed under the "bulk-" prefix, or a slot moved, changes their numbers.
class TestServerClients : public QObject
{
    Q_OBJECT

private:
    // Set by initTestCase and released by cleanupTestCase. The tests use it without a null check,
    // because Qt Test runs none of them when initTestCase fails.
    std::unique_ptr<ServerFixture> m_server;

    // What the PostgREST client sends with every request.
    static BackendClient::Headers postgrest(BackendClient::Headers more = {})
    {
        // The list is taken by value, so prepending leaves the caller's list as it was. The result
        // reads Accept-Profile, X-Client-Info, then whatever the test passed.
        more.prepend({"X-Client-Info", "postgrest-js/1.9.0"});
        more.prepend({"Accept-Profile", "public"});
        return more;
    }

private Q_SLOTS:
    // Starts the server with the options that later tests depend on, then signs in. The timeout
    // test needs test_sleep and the statement limit, the browser test the configured origin, and
    // the storage test the public read.
    void initTestCase()
    {
        // These statements are handed to the fixture with the server's arguments. pg_sleep itself
        // lies outside the public schema, so a wrapper in public makes it callable as
        // /rest/v1/rpc/test_sleep. The grant names the role of signed-in users.
        const QStringList statements{
            u"CREATE FUNCTION public.test_sleep(p_seconds double precision) RETURNS void "
            "LANGUAGE sql AS $$ SELECT pg_sleep(p_seconds) $$"_s,
            u"GRANT EXECUTE ON FUNCTION public.test_sleep(double precision) TO authenticated"_s};
        // The bucket is public, as the hosted service's may be set, so that a browser reads it.
        const QStringList arguments{u"--cors-origins"_s, QString::fromLatin1(configuredOrigin),
                                    u"--statement-timeout-ms"_s,
                                    QString::number(statementTimeoutMs), u"--public-read"_s};
        // Receives the reason of a failed start, which the check below prints.
        QString why;
        m_server = ServerFixture::start({u"server_clients"_s, statements, arguments}, &why);
        QVERIFY2(m_server, qPrintable(why));
        // From here on the fixture's client speaks as a planner of the company acme. The company
        // matters: rows and objects of the tests are acme's, and the storage test with a beta
        // object relies on this user being a stranger to it.
        m_server->as(m_server->backend().signInNewUser(plannerPhone, u"acme"_s, u"planner"_s));
    }

    void cleanupTestCase() { m_server.reset(); }

    // Covers three uses of "columns": a key missing from a row, a key that is not named, and a
    // name the table lacks. It leaves three rows behind, since the refused last insert adds none.
    void bulkInsertNamesItsColumns()
    {
        // The client names the union of the rows' keys, quoted; a row without a key leaves
        // that column to its default.
        const QJsonArray rows{
            QJsonObject{{u"company_id"_s, u"acme"_s},
                        {u"location_id"_s, u"bulk-a"_s},
                        {u"status"_s, u"arrived"_s}},
            QJsonObject{{u"company_id"_s, u"acme"_s}, {u"location_id"_s, u"bulk-b"_s}}};
        // %22 is the escaped double quote around each name. The select parameter shapes the rows
        // returned, and it includes sort_order, which neither row sends, to show a default for a
        // column outside the list too.
        const BackendReply reply = m_server->client().post(
            u"/rest/v1/planned_stops?columns=%22company_id%22,%22location_id%22,%22status%22"
            "&select=location_id,status,sort_order"_s,
            jsonArrayBody(rows), postgrest({{"Prefer", "return=representation"}}));
        QCOMPARE(reply.status, 201);
        QStringList stored;
        // Each row becomes one string such as "bulk-b=pending/0". The fallback of -1 keeps a
        // missing or non-numeric sort_order from passing for the default 0.
        for (const QJsonValue &row : reply.json().toArray())
            stored.append(row[u"location_id"_s].toString() + u'=' + row[u"status"_s].toString()
                          + u'/' + QString::number(row[u"sort_order"_s].toInt(-1)));
        // Sorted so that the check does not depend on the order in which the inserted rows come
        // back.
        stored.sort();
        QCOMPARE(stored, (QStringList{u"bulk-a=arrived/0"_s, u"bulk-b=pending/0"_s}));

        // Keys outside the named columns are left out; unknown named columns are refused.
        const BackendReply extra = m_server->client().post(
            u"/rest/v1/planned_stops?columns=company_id,location_id"_s,
            "{\"company_id\":\"acme\",\"location_id\":\"bulk-c\",\"no_such_column\":1}",
            postgrest());
        QCOMPARE(extra.status, 201);
        // Here the unknown name stands in "columns" itself. The body is valid without it, so the
        // 400 can come only from the parameter.
        const BackendReply unknown
            = m_server->client().post(u"/rest/v1/planned_stops?columns=company_id,no_such_column"_s,
                                      "{\"company_id\":\"acme\"}", postgrest());
        QCOMPARE(unknown.status, 400);
        QCOMPARE(unknown.json()[u"code"_s].toString(), u"PGRST204"_s);
    }

    // A HEAD reply has no body, so the count has to travel in a header, which "count=exact" asks
    // for.
    void headCountsWithoutABody()
    {
        const BackendReply reply = m_server->client().send(
            "HEAD", u"/rest/v1/planned_stops?select=*&location_id=like.bulk-*"_s, {},
            postgrest({{"Prefer", "count=exact"}}));
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.isEmpty());
        // First and last row position, counted from zero, then the total: three matching rows
        // occupy positions 0 to 2.
        QCOMPARE(reply.headers.value("content-range"), QByteArray("0-2/3"));
    }

    // Reads and writes that ask for one object are tried with one, several and no matching rows.
    // The two updates run in a fixed order, because the check that no row is done holds only
    // before bulk-b is set to done.
    void singleObjectIsOneRowOrRefused()
    {
        const BackendReply one = m_server->client().get(
            u"/rest/v1/planned_stops?select=location_id&location_id=eq.bulk-a"_s,
            postgrest({{"Accept", objectAccept}}));
        QCOMPARE(one.status, 200);
        QCOMPARE(one.json()[u"location_id"_s].toString(), u"bulk-a"_s);

        // The first filter matches all three rows and the second none; both miss "exactly one" and
        // get the same status and code.
        for (const QString &filter : {u"like.bulk-*"_s, u"eq.none"_s}) {
            const BackendReply refused = m_server->client().get(
                u"/rest/v1/planned_stops?select=location_id&location_id="_s + filter,
                postgrest({{"Accept", objectAccept}}));
            QCOMPARE(refused.status, 406);
            QCOMPARE(refused.json()[u"code"_s].toString(), u"PGRST116"_s);
        }

        // A write asked to answer one object stands only if it touched exactly one row.
        const BackendReply updateOfMany = m_server->client().send(
            "PATCH", u"/rest/v1/planned_stops?location_id=like.bulk-*"_s, "{\"status\":\"done\"}",
            postgrest({{"Accept", objectAccept}, {"Prefer", "return=representation"}}));
        QCOMPARE(updateOfMany.status, 406);
        // Asked of the database directly and not through the service, to see what was really
        // stored. The update matched three rows, so a count of 0 shows that it was undone and not
        // merely answered with an error.
        QCOMPARE(m_server->backend()
                     .database()
                     .scalar(u"SELECT count(*) FROM public.planned_stops WHERE status = 'done'"_s)
                     .toInt(),
                 0);
        // The same write narrowed to one row succeeds. The reply is the object itself, so its
        // status is read without an array index.
        const BackendReply updateOfOne = m_server->client().send(
            "PATCH", u"/rest/v1/planned_stops?location_id=eq.bulk-b&select=status"_s,
            "{\"status\":\"done\"}",
            postgrest({{"Accept", objectAccept}, {"Prefer", "return=representation"}}));
        QCOMPARE(updateOfOne.status, 200);
        QCOMPARE(updateOfOne.json()[u"status"_s].toString(), u"done"_s);
    }

    // Each row gives a Range header, further query parameters, and what must come back out of the
    // three bulk rows. A part of the rows answers 206, the full set 200. In the row with both
    // kinds of paging, positions 0-5 and offset 1 with limit 1 overlap only at position 1, which
    // leaves bulk-b and "1-1/3".
    void rangeHeaderPagesTheRows_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::newRow("first two") << QByteArray("0-1") << QString() << 206
                                   << QStringList{u"bulk-a"_s, u"bulk-b"_s} << QByteArray("0-1/3");
        // Without an end the range runs to the last row: from position 1 of three rows, that is
        // 1-2.
        QTest::newRow("open end") << QByteArray("1-") << QString() << 206
                                  << QStringList{u"bulk-b"_s, u"bulk-c"_s} << QByteArray("1-2/3");
        // An end past the last row is no error. It is cut to the rows there are, 0-9 becoming 0-2,
        // and since nothing is missing the status is 200.
        QTest::newRow("all of them")
            << QByteArray("0-9") << QString() << 200
            << QStringList{u"bulk-a"_s, u"bulk-b"_s, u"bulk-c"_s} << QByteArray("0-2/3");
        // The range and the limit and offset parameters agree on what both include.
        QTest::newRow("with limit and offset") << QByteArray("0-5") << u"&offset=1&limit=1"_s << 206
                                               << QStringList{u"bulk-b"_s} << QByteArray("1-1/3");
        // The last two columns are placeholders, because the test returns after checking the error
        // code of a 416.
        QTest::newRow("ends before it begins")
            << QByteArray("2-1") << QString() << 416 << QStringList{} << QByteArray();
    }

    // The order parameter is needed: without it the database may return the rows in any order, and
    // positions would name no particular row. The query column is appended as it stands, so a
    // value must begin with "&".
    void rangeHeaderPagesTheRows()
    {
        QFETCH(QByteArray, range);
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QStringList, locations);
        QFETCH(QByteArray, contentRange);
        const BackendReply reply = m_server->client().get(
            u"/rest/v1/planned_stops?select=location_id&location_id=like.bulk-*"
            "&order=location_id"_s
                + query,
            postgrest({{"Range-Unit", "items"}, {"Range", range}, {"Prefer", "count=exact"}}));
        QCOMPARE(reply.status, status);
        // An error reply carries an object with a code and not an array of rows, so the row checks
        // below do not apply.
        if (status == 416) {
            QCOMPARE(reply.json()[u"code"_s].toString(), u"PGRST103"_s);
            return;
        }
        QStringList read;
        for (const QJsonValue &row : reply.json().toArray())
            read.append(row[u"location_id"_s].toString());
        QCOMPARE(read, locations);
        QCOMPARE(reply.headers.value("content-range"), contentRange);
    }

    // The client libraries tell errors apart by the code in the body, so each row pins the code
    // along with the status. Two causes may share a code, as the foreign path and the nested path
    // do, and a wrong method answers 405 for a table and a procedure alike.
    void gatewayErrorsCarryCodes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown table")
            << QByteArray("GET") << u"/rest/v1/no_such_table"_s << 404 << u"PGRST205"_s;
        QTest::newRow("path outside the service")
            << QByteArray("GET") << u"/rest/v2/logs"_s << 404 << u"PGRST125"_s;
        QTest::newRow("nested path")
            << QByteArray("GET") << u"/rest/v1/logs/1"_s << 404 << u"PGRST125"_s;
        QTest::newRow("unsupported method")
            << QByteArray("PUT") << u"/rest/v1/logs"_s << 405 << u"PGRST117"_s;
        QTest::newRow("procedure read with GET")
            << QByteArray("GET") << u"/rest/v1/rpc/app_accounts_exist"_s << 405 << u"PGRST117"_s;
        QTest::newRow("malformed filter")
            << QByteArray("GET") << u"/rest/v1/logs?id=1"_s << 400 << u"PGRST100"_s;
    }

    void gatewayErrorsCarryCodes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, code);
        const BackendReply reply = m_server->client().send(method, path, {}, postgrest());
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.json()[u"code"_s].toString(), code);
    }

    // Calls a procedure that would run for ten seconds and expects the server to end it after
    // about three.
    void statementsStopAtTheTimeLimit()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        const BackendReply reply = m_server->client().post(
            u"/rest/v1/rpc/test_sleep"_s,
            "{\"p_seconds\":" + QByteArray::number(sleptSeconds) + '}', postgrest());
        // The body is printed on failure, since it says why another status came back. The code
        // 57014 is PostgreSQL's own for a cancelled statement, passed on to the client.
        QVERIFY2(reply.status == 504, reply.body.constData());
        QCOMPARE(reply.json()[u"code"_s].toString(), u"57014"_s);
        // The bound is 10 * 1000 - 3000 = 7000 ms. It leaves 4000 ms above the limit for a slow
        // machine, and still lies 3000 ms below the time the full sleep would take.
        QVERIFY2(elapsed.elapsed() < sleptSeconds * 1000 - statementTimeoutMs,
                 qPrintable(QString::number(elapsed.elapsed())));
        // The connection it ran on serves the next request.
        QCOMPARE(m_server->client().get(u"/rest/v1/planned_stops?select=id&limit=1"_s).status, 200);
    }

    // The first three rows are local pages on differing ports, let in by their host. The
    // look-alike row begins with the same text as an allowed origin but names another host, so it
    // fails if origins are compared by prefix alone. "null" is what a browser sends for a page
    // without an origin of its own.
    void browsersOfAllowedOriginsAreLetIn_data()
    {
        QTest::addColumn<QByteArray>("origin");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("page on localhost") << QByteArray("http://localhost:5173") << true;
        QTest::newRow("page on 127.0.0.1") << QByteArray("http://127.0.0.1:8080") << true;
        QTest::newRow("page on [::1]") << QByteArray("http://[::1]:3000") << true;
        QTest::newRow("configured origin") << configuredOrigin << true;
        QTest::newRow("other site") << QByteArray("https://evil.example") << false;
        QTest::newRow("look-alike of localhost")
            << QByteArray("http://localhost.evil.example") << false;
        QTest::newRow("opaque origin") << QByteArray("null") << false;
    }

    // Sends what a browser sends: first the preflight, then the real request with its Origin
    // header.
    void browsersOfAllowedOriginsAreLetIn()
    {
        QFETCH(QByteArray, origin);
        QFETCH(bool, allowed);
        // The preflight carries no key: it must be answered without one.
        BackendClient browser(m_server->backend().rootUrl(), QString());
        // With an empty key and an empty bearer this client identifies nobody, unlike the
        // fixture's signed-in client used for the read below.
        browser.setBearer({});
        const BackendReply preflight
            = browser.send("OPTIONS", u"/rest/v1/planned_stops"_s, {},
                           {{"Origin", origin},
                            {"Access-Control-Request-Method", "POST"},
                            {"Access-Control-Request-Headers",
                             "apikey,authorization,content-type,prefer,x-client-info"}});
        // The status is 200 even for an origin that is not let in. The refusal lies in the absent
        // header, on which the browser blocks the page; a missing header reads as an empty
        // QByteArray, which is what the comparison expects then.
        QCOMPARE(preflight.status, 200);
        QCOMPARE(preflight.headers.value("access-control-allow-origin"),
                 allowed ? origin : QByteArray());
        if (allowed) {
            QVERIFY(preflight.headers.value("access-control-allow-methods").contains("PATCH"));
            QVERIFY(preflight.headers.value("access-control-allow-headers").contains("prefer"));
        }

        // A foreign origin still gets its rows in the reply, because CORS is enforced by the
        // browser and not by withholding data from a signed-in client.
        const BackendReply read = m_server->client().get(
            u"/rest/v1/planned_stops?select=id&limit=1"_s, postgrest({{"Origin", origin}}));
        QCOMPARE(read.status, 200);
        QCOMPARE(read.headers.value("access-control-allow-origin"),
                 allowed ? origin : QByteArray());
        // Script can read Content-Range across origins only if it is exposed, and the client
        // library takes its counts from there.
        QCOMPARE(read.headers.value("access-control-expose-headers").contains("Content-Range"),
                 allowed);
    }

    // Follows one object from upload to removal. The steps depend on each other: the listing
    // expects it as the only entry under acme/701, and the last read expects it gone.
    void storageClientUploadsReadsListsAndRemoves()
    {
        // 2004 bytes, many of them outside ASCII, so that a body treated as text would come back
        // changed. The explicit length 4 fixes how many bytes of the literal are taken.
        const QByteArray photo = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(2000, '\x11');
        const QByteArray boundary = "----WebKitFormBoundaryx7Yq2";
        const QString object = u"acme/701/1700000000000_photo"_s;
        // The boundary in the Content-Type header must be the one that formUpload writes into the
        // body, without the leading "--" of the delimiter lines.
        const BackendReply uploaded = m_server->client().post(
            u"/storage/v1/object/report-photos/"_s + object,
            formUpload(boundary, photo, "image/jpeg"),
            {{"Content-Type", "multipart/form-data; boundary=" + boundary},
             {"x-upsert", "false"},
             {"cache-control", "max-age=3600"}});
        QCOMPARE(uploaded.status, 200);
        QCOMPARE(uploaded.json()[u"Key"_s].toString(), u"report-photos/"_s + object);

        // The file part alone is stored, with its type; public and signed-in reads agree.
        BackendClient anyone(m_server->backend().rootUrl(), QString());
        // No key and no token: this client may read through the public path only, and the loop
        // below expects 401 for it on the two other paths.
        anyone.setBearer({});
        const BackendReply published
            = anyone.get(u"/storage/v1/object/public/report-photos/"_s + object);
        QCOMPARE(published.body, photo);
        QCOMPARE(published.headers.value("content-type"), QByteArray("image/jpeg"));
        for (const QString &path : {u"/storage/v1/object/report-photos/"_s,
                                    u"/storage/v1/object/authenticated/report-photos/"_s}) {
            const BackendReply downloaded = m_server->client().get(path + object);
            QCOMPARE(downloaded.status, 200);
            QCOMPARE(downloaded.body, photo);
            QCOMPARE(anyone.get(path + object).status, 401);
        }

        // The prefix acts as a folder. The name in the reply is relative to it, so "acme/701/" is
        // absent there, while the removal further down answers with the full path.
        const BackendReply listed = m_server->client().post(
            u"/storage/v1/object/list/report-photos"_s,
            R"({"prefix":"acme/701","limit":100,"offset":0,"sortBy":{"column":"name","order":"asc"}})",
            {{"Content-Type", "application/json"}});
        QCOMPARE(listed.status, 200);
        QCOMPARE(listed.json().toArray().size(), 1);
        const QJsonObject entry = listed.json()[0].toObject();
        QCOMPARE(entry.value(u"name"_s).toString(), u"1700000000000_photo"_s);
        QCOMPARE(entry.value(u"metadata"_s)[u"mimetype"_s].toString(), u"image/jpeg"_s);
        // The size is that of the file part, 2004, and not of the form around it.
        QCOMPARE(entry.value(u"metadata"_s)[u"size"_s].toInt(), photo.size());
        QVERIFY(!entry.value(u"id"_s).toString().isEmpty());

        // One of the two paths does not exist. It is passed over without failing the request, and
        // the reply lists only what was removed, hence one entry.
        const BackendReply removed = m_server->client().send(
            "DELETE", u"/storage/v1/object/report-photos"_s,
            jsonBody(QJsonObject{{u"prefixes"_s, QJsonArray{object, u"acme/701/none"_s}}}),
            {{"Content-Type", "application/json"}});
        QCOMPARE(removed.status, 200);
        QCOMPARE(removed.json().toArray().size(), 1);
        QCOMPARE(removed.json()[0][u"name"_s].toString(), object);
        QCOMPARE(m_server->client().get(u"/storage/v1/object/report-photos/"_s + object).status,
                 404);
    }

    // Stores an object for the company beta, then tries to read, remove and list it as acme's
    // planner.
    void storageKeepsOtherCompaniesObjectsOutOfReach()
    {
        const QString theirs = u"beta/9/their.png"_s;
        BackendClient service(m_server->backend().rootUrl(), m_server->backend().anonKey());
        // The signed-in planner cannot set this up, so a second client with a service_role token
        // uploads the object and later confirms that it is still there.
        service.setBearer(m_server->backend().mintToken(u"service_role"_s));
        QCOMPARE(service
                     .post(u"/storage/v1/object/report-photos/"_s + theirs, "png",
                           {{"Content-Type", "image/png"}})
                     .status,
                 200);

        // Answered as if the object did not exist, so the reply does not reveal that another
        // company has one by that name.
        QCOMPARE(m_server->client().get(u"/storage/v1/object/report-photos/"_s + theirs).status,
                 404);
        QCOMPARE(m_server->client()
                     .send("DELETE", u"/storage/v1/object/report-photos/"_s + theirs)
                     .status,
                 404);
        const BackendReply removed
            = m_server->client().send("DELETE", u"/storage/v1/object/report-photos"_s,
                                      jsonBody(QJsonObject{{u"prefixes"_s, QJsonArray{theirs}}}),
                                      {{"Content-Type", "application/json"}});
        // Removal by list differs from the single DELETE above: a path out of reach is left out of
        // the reply in place of a 404.
        QCOMPARE(removed.json().toArray().size(), 0);
        const BackendReply listed = m_server->client().post(
            u"/storage/v1/object/list/report-photos"_s, R"({"prefix":"beta/9"})",
            {{"Content-Type", "application/json"}});
        QCOMPARE(listed.json().toArray().size(), 0);
        const BackendReply top
            = m_server->client().post(u"/storage/v1/object/list/report-photos"_s,
                                      R"({"prefix":""})", {{"Content-Type", "application/json"}});
        // Listed from the top, entries are the first path segments, one per company. The folder
        // beta must not appear among them.
        for (const QJsonValue &folder : top.json().toArray())
            QCOMPARE(folder[u"name"_s].toString(), u"acme"_s);
        // Read back with the service token, the bytes are unchanged, so neither of the two
        // removals touched the object.
        QCOMPARE(service.get(u"/storage/v1/object/report-photos/"_s + theirs).body,
                 QByteArray("png"));
    }

    // The form is well formed and properly closed, but holds only the cacheControl field. The disk
    // is checked too, because a refusal that came after a file had been created would leave an
    // empty object behind.
    void formWithoutAFileIsRefused()
    {
        const QByteArray boundary = "b0undary";
        const BackendReply reply = m_server->client().post(
            u"/storage/v1/object/report-photos/acme/701/empty.jpg"_s,
            "--" + boundary
                + "\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n"
                  "3600\r\n--"
                + boundary + "--\r\n",
            {{"Content-Type", "multipart/form-data; boundary=" + boundary}});
        QCOMPARE(reply.status, 400);
        QVERIFY(!QFile::exists(m_server->backend().storageFolder()
                               + u"/report-photos/acme/701/empty.jpg"_s));
    }
};

// Runs the slots under a QCoreApplication, without a display. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServerClients)
#include "tst_server_clients.moc"
