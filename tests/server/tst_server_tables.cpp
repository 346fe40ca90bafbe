// The table interface of the local backend: filters, select, order, paging, counts, inserts,
// upserts, updates and deletes, and the statuses and headers they answer with.

#include "server_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds one row for the seed list. The text arguments given as char pointers are read as Latin-1,
// so they must stay ASCII; name is a QString because the seeded names include "Épsilon Ø", whose
// UTF-8 bytes would otherwise turn into other characters. scheduledAt is a QJsonValue so that a
// caller can pass a time or an explicit null.
QJsonObject stop(const char *driver, const QString &name, const char *id, const char *type,
                 int order, const char *status, const QJsonValue &scheduledAt)
{
    return {{u"company_id"_s, u"acme"_s},
            {u"driver_phone"_s, QLatin1String(driver)},
            {u"location_name"_s, name},
            {u"location_id"_s, QLatin1String(id)},
            {u"location_type"_s, QLatin1String(type)},
            {u"sort_order"_s, order},
            {u"status"_s, QLatin1String(status)},
            {u"scheduled_at"_s, scheduledAt}};
}

// Five planned stops of company "acme" with texts, numbers, nulls and UTC times.
QByteArray seedStops()
{
    // An explicit null keeps the scheduled_at key in the row, so all five rows have the same keys.
    // A list whose rows differ in their keys is refused, as badBodiesAreRefused shows for logs.
    const QJsonValue none(QJsonValue::Null);
    // The expected lists of the read tests are worked out from these values by hand: sort_order
    // runs from 0 to 4, only beta and delta lack a time, and only gamma is "done". A changed or
    // added row shifts those lists, the totals of 5 in pagingAndCount and the 4 in
    // writesWithoutFilterAreRefused.
    const QJsonArray stops{
        stop("111", u"Alpha Terminal"_s, "alpha", "terminal", 0, "pending",
             u"2025-03-01T10:00:00Z"_s),
        stop("111", u"Beta, Yard (North)"_s, "beta", "parking", 1, "arrived", none),
        stop("222", u"Gamma depot"_s, "gamma", "warehouse", 2, "done", u"2025-03-02T08:00:00Z"_s),
        stop("222", u"delta \"quoted\""_s, "delta", "terminal", 3, "in", none),
        stop("333", u"Épsilon Ø"_s, "epsilon", "fuel", 4, "at_location",
             u"2025-03-03T06:30:00Z"_s)};
    return jsonArrayBody(stops);
}

// Already holds a first query parameter, so whatever a test appends must begin with "&". The
// company filter also keeps out rows that another test stores under a different company, such as
// "patch".
const QString stopsOfAcme = u"/rest/v1/planned_stops?company_id=eq.acme"_s;

// Collects one column from the rows in the order of the answer. A null or absent value becomes an
// empty string and a number becomes its text. An error body is an object, not an array, and gives
// an empty list, so a test that expects no rows has to check the status as well.
QStringList field(const BackendReply &reply, const QString &name)
{
    QStringList values;
    for (const QJsonValue &row : reply.json().toArray())
        values.append(row.toObject().value(name).toVariant().toString());
    return values;
}

} // namespace

// Runs every test against one server and one database. initTestCase starts them and seeds the
// planned stops, and Qt Test then calls the slots in the order they are declared, each with the
// rows of its _data function if it has one. Nothing is rolled back between tests, so a test that
// writes uses another table or a company of its own, or removes its row again; the five seeded
// stops have to stay as they are for the reads.
class TestServerTables : public QObject
{
    Q_OBJECT

private:
    // Owned here from initTestCase to cleanupTestCase. Its client carries the bearer token set at
    // the start, so the tests that send through it need not add one.
    std::unique_ptr<ServerFixture> m_server;
    // Kept beside the client because concurrentRequestsAllAnswer builds its own requests and has
    // to set the Authorization header itself.
    QString m_token;

    // Asks the database directly, so that a write is checked without relying on the interface
    // under test. Both arguments go into the SQL text as they are, so pass only constants written
    // in this file. An invalid result becomes -1, which cannot be taken for an empty table.
    qint64 countRows(const QString &table, const QString &where = u"true"_s) const
    {
        const QVariant count
            = m_server->scalar(u"SELECT count(*) FROM public.%1 WHERE %2"_s.arg(table, where));
        return count.isValid() ? count.toLongLong() : -1;
    }

private Q_SLOTS:
    // If a check in here fails, Qt Test runs none of the test functions, so they can use m_server
    // without testing it for null.
    void initTestCase()
    {
        QString why;
        m_server = ServerFixture::start({u"server_tables"_s, {}, {}}, &why);
        QVERIFY2(m_server, qPrintable(why));
        // The grammar, not who may use it: a token that every row policy lets through.
        m_token = m_server->backend().platformToken();
        m_server->client().setBearer(m_token);
        // Sent without a Prefer header, which also shows the default answer to an insert: 201 and
        // no body. As that body says nothing about the rows, the count below is taken from the
        // database.
        const BackendReply seeded
            = m_server->client().post(u"/rest/v1/planned_stops"_s, seedStops());
        QCOMPARE(seeded.status, 201);
        QVERIFY(seeded.body.isEmpty());
        QCOMPARE(countRows(u"planned_stops"_s), 5);
    }

    void cleanupTestCase() { m_server.reset(); }

    // The expected locations are in alphabetical order, not in seed order, because filters() sorts
    // by location_id. For example, "neq" leaves out alpha, the one pending stop, and lists beta,
    // delta, epsilon, gamma.
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("locations");

        QTest::newRow("eq") << u"driver_phone=eq.111"_s << QStringList{u"alpha"_s, u"beta"_s};
        QTest::newRow("neq") << u"status=neq.pending"_s
                             << QStringList{u"beta"_s, u"delta"_s, u"epsilon"_s, u"gamma"_s};
        QTest::newRow("gt") << u"sort_order=gt.2"_s << QStringList{u"delta"_s, u"epsilon"_s};
        QTest::newRow("gte") << u"sort_order=gte.2"_s
                             << QStringList{u"delta"_s, u"epsilon"_s, u"gamma"_s};
        QTest::newRow("lt") << u"sort_order=lt.1"_s << QStringList{u"alpha"_s};
        QTest::newRow("lte") << u"sort_order=lte.1"_s << QStringList{u"alpha"_s, u"beta"_s};
        // A column named twice gives two conditions that must both hold, not one that replaces the
        // other: sort_order 1 and 2 remain, which are beta and gamma.
        QTest::newRow("range on one column")
            << u"sort_order=gte.1&sort_order=lte.2"_s << QStringList{u"beta"_s, u"gamma"_s};
        // The star stands for any run of characters. "Alpha Terminal" has a capital T, so the
        // lower-case pattern finds nothing; that location_type holds "terminal" does not matter,
        // as only location_name is compared.
        QTest::newRow("like is case-sensitive")
            << u"location_name=like.*terminal*"_s << QStringList{};
        QTest::newRow("like with star")
            << u"location_name=like.*Terminal*"_s << QStringList{u"alpha"_s};
        QTest::newRow("ilike") << u"location_name=ilike.*TERMINAL*"_s << QStringList{u"alpha"_s};
        QTest::newRow("in") << u"status=in.(pending,done)"_s << QStringList{u"alpha"_s, u"gamma"_s};
        // The double quotes make the comma and parentheses part of the value. Without them the
        // comma would end the first item of the list and the parenthesis could end the list
        // itself.
        QTest::newRow("in, quoted comma and parentheses")
            << u"location_name=in.(\"Beta, Yard (North)\",nothing)"_s << QStringList{u"beta"_s};
        // Once the C++ escapes are removed, the query holds a backslash before each inner quote,
        // which marks it as part of the value and not as its end.
        QTest::newRow("in, escaped quote")
            << u"location_name=in.(\"delta \\\"quoted\\\"\")"_s << QStringList{u"delta"_s};
        // The same value as in the quoted row above, with the quotes, comma and spaces
        // percent-encoded. The quotes have to keep their meaning after decoding.
        QTest::newRow("in, encoded as a client encodes values")
            << u"location_name=in.(%22Beta%2C%20Yard%20(North)%22)"_s << QStringList{u"beta"_s};
        // An empty list is a valid filter that matches no row; filters() still expects status 200.
        QTest::newRow("empty in") << u"status=in.()"_s << QStringList{};
        QTest::newRow("is null") << u"scheduled_at=is.null"_s << QStringList{u"beta"_s, u"delta"_s};
        QTest::newRow("not is null")
            << u"scheduled_at=not.is.null"_s << QStringList{u"alpha"_s, u"epsilon"_s, u"gamma"_s};
        QTest::newRow("not eq") << u"driver_phone=not.eq.111"_s
                                << QStringList{u"delta"_s, u"epsilon"_s, u"gamma"_s};
        QTest::newRow("not in") << u"status=not.in.(pending,done)"_s
                                << QStringList{u"beta"_s, u"delta"_s, u"epsilon"_s};
        QTest::newRow("or") << u"or=(sort_order.eq.0,status.eq.done)"_s
                            << QStringList{u"alpha"_s, u"gamma"_s};
        // The first branch gives epsilon. The nested one takes the stops of driver 111, alpha with
        // sort_order 0 and beta with 1, and keeps only beta because 0 is not greater than 0.
        QTest::newRow("or with nested and")
            << u"or=(driver_phone.eq.333,and(driver_phone.eq.111,sort_order.gt.0))"_s
            << QStringList{u"beta"_s, u"epsilon"_s};
        // The negation covers the whole group: the stops of drivers 111 and 222 are dropped, which
        // leaves epsilon of driver 333.
        QTest::newRow("not.or") << u"not.or=(driver_phone.eq.111,driver_phone.eq.222)"_s
                                << QStringList{u"epsilon"_s};
        QTest::newRow("or with a quoted value")
            << u"or=(location_name.eq.\"Beta, Yard (North)\",location_id.eq.gamma)"_s
            << QStringList{u"beta"_s, u"gamma"_s};
        // Here "in" is both the operator and one of the values, the status of delta. Gamma comes
        // in through "done" and epsilon through sort_order 4, which is not less than 4.
        QTest::newRow("or with in and negation")
            << u"or=(status.in.(done,in),sort_order.not.lt.4)"_s
            << QStringList{u"delta"_s, u"epsilon"_s, u"gamma"_s};
        // Alpha is a day too early. Beta and delta have no time, and a comparison with null is
        // never true, so they drop out without a filter of their own.
        QTest::newRow("time in UTC")
            << u"scheduled_at=gte.2025-03-02T00:00:00Z"_s << QStringList{u"epsilon"_s, u"gamma"_s};
        QTest::newRow("non-ASCII value")
            << u"location_name=eq.Épsilon Ø"_s << QStringList{u"epsilon"_s};
        // Decodes to the single value a&b=c, which no stop has. Had the query been split after
        // decoding, "b=c" would have become a filter of its own and the answer an error instead of
        // an empty list with status 200.
        QTest::newRow("value with ampersand and equals, encoded")
            << u"location_name=eq.a%26b%3Dc"_s << QStringList{};
    }

    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, locations);
        // The order is part of every request because a database promises no row order without one,
        // and the lists are compared position by position.
        const BackendReply reply = m_server->client().get(stopsOfAcme + u"&select=location_id&"_s
                                                          + filter + u"&order=location_id.asc"_s);
        QCOMPARE(reply.status, 200);
        QCOMPARE(field(reply, u"location_id"_s), locations);
    }

    void selectAndOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("locations");
        // Driver 333 comes first with epsilon, then 222 with gamma (2) before delta (3), then 111
        // with alpha (0) before beta (1). The second column decides only within one driver.
        QTest::newRow("two columns")
            << u"driver_phone.desc,sort_order.asc"_s
            << QStringList{u"epsilon"_s, u"gamma"_s, u"delta"_s, u"alpha"_s, u"beta"_s};
        // Beta and delta both lack a time, so location_id settles their order; the others follow
        // by date, 1, 2 and 3 March. Ascending order in PostgreSQL puts nulls last by default, so
        // the modifier does change the result.
        QTest::newRow("nulls first")
            << u"scheduled_at.asc.nullsfirst,location_id"_s
            << QStringList{u"beta"_s, u"delta"_s, u"alpha"_s, u"gamma"_s, u"epsilon"_s};
        // The reverse case: descending order puts nulls first by default, and nullslast moves beta
        // and delta to the end, still sorted by location_id.
        QTest::newRow("descending, nulls last")
            << u"scheduled_at.desc.nullslast,location_id"_s
            << QStringList{u"epsilon"_s, u"gamma"_s, u"alpha"_s, u"beta"_s, u"delta"_s};
    }

    void selectAndOrder()
    {
        QFETCH(QString, order);
        QFETCH(QStringList, locations);
        const BackendReply reply = m_server->client().get(
            stopsOfAcme + u"&select=location_id,sort_order&order="_s + order);
        QCOMPARE(reply.status, 200);
        QCOMPARE(field(reply, u"location_id"_s), locations);
        const QJsonObject first = reply.json().toArray().first().toObject();
        // QJsonObject returns its keys sorted, so this checks which columns came back, not the
        // order they were sent in. The expected list has to be alphabetical.
        QCOMPARE(first.keys(), (QStringList{u"location_id"_s, u"sort_order"_s}));
        QVERIFY(first.value(u"sort_order"_s).isDouble());
    }

    void selectStarGivesEveryColumn()
    {
        // No select parameter is sent at all; leaving it out has to give the whole row.
        const BackendReply reply = m_server->client().get(stopsOfAcme + u"&location_id=eq.alpha"_s);
        QCOMPARE(reply.status, 200);
        const QJsonObject row = reply.json().toArray().first().toObject();
        for (const QString &column : {u"id"_s, u"created_at"_s, u"scheduled_at"_s, u"status"_s})
            QVERIFY2(row.contains(column), qPrintable(column));
        QVERIFY(row.value(u"id"_s).isDouble());
        // Compares moments, not texts, so the answer may write UTC as "Z" or as an offset.
        QCOMPARE(QDateTime::fromString(row.value(u"scheduled_at"_s).toString(), Qt::ISODate),
                 QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
    }

    // The expected header reads first-last/total, with positions counted from 0 and the last one
    // included. A star takes the place of the range when no rows are sent, and of the total when
    // no count was asked for.
    void pagingAndCount_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("countExact");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<int>("rows");

        // Skipping one stop and taking two gives positions 1 and 2. Without a count the server
        // does not say that more rows exist, so the status stays 200.
        QTest::newRow("limit and offset")
            << u"&limit=2&offset=1"_s << false << 200 << QByteArray("1-2/*") << 2;
        // The same page with a count: two of five rows are sent, hence 206 and the total after the
        // slash.
        QTest::newRow("counted page is partial")
            << u"&limit=2&offset=1"_s << true << 206 << QByteArray("1-2/5") << 2;
        QTest::newRow("counted whole") << QString() << true << 200 << QByteArray("0-4/5") << 5;
        // Zero of five rows is still a part of the result, so this is 206, while zero of zero in
        // the next case is the whole of it and gives 200.
        QTest::newRow("count without rows")
            << u"&limit=0"_s << true << 206 << QByteArray("*/5") << 0;
        QTest::newRow("count of nothing")
            << u"&driver_phone=eq.999"_s << true << 200 << QByteArray("*/0") << 0;
        // With a count, the server knows that position 9 lies beyond the five rows. The refusal is
        // expected to carry no Content-Range value.
        QTest::newRow("offset past the end") << u"&offset=9"_s << true << 416 << QByteArray() << 0;
    }

    void pagingAndCount()
    {
        QFETCH(QString, query);
        QFETCH(bool, countExact);
        QFETCH(int, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(int, rows);
        BackendClient::Headers headers;
        if (countExact)
            headers.append({QByteArray("Prefer"), QByteArray("count=exact")});
        const BackendReply reply
            = m_server->client().get(stopsOfAcme + u"&order=sort_order"_s + query, headers);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.headers.value("content-range"), contentRange);
        // A refusal has an error object as its body, so the row count below does not apply to it.
        if (status == 416) {
            QCOMPARE(reply.json()[u"code"_s].toString(), u"PGRST103"_s);
            return;
        }
        QCOMPARE(reply.json().toArray().size(), rows);
    }

    // The same row is posted twice, once for each return preference, to show that the preference
    // changes only the answer and not whether the row is stored.
    void insertAnswersByPreference()
    {
        const QByteArray row
            = "{\"driver_phone\":\"555\",\"company_id\":\"acme\",\"event_type\":\"SHIFT_START\","
              "\"raw_json\":{\"display_time_local\":\"03.02.2025 09:05\"}}";
        const BackendReply minimal
            = m_server->client().post(u"/rest/v1/logs"_s, row, {{"Prefer", "return=minimal"}});
        QCOMPARE(minimal.status, 201);
        QVERIFY(minimal.body.isEmpty());

        const BackendReply represented = m_server->client().post(
            u"/rest/v1/logs"_s, row, {{"Prefer", "return=representation"}});
        QCOMPARE(represented.status, 201);
        const QJsonObject stored = represented.json().toArray().first().toObject();
        QVERIFY(stored.value(u"id"_s).toInteger() > 0);
        QVERIFY(!stored.value(u"created_at"_s).toString().isEmpty());
        // raw_json has to come back as a nested object; if it were returned as a string, looking
        // up the key would give nothing.
        QCOMPARE(stored.value(u"raw_json"_s)[u"display_time_local"_s].toString(),
                 u"03.02.2025 09:05"_s);

        // A list is stored in one request and represented in the order it was sent, cut down to
        // the selected column. The company "list" belongs to this test alone, so the count of 2 is
        // not disturbed by other rows in logs.
        const BackendReply list
            = m_server->client().post(u"/rest/v1/logs?select=event_type"_s,
                                      "[{\"event_type\":\"A\",\"company_id\":\"list\"},{"
                                      "\"event_type\":\"B\",\"company_id\":\"list\"}]",
                                      {{"Prefer", "return=representation"}});
        QCOMPARE(list.status, 201);
        QCOMPARE(field(list, u"event_type"_s), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(countRows(u"logs"_s, u"company_id = 'list'"_s), 2);
    }

    void badBodiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("not JSON") << QByteArray("{nope") << 400 << u"PGRST102"_s;
        QTest::newRow("a scalar") << QByteArray("17") << 400 << u"PGRST102"_s;
        QTest::newRow("list of scalars") << QByteArray("[1,2]") << 400 << u"PGRST102"_s;
        // Each row is valid by itself, but all rows of one list must name the same columns.
        QTest::newRow("keys differ")
            << QByteArray("[{\"event_type\":\"A\"},{\"truck_no\":\"B\"}]") << 400 << u"PGRST102"_s;
        // An unknown name in a body has a code of its own, PGRST204, whereas an unknown name in
        // the query string gives 42703, as malformedQueriesAreRefused expects.
        QTest::newRow("unknown column")
            << QByteArray("{\"no_such_column\":1}") << 400 << u"PGRST204"_s;
        QTest::newRow("wrong type") << QByteArray("{\"id\":\"abc\"}") << 400 << u"22P02"_s;
    }

    void badBodiesAreRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        // Taken anew for each case because other tests leave rows in logs; what matters is that a
        // refused body adds none.
        const qint64 before = countRows(u"logs"_s);
        const BackendReply reply = m_server->client().post(u"/rest/v1/logs"_s, body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.json()[u"code"_s].toString(), code);
        QCOMPARE(countRows(u"logs"_s), before);
    }

    void upsertMergesOnThePrimaryKey()
    {
        const BackendClient::Headers merge{
            {"Prefer", "resolution=merge-duplicates,return=minimal"}};
        QCOMPARE(m_server->client()
                     .post(u"/rest/v1/live_status"_s,
                           "{\"driver_phone\":\"777\",\"company_id\":\"acme\",\"trip_state\":"
                           "\"idle\",\"seal_no\":\"S1\"}",
                           merge)
                     .status,
                 201);
        // The same driver and company again, this time without seal_no. The answer is 201 even
        // though the existing row is changed and no new one is made.
        QCOMPARE(
            m_server->client()
                .post(
                    u"/rest/v1/live_status"_s,
                    "{\"driver_phone\":\"777\",\"company_id\":\"acme\",\"trip_state\":\"loaded\"}",
                    merge)
                .status,
            201);
        const BackendReply reply = m_server->client().get(
            u"/rest/v1/live_status?driver_phone=eq.777&select=trip_state,seal_no"_s);
        QCOMPARE(reply.json().toArray().size(), 1);
        // Columns the second write left out keep their values.
        QCOMPARE(reply.json()[0][u"trip_state"_s].toString(), u"loaded"_s);
        QCOMPARE(reply.json()[0][u"seal_no"_s].toString(), u"S1"_s);

        // Without a resolution preference the same row is a plain insert, and the unique violation
        // 23505 reaches the client as a conflict, 409.
        const BackendReply plain = m_server->client().post(
            u"/rest/v1/live_status"_s, "{\"driver_phone\":\"777\",\"company_id\":\"acme\"}");
        QCOMPARE(plain.status, 409);
        QCOMPARE(plain.json()[u"code"_s].toString(), u"23505"_s);
    }

    void upsertMergesOnNamedColumns()
    {
        const QString path
            = u"/rest/v1/cmr_documents?on_conflict=company_id,container_number,trip_id"_s;
        const BackendClient::Headers merge{{"Prefer", "resolution=merge-duplicates"}};
        // The three columns named in on_conflict are equal in both passes and only the status
        // differs, so the second pass must turn "draft" into "finished" instead of adding a row.
        // The count below covers the whole table, so no other test may write to it.
        for (const QString &status : {u"draft"_s, u"finished"_s}) {
            const QJsonObject row{{u"company_id"_s, u"acme"_s},
                                  {u"container_number"_s, u"MSKU1234565"_s},
                                  {u"trip_id"_s, u"t1"_s},
                                  {u"cmr_id"_s, u"c1"_s},
                                  {u"status"_s, status},
                                  {u"payload"_s, QJsonObject{{u"document"_s, QJsonObject()}}}};
            QCOMPARE(m_server->client().post(path, jsonBody(row), merge).status, 201);
        }
        QCOMPARE(countRows(u"cmr_documents"_s), 1);
        const BackendReply reply
            = m_server->client().get(u"/rest/v1/cmr_documents?select=status"_s);
        QCOMPARE(field(reply, u"status"_s), QStringList{u"finished"_s});
    }

    void replayedEventIsStoredOnce()
    {
        const QString path = u"/rest/v1/logs?on_conflict=company_id,driver_phone,client_event_id"_s;
        const BackendClient::Headers ignore{
            {"Prefer", "resolution=ignore-duplicates,return=minimal"}};
        // The second pass repeats the event's identity under a different event_type, which lets
        // the last check tell which of the two was kept: the first. The replay is answered with
        // 201 like the original, so a sender that repeats itself sees no error.
        for (const QString &type : {u"GATE_IN"_s, u"GATE_IN_REPLAYED"_s}) {
            const QJsonObject row{{u"client_event_id"_s, u"dev1-42"_s},
                                  {u"company_id"_s, u"replay"_s},
                                  {u"driver_phone"_s, u"31600000042"_s},
                                  {u"event_type"_s, type}};
            QCOMPARE(m_server->client().post(path, jsonBody(row), ignore).status, 201);
        }
        const BackendReply reply
            = m_server->client().get(u"/rest/v1/logs?company_id=eq.replay&select=event_type"_s);
        QCOMPARE(field(reply, u"event_type"_s), QStringList{u"GATE_IN"_s});
    }

    // A journal row keeps the time it says it happened, unless no clock anywhere can show it
    // yet, it is older than the journal or it is no time: then it takes the server's, and what
    // was sent stays in raw_json. A row sent without a time takes the server's too.
    void journalTimesNoClockCanShowTakeTheServers_data()
    {
        // A null string means that the key is left out of the body, which is not the same as
        // sending an empty text.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("kept");
        const QDateTime utc = QDateTime::currentDateTimeUtc();
        // Writes a moment without a zone and with six decimals: Qt gives milliseconds, and the
        // literal zeros fill them up, so 07.123 becomes 07.123000. This is the form in which
        // event_time is read back, so a kept time can be compared as text.
        const auto local = [](const QDateTime &moment) {
            return moment.toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz000"_s);
        };
        QTest::newRow("an hour ago") << local(utc.addSecs(-3600)) << true;
        // Local clocks run up to 14 hours ahead of UTC, so a sender may honestly report this time.
        // The next case, 24 hours ahead, is beyond all of them.
        QTest::newRow("twelve hours ahead of UTC") << local(utc.addSecs(qint64(12) * 3600)) << true;
        QTest::newRow("a day ahead") << local(utc.addDays(1)) << false;
        QTest::newRow("far ahead") << u"2099-01-01T00:00:00.000000"_s << false;
        QTest::newRow("no time") << u"zzz"_s << false;
        // Has the right form but names a day that does not exist. The row must still be stored,
        // with the server's time, and not be refused for it.
        QTest::newRow("no such day") << u"2026-02-31T10:00:00.000000"_s << false;
        QTest::newRow("before the common era") << u"4713-01-01T00:00 BC"_s << false;
        QTest::newRow("before the journal began") << u"2024-12-31T23:59:59.000000"_s << false;
        QTest::newRow("none sent") << QString() << false;
    }
    void journalTimesNoClockCanShowTakeTheServers()
    {
        QFETCH(QString, sent);
        QFETCH(bool, kept);
        // The name of the test row is stored as event_type, so each journal row can be traced to
        // its case.
        QJsonObject row{{u"company_id"_s, u"times"_s},
                        {u"driver_phone"_s, u"31600000077"_s},
                        {u"event_type"_s, QString::fromUtf8(QTest::currentDataTag())}};
        if (!sent.isNull())
            row.insert(u"event_time"_s, sent);
        const BackendReply reply = m_server->client().post(u"/rest/v1/logs"_s, jsonBody(row),
                                                           {{"Prefer", "return=representation"}});
        QCOMPARE(reply.status, 201);
        const QJsonObject stored = reply.json().toArray().first().toObject();
        const QString time = stored.value(u"event_time"_s).toString();
        const QJsonObject raw = stored.value(u"raw_json"_s).toObject();
        if (kept) {
            QCOMPARE(time, sent);
            QVERIFY(!raw.contains(u"sent_event_time"_s));
        } else {
            // The replaced text is kept only if there was one. When nothing was sent, the key has
            // to be absent, and the next comparison then holds because an absent value reads as an
            // empty string, which equals a null one.
            QCOMPARE(raw.contains(u"sent_event_time"_s), !sent.isNull());
            QCOMPARE(raw.value(u"sent_event_time"_s).toString(), sent);
            // The server's time is not known here, so only its form is checked: a date and time
            // without a zone and with exactly six decimals.
            QVERIFY2(QRegularExpression(u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{6}$"_s)
                         .match(time)
                         .hasMatch(),
                     qPrintable(time));
            QVERIFY(time != sent);
        }
    }

    void patchAndDelete()
    {
        // Asks for the generated id alone, which is then used to address this one row in all the
        // later requests.
        const BackendReply created = m_server->client().post(
            u"/rest/v1/planned_stops?select=id"_s,
            "{\"company_id\":\"patch\",\"driver_phone\":\"1\",\"location_id\":"
            "\"p\",\"scheduled_at\":\"2025-05-01T08:00:00Z\"}",
            {{"Prefer", "return=representation"}});
        QCOMPARE(created.status, 201);
        const QString byId = u"/rest/v1/planned_stops?id=eq."_s
            + QString::number(created.json()[0][u"id"_s].toInteger());

        const BackendReply minimal
            = m_server->client().send("PATCH", byId, "{\"status\":\"arrived\"}");
        QCOMPARE(minimal.status, 204);
        QVERIFY(minimal.body.isEmpty());
        // A null in the body clears the column; it does not mean "leave it alone". The status in
        // the answer still shows the earlier patch, because this one does not name it.
        const BackendReply represented = m_server->client().send(
            "PATCH", byId + u"&select=status,scheduled_at"_s, "{\"scheduled_at\":null}",
            {{"Prefer", "return=representation"}});
        QCOMPARE(represented.status, 200);
        QCOMPARE(represented.json()[0][u"status"_s].toString(), u"arrived"_s);
        QVERIFY(represented.json()[0][u"scheduled_at"_s].isNull());

        // A filter that matches no row is no error: the answer is the same 204 as for a change
        // that took effect.
        const BackendReply nothingMatched = m_server->client().send(
            "PATCH", u"/rest/v1/planned_stops?id=eq.0"_s, "{\"status\":\"done\"}");
        QCOMPARE(nothingMatched.status, 204);

        // A deletion can return the rows it removed, and then answers 200 in place of 204.
        const BackendReply removed
            = m_server->client().send("DELETE", byId, {}, {{"Prefer", "return=representation"}});
        QCOMPARE(removed.status, 200);
        QCOMPARE(removed.json().toArray().size(), 1);
        QCOMPARE(countRows(u"planned_stops"_s, u"company_id = 'patch'"_s), 0);
        // Deleting the row a second time finds nothing and still gives 204, so a client can repeat
        // a deletion.
        QCOMPARE(m_server->client().send("DELETE", byId).status, 204);
    }

    void writesWithoutFilterAreRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("query");
        QTest::newRow("patch") << QByteArray("PATCH") << QString();
        QTest::newRow("delete") << QByteArray("DELETE") << QString();
        // A select only chooses what to return and does not narrow the rows, so it does not count
        // as a filter.
        QTest::newRow("delete with only a select") << QByteArray("DELETE") << u"?select=id"_s;
        // This one does have a filter; it is refused because of the limit.
        QTest::newRow("delete with a limit")
            << QByteArray("DELETE") << u"?company_id=eq.acme&limit=1"_s;
    }

    void writesWithoutFilterAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, query);
        const BackendReply reply = m_server->client().send(
            method, u"/rest/v1/planned_stops"_s + query, "{\"status\":\"done\"}");
        QCOMPARE(reply.status, 400);
        // Four of the five acme stops are not "done", as gamma was seeded so. An update that
        // slipped through would lower this to 0, and a deletion would lower it too.
        QCOMPARE(countRows(u"planned_stops"_s, u"company_id = 'acme' AND status <> 'done'"_s), 4);
    }

    void companyProfileReadsBackAsSaved()
    {
        // The rules text must come back character for character, spacing included.
        const QByteArray rules = "[ {\"event\": \"gate\",  \"targets\": [\"chat\"]} ]";
        // The body is put together as text because passing the rules through QJsonDocument would
        // write them out again with its own spacing, and the comparison below would prove nothing.
        const QByteArray row
            = "{\"company_id\":\"acme\",\"legal_name\":\"Acme B.V.\",\"reg_no\":\"KVK "
              "123\",\"bank_details\":\"NL00 BANK 0123\",\"country\":\"NL\",\"phone\":\"+31 10 "
              "000\",\"report_shift\":false,\"report_rules\":"
            + rules + ",\"chat_config\":{\"mode\":\"internal\"}}";
        QCOMPARE(m_server->client()
                     .post(u"/rest/v1/companies"_s, row,
                           {{"Prefer", "resolution=merge-duplicates,return=minimal"}})
                     .status,
                 201);
        const BackendReply reply
            = m_server->client().get(u"/rest/v1/companies?company_id=eq.acme&select=*&limit=1"_s);
        const QJsonObject stored = reply.json()[0].toObject();
        // The rules are sent as a JSON array but come back as a string holding the same text,
        // whereas chat_config below comes back as an object.
        QCOMPARE(stored.value(u"report_rules"_s).toString().toUtf8(), rules);
        QCOMPARE(stored.value(u"chat_config"_s)[u"mode"_s].toString(), u"internal"_s);
        // Each default is the opposite of the expected value, so a missing column fails the check
        // instead of passing by luck. report_trip was not sent at all; its true has to come from
        // the table.
        QCOMPARE(stored.value(u"report_shift"_s).toBool(true), false);
        QCOMPARE(stored.value(u"report_trip"_s).toBool(false), true);
        for (const QString &column : {u"reg_no"_s, u"bank_details"_s, u"country"_s, u"phone"_s})
            QVERIFY2(!stored.value(column).toString().isEmpty(), qPrintable(column));
    }

    void booleanFilters()
    {
        QCOMPARE(m_server->client()
                     .post(u"/rest/v1/traffic_alerts"_s,
                           "[{\"company_id\":\"acme\",\"location_id\":\"on\",\"active\":true}, "
                           "{\"company_id\":\"acme\",\"location_id\":\"off\",\"active\":false}]")
                     .status,
                 201);
        const QString base = u"/rest/v1/traffic_alerts?company_id=eq.acme&select=location_id&"_s;
        // Booleans can be asked for with "is" as well as "eq"; each form has to pick out just one
        // of the two alerts.
        QCOMPARE(field(m_server->client().get(base + u"active=is.true"_s), u"location_id"_s),
                 QStringList{u"on"_s});
        QCOMPARE(field(m_server->client().get(base + u"active=eq.false"_s), u"location_id"_s),
                 QStringList{u"off"_s});
    }

    // Each fault has its code: PGRST205 for the table, 42703 for a column in the query, and
    // PGRST100 for a query that does not parse or asks for too much. 22P02 and 42883 are
    // PostgreSQL's own codes for a value that does not fit the type and for an operator the type
    // lacks.
    void malformedQueriesAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown table") << u"/rest/v1/no_such_table"_s << 404 << u"PGRST205"_s;
        QTest::newRow("unknown filter column") << u"/rest/v1/logs?nope=eq.1"_s << 400 << u"42703"_s;
        QTest::newRow("unknown select column")
            << u"/rest/v1/logs?select=id,nope"_s << 400 << u"42703"_s;
        QTest::newRow("unknown order column")
            << u"/rest/v1/logs?order=nope.desc"_s << 400 << u"42703"_s;
        QTest::newRow("unknown operator") << u"/rest/v1/logs?id=approx.1"_s << 400 << u"PGRST100"_s;
        QTest::newRow("filter without operator") << u"/rest/v1/logs?id=1"_s << 400 << u"PGRST100"_s;
        QTest::newRow("bad order modifier")
            << u"/rest/v1/logs?order=id.sideways"_s << 400 << u"PGRST100"_s;
        QTest::newRow("negative limit") << u"/rest/v1/logs?limit=-1"_s << 400 << u"PGRST100"_s;
        QTest::newRow("unbalanced or") << u"/rest/v1/logs?or=(id.eq.1"_s << 400 << u"PGRST100"_s;
        QTest::newRow("value of the wrong type")
            << u"/rest/v1/logs?id=eq.abc"_s << 400 << u"22P02"_s;
        QTest::newRow("like on a number") << u"/rest/v1/logs?id=like.1*"_s << 400 << u"42883"_s;
        QTest::newRow("is with another word")
            << u"/rest/v1/logs?id=is.maybe"_s << 400 << u"PGRST100"_s;
        // The database reads at most 1,664 columns at once.
        QTest::newRow("select of 2000 columns")
            << u"/rest/v1/logs?select="_s + QStringList(2000, u"id"_s).join(u',') << 400
            << u"PGRST100"_s;
        // Here the request names only 200 items, so the limit has to be applied to the columns the
        // stars stand for. The case needs a table of at least 9 columns: 200 × 8 is 1600 and would
        // still fit, 200 × 9 is 1800 and does not.
        QTest::newRow("select of stars beyond 1664 columns") << u"/rest/v1/logs?select="_s
                + QStringList(200, u"*"_s).join(u',') << 400 << u"PGRST100"_s;
    }

    void malformedQueriesAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, code);
        const BackendReply reply = m_server->client().get(path);
        QCOMPARE(reply.status, status);
        const QJsonObject error = reply.json().toObject();
        QCOMPARE(error.value(u"code"_s).toString(), code);
        QVERIFY(!error.value(u"message"_s).toString().isEmpty());
        // Only the presence of these two keys is checked; their values may be null.
        QVERIFY(error.contains(u"details"_s) && error.contains(u"hint"_s));
    }

    // The other side of the limit in malformedQueriesAreRefused: exactly 1664 columns must still
    // work. Only the rows are counted, because the repeated name collapses into a single key once
    // the JSON is parsed.
    void selectOfAsManyColumnsAsTheDatabaseReadsIsAnswered()
    {
        const BackendReply reply = m_server->client().get(stopsOfAcme + u"&select="_s
                                                          + QStringList(1664, u"id"_s).join(u','));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().toArray().size(), 5);
    }

    void concurrentRequestsAllAnswer()
    {
        // A manager of its own lets all 24 requests be started before the first answer is awaited,
        // which the fixture's client cannot do, as each of its calls returns a finished reply. Qt
        // opens only a few connections to one host at a time and queues the remaining requests.
        QNetworkAccessManager manager;
        QList<QNetworkReply *> replies;
        for (int i = 0; i < 24; ++i) {
            QNetworkRequest request(QUrl(m_server->backend().rootUrl().toString()
                                         + u"/rest/v1/planned_stops?select=id&limit=3"_s));
            request.setRawHeader("apikey", m_server->backend().anonKey().toUtf8());
            request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
            replies.append(manager.get(request));
        }
        for (QNetworkReply *reply : std::as_const(replies)) {
            // While one reply is awaited the event loop also serves the others, so a later one may
            // have finished already. Its signal would not come again, and waiting for it would run
            // into the ten-second limit.
            if (!reply->isFinished())
                QVERIFY(QSignalSpy(reply, &QNetworkReply::finished).wait(10000));
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            QCOMPARE(QJsonDocument::fromJson(reply->readAll()).array().size(), 3);
            // Frees each reply once it is checked. If a check above fails and leaves the function
            // early, the remaining replies are deleted with the manager, which is their parent.
            delete reply;
        }
    }
};

QTEST_GUILESS_MAIN(TestServerTables)
#include "tst_server_tables.moc"
