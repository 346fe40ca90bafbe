// The spreadsheet stand-in over HTTP, as the spreadsheet sender talks to it: rows appended and
// read back as written, rows updated by a column value, the service id as the only key, the
// requests it refuses, and scripts/sheets, which keeps a data folder's sheets and id across
// restarts.

#include "local_backend.h"
#include "local_sheets.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Cells = QList<std::pair<QString, QString>>;

// The event log's columns in the order the sender writes them, with a row of its values.
const Cells eventLogRow{
    {u"ID_Часу (Комп'ютер)"_s, u"07.03.2025 06:05"_s},
    {u"Час для Логіста"_s, u"2025-03-07T06:05:11.000"_s},
    {u"Водій"_s, u"380501234567"_s},
    {u"Номер Трака"_s, u"AA1234BB / T-17"_s},
    {u"Номер Шасі"_s, u"BX5678CH / C-4"_s},
    {u"Замовник (Логіст)"_s, u"brenmoor"_s},
    {u"Подія (Статус)"_s, u"📥 АВТО В'ЇЗД"_s},
    {u"Локація (Термінал)"_s, u"Рейс trip-9 (95 хв)"_s},
    {u"Номер Контейнера / Реліз"_s, u"MSCU1234565"_s},
    {u"Координати GPS"_s, u"51.9489, 4.0523"_s},
    {u"Адреса GPS"_s, u"{\"source\":\"Platform Crowdsourced Point\",\"cardNumber\":\"CC1\"}"_s},
};

// A live status row: other columns than the event log's, in no alphabetical order either.
const Cells liveStatusRow{
    {u"companyId"_s, u"brenmoor"_s},
    {u"driverId"_s, u"380501234567"_s},
    {u"driverName"_s, u"Олена Коваль"_s},
    {u"truckPlate"_s, u"AA1234BB"_s},
    {u"tripState"_s, u"shiftActive"_s},
    {u"lastAction"_s, u"gateIn|ECT Delta"_s},
    {u"updatedAt"_s, u"2025-03-07T06:05:11.000"_s},
};

// Encodes the UTF-8 bytes of the text, including the slash, so that a value stays one path
// segment: CC/2025/07 becomes CC%2F2025%2F07. The result is plain ASCII, which is why fromLatin1
// loses nothing.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// QJsonDocument takes a list or an object but no bare text, so the text is written as a list of
// one and the brackets are cut off: ["a"] becomes "a", with quotes and escapes in place.
QByteArray quoted(const QString &text)
{
    const QByteArray list = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return list.sliced(1, list.size() - 2);
}

// The row's JSON text with its columns in the given order (QJsonObject would sort them).
QByteArray rowJson(const Cells &cells)
{
    // The members are joined by hand to keep their order; no cells at all give {}.
    QByteArrayList members;
    for (const auto &[column, value] : cells)
        members << quoted(column) + ':' + quoted(value);
    return '{' + members.join(',') + '}';
}

// Meant for comparing content: two QJsonObjects are equal whatever order their columns came in, so
// the order is checked on the raw text with standInOrder.
QJsonObject rowObject(const Cells &cells)
{
    QJsonObject row;
    for (const auto &[column, value] : cells)
        row.insert(column, value);
    return row;
}

// Wraps one row in the list that an append expects, so the server should answer with a created
// count of 1.
QByteArray appendBody(const Cells &cells)
{
    return "{\"data\": [" + rowJson(cells) + "]}";
}

// A body that is not a JSON object gives an empty one, in which a looked-up field is undefined and
// fails the isString checks.
QJsonObject jsonObject(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// Whether the columns first stand in the text in this order.
bool standInOrder(const QByteArray &text, const QStringList &columns)
{
    // Starting at -1 lets one comparison catch both faults, as indexOf also gives -1 for a missing
    // column. In {"b":"1","a":"2"} the columns a, b stand at 9 and 1, so b fails. The search takes
    // the first match anywhere in the text, so a value equal to a column's name could be found
    // instead.
    qsizetype last = -1;
    for (const QString &column : columns) {
        const qsizetype at = text.indexOf(quoted(column));
        if (at <= last)
            return false;
        last = at;
    }
    return true;
}

QStringList columnsOf(const Cells &cells)
{
    QStringList columns;
    for (const auto &cell : cells)
        columns << cell.first;
    return columns;
}

// Talks to one stand-in the way the sender does: no key header, the id in the path.
class SheetsClient
{
public:
    // The endpoint path is copied here, so a client describes the instance as it was at that
    // moment; the restart tests make a new one for each request.
    explicit SheetsClient(const LocalSheets &sheets)
        : m_http(sheets.rootUrl(), QString())
        , m_endpoint(sheets.endpointPath())
    {
    }

    BackendReply read(const QString &sheet) const
    {
        return m_http.get(m_endpoint + sheetQuery(sheet));
    }
    // The body goes out unchanged, which lets the tests send broken JSON through the same path as
    // good rows.
    BackendReply append(const QString &sheet, const QByteArray &body) const
    {
        return m_http.post(m_endpoint + sheetQuery(sheet), body);
    }
    // Column and value are encoded separately and the slashes between them are not, so the server
    // gets exactly two segments after the endpoint, whatever the texts contain.
    BackendReply update(const QString &sheet, const QString &column, const QString &value,
                        const QByteArray &body) const
    {
        return m_http.send(
            "PUT", m_endpoint + u'/' + encoded(column) + u'/' + encoded(value) + sheetQuery(sheet),
            body);
    }
    // Any request below the root, as it stands.
    BackendReply send(const QByteArray &method, const QString &pathAndQuery,
                      const QByteArray &body = {}) const
    {
        // Nothing is encoded here: the caller must pass a path and query that are ready to send.
        return m_http.send(method, pathAndQuery, body);
    }
    // Leaves the status aside, and a body that is not a JSON list comes back as an empty one;
    // tests that care about the difference use read().
    [[nodiscard]] QJsonArray rows(const QString &sheet) const
    {
        return QJsonDocument::fromJson(read(sheet).body).array();
    }

    static QString sheetQuery(const QString &sheet) { return u"?sheet="_s + encoded(sheet); }

private:
    BackendClient m_http;
    QString m_endpoint;
};

} // namespace

// Most tests talk through m_client to the shared instance and keep apart by sheet name. Those that
// stop the server or read its files start an instance of their own, so that they don't disturb
// other programs using the shared one.
class TestSheetsServer : public QObject
{
    Q_OBJECT

    // The CTest fixture's instance, shared with other test programs and kept across repeated
    // runs: every sheet used on it is named after this run, the test and its data row.
    std::unique_ptr<LocalSheets> m_sheets;
    // Made in initTestCase once the fixture is known, and bound to it for the whole run.
    std::unique_ptr<SheetsClient> m_client;
    // Set once per test object, so all its sheets share it. The process id separates programs
    // running side by side, and the random part separates runs that happen to get the same id.
    QString m_run = u"%1-%2"_s.arg(QCoreApplication::applicationPid())
                        .arg(QRandomGenerator::global()->bounded(1000000));

    // Depends on the running test and data row, so it can't be used in a _data function to name
    // the sheet its rows will use: no row is current there. A test without rows has an empty tag.
    // The server refuses a name of 101 characters, so test names and tags have to stay short.
    QString ownSheet() const
    {
        return u"Аркуш %1 %2 %3"_s.arg(m_run, QString::fromLatin1(QTest::currentTestFunction()),
                                       QString::fromLatin1(QTest::currentDataTag()));
    }
    // The sheet that every data row of otherRequestsAreRefused checks.
    QString refusalsSheet() const { return u"Аркуш %1 refusals"_s.arg(m_run); }

    // Gives a running instance or null, with the reason written to the log. The caller owns it and
    // must check the pointer first.
    static std::unique_ptr<LocalSheets> startedOwnInstance()
    {
        QString why;
        auto sheets = LocalSheets::create(&why);
        // Start is tried only on an instance that was created; one that fails to start is dropped,
        // so no half-started instance gets out.
        if (sheets && !sheets->start(&why))
            sheets.reset();
        if (!sheets)
            qWarning().noquote() << why;
        return sheets;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // A failure in initTestCase makes Qt Test skip the test functions, which is why they use
        // m_sheets and m_client without checking them.
        m_sheets = LocalSheets::fixture(&why);
        QVERIFY2(m_sheets, qPrintable(why));
        m_client = std::make_unique<SheetsClient>(*m_sheets);
    }

    void appendedRowsReadBackAsWritten()
    {
        const QString sheet = ownSheet();
        const BackendReply first = m_client->append(sheet, appendBody(eventLogRow));
        QCOMPARE(first.status, 201);
        QCOMPARE(jsonObject(first.body).value(u"created"_s).toInt(), 1);
        // The second row shares no column with the first, so a sheet has no fixed set of columns.
        QCOMPARE(m_client->append(sheet, appendBody(liveStatusRow)).status, 201);

        const BackendReply read = m_client->read(sheet);
        QCOMPARE(read.status, 200);
        QVERIFY(read.headers.value("content-type").startsWith("application/json"));
        const QJsonArray rows = QJsonDocument::fromJson(read.body).array();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).toObject(), rowObject(eventLogRow));
        QCOMPARE(rows.at(1).toObject(), rowObject(liveStatusRow));
        // Object comparison ignores order, so this looks at the raw text. One pass can cover both
        // rows because no column name occurs in both.
        QVERIFY2(standInOrder(read.body, columnsOf(eventLogRow) + columnsOf(liveStatusRow)),
                 read.body.constData());
    }

    void sheetNeverWrittenReadsEmpty()
    {
        const BackendReply read = m_client->read(ownSheet());
        QCOMPARE(read.status, 200);
        // An empty array also comes out of an unreadable body, so the test first makes sure that a
        // list was really sent.
        QVERIFY(QJsonDocument::fromJson(read.body).isArray());
        QVERIFY(QJsonDocument::fromJson(read.body).array().isEmpty());
    }

    void updateChangesEveryRowHoldingTheValue_data()
    {
        // These values would break the path if they were sent as they are: a slash would add a
        // segment and a question mark would begin the query.
        QTest::addColumn<QString>("value");
        QTest::newRow("slash") << u"CC/2025/07"_s;
        QTest::newRow("space") << u"Maasvlakte Plaza"_s;
        QTest::newRow("ampersand") << u"Smit & Zonen"_s;
        QTest::newRow("cyrillic") << u"Південний термінал"_s;
        QTest::newRow("all at once") << u"Київ/Бровари & Ко 1?"_s;
    }
    void updateChangesEveryRowHoldingTheValue()
    {
        QFETCH(QString, value);
        const QString sheet = ownSheet();
        const Cells held{{u"cardNumber"_s, value},
                         {u"driverPhone"_s, u"380501111111"_s},
                         {u"status"_s, u"blocked"_s}};
        // Matches like the first row but has no driverPhone, so the update has to cope with rows
        // of different shapes.
        const Cells heldToo{{u"cardNumber"_s, value}, {u"status"_s, u"blocked"_s}};
        // Near misses: a longer value, and the value under another column.
        const Cells longer{{u"cardNumber"_s, value + u" 2"_s}, {u"status"_s, u"blocked"_s}};
        const Cells elsewhere{{u"cardNumber"_s, u"CC2"_s}, {u"driverPhone"_s, value}};
        // The matching rows are placed at 0 and 2 with a near miss after each, so an update that
        // stops at the first match or runs on to its neighbour shows up.
        for (const Cells &row : {held, longer, heldToo, elsewhere})
            QCOMPARE(m_client->append(sheet, appendBody(row)).status, 201);

        // Changes one column the rows have, status, and one they lack, driverName, to see both
        // cases in a single request.
        const BackendReply update = m_client->update(
            sheet, u"cardNumber"_s, value,
            "{\"data\": " + rowJson({{u"status"_s, u"active"_s}, {u"driverName"_s, u"Олена"_s}})
                + "}");
        QCOMPARE(update.status, 200);
        // Four rows, two of them changed: the longer value shows that the whole text must be
        // equal, and the last row that the named column counts.
        QCOMPARE(jsonObject(update.body).value(u"updated"_s).toInt(), 2);

        // A column the row has keeps its place; a new one goes last.
        const Cells heldAfter{{u"cardNumber"_s, value},
                              {u"driverPhone"_s, u"380501111111"_s},
                              {u"status"_s, u"active"_s},
                              {u"driverName"_s, u"Олена"_s}};
        const Cells heldTooAfter{
            {u"cardNumber"_s, value}, {u"status"_s, u"active"_s}, {u"driverName"_s, u"Олена"_s}};
        const BackendReply read = m_client->read(sheet);
        const QJsonArray rows = QJsonDocument::fromJson(read.body).array();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).toObject(), rowObject(heldAfter));
        QCOMPARE(rows.at(1).toObject(), rowObject(longer));
        QCOMPARE(rows.at(2).toObject(), rowObject(heldTooAfter));
        QCOMPARE(rows.at(3).toObject(), rowObject(elsewhere));
        // Each of these columns first occurs in row 0, so this checks the order there: status
        // before the added driverName.
        QVERIFY2(standInOrder(read.body, columnsOf(heldAfter)), read.body.constData());
    }

    void updateHoldingNoValueChangesNothing()
    {
        const QString sheet = ownSheet();
        const Cells row{{u"phone"_s, u"380501111111"_s}, {u"role"_s, u"driver"_s}};
        QCOMPARE(m_client->append(sheet, appendBody(row)).status, 201);
        const QByteArray change = "{\"data\": {\"role\": \"planner\"}}";

        // A value that no row holds is no error: the answer is 200 with a count of 0.
        const BackendReply none = m_client->update(sheet, u"phone"_s, u"380509999999"_s, change);
        QCOMPARE(none.status, 200);
        QCOMPARE(jsonObject(none.body).value(u"updated"_s).toInt(), 0);
        QCOMPARE(m_client->rows(sheet), QJsonArray{rowObject(row)});

        // The same goes for a sheet that does not exist, and the attempt must not leave a row in
        // it.
        const QString unknown = sheet + u" (never written)"_s;
        const BackendReply noSheet
            = m_client->update(unknown, u"phone"_s, u"380501111111"_s, change);
        QCOMPARE(noSheet.status, 200);
        QCOMPARE(jsonObject(noSheet.body).value(u"updated"_s).toInt(), 0);
        QVERIFY(m_client->rows(unknown).isEmpty());
    }

    void otherServiceIdIsRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("otherId");
        const QString id = m_sheets->serviceId();
        QString changed = id;
        // Picks a letter that differs from the present one: a becomes b, and anything else becomes
        // a.
        changed.back() = changed.back() == u'a' ? u'b' : u'a';
        const QList<std::pair<const char *, QString>> others{
            {"last character changed", changed},
            {"prefix", id.chopped(1)},
            {"longer", id + u'0'},
            {"empty", QString()},
        };
        // Three methods with four ids make twelve rows, since each method must check the id for
        // itself. The prefix and the longer id would pass a comparison that looks at only part of
        // the text.
        for (const QByteArray method : {"GET", "POST", "PUT"}) {
            for (const auto &[name, other] : others)
                QTest::addRow("%s %s", method.constData(), name) << method << other;
        }
    }
    void otherServiceIdIsRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, otherId);
        const QString sheet = ownSheet();
        const Cells row{{u"phone"_s, u"380501111111"_s}, {u"role"_s, u"driver"_s}};
        // Written with the right id, so that there is a row which a wrong id could reveal or
        // change.
        QCOMPARE(m_client->append(sheet, appendBody(row)).status, 201);

        const QString endpoint = u"/api/v1/"_s + otherId;
        const QString query = SheetsClient::sheetQuery(sheet);
        const QByteArray change = "{\"data\": [{\"phone\": \"1\", \"role\": \"superadmin\"}]}";
        // The requests are well formed apart from the id: PUT names a column and value that exist
        // and sends an object, POST sends a list of rows. The refusal can therefore come from
        // nothing but the id.
        const BackendReply reply = method == "PUT"
            ? m_client->send(method, endpoint + u"/phone/380501111111"_s + query,
                             "{\"data\": {\"role\": \"superadmin\"}}")
            : m_client->send(method, endpoint + query, method == "POST" ? change : "");
        QCOMPARE(reply.status, 404);
        QVERIFY(!reply.body.contains("380501111111"));
        // Read with the right id again: one unchanged row means that neither the POST nor the PUT
        // got through.
        QCOMPARE(m_client->rows(sheet), QJsonArray{rowObject(row)});
    }

    void malformedBodiesAreRefused_data()
    {
        // An append takes a list of rows under data and an update a single object, so each shape
        // is also sent to the method that expects the other.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("append: cut short")
            << QByteArray("POST") << QByteArray("{\"data\": [{\"a\"");
        QTest::newRow("append: not JSON") << QByteArray("POST") << QByteArray("a=2");
        QTest::newRow("append: no body") << QByteArray("POST") << QByteArray();
        QTest::newRow("append: a list") << QByteArray("POST") << QByteArray("[{\"a\": \"2\"}]");
        QTest::newRow("append: no data")
            << QByteArray("POST") << QByteArray("{\"rows\": [{\"a\": \"2\"}]}");
        QTest::newRow("append: data null") << QByteArray("POST") << QByteArray("{\"data\": null}");
        QTest::newRow("append: data a row")
            << QByteArray("POST") << QByteArray("{\"data\": {\"a\": \"2\"}}");
        // The first row is good and the second is not. As the sheet must stay unchanged, an append
        // is taken whole or not at all.
        QTest::newRow("append: a row a text")
            << QByteArray("POST") << QByteArray("{\"data\": [{\"a\": \"2\"}, \"a\"]}");
        QTest::newRow("update: cut short") << QByteArray("PUT") << QByteArray("{\"data\": {");
        QTest::newRow("update: no data")
            << QByteArray("PUT") << QByteArray("{\"cells\": {\"a\": \"2\"}}");
        QTest::newRow("update: data a list")
            << QByteArray("PUT") << QByteArray("{\"data\": [{\"a\": \"2\"}]}");
        QTest::newRow("update: data a text")
            << QByteArray("PUT") << QByteArray("{\"data\": \"2\"}");
    }
    void malformedBodiesAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        const QString sheet = ownSheet();
        const Cells row{{u"a"_s, u"1"_s}};
        QCOMPARE(m_client->append(sheet, appendBody(row)).status, 201);

        // The update aims at a = 1, which the stored row holds, so a body accepted by mistake
        // would change something that can be seen.
        const BackendReply reply = method == "PUT" ? m_client->update(sheet, u"a"_s, u"1"_s, body)
                                                   : m_client->append(sheet, body);
        QCOMPARE(reply.status, 400);
        QVERIFY(jsonObject(reply.body).value(u"error"_s).isString());
        QCOMPARE(m_client->rows(sheet), QJsonArray{rowObject(row)});
    }

    void otherRequestsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("below"); // what follows the endpoint
        QTest::addColumn<int>("status");
        // The rows fall into three groups: 405 for a path that exists but not with this method,
        // 400 for a missing or bad name, 404 for a path of no known shape.
        const QString sheet = SheetsClient::sheetQuery(refusalsSheet());
        QTest::newRow("DELETE a sheet") << QByteArray("DELETE") << sheet << 405;
        QTest::newRow("PUT a sheet") << QByteArray("PUT") << sheet << 405;
        QTest::newRow("PATCH rows") << QByteArray("PATCH") << u"/a/1"_s + sheet << 405;
        QTest::newRow("DELETE rows") << QByteArray("DELETE") << u"/a/1"_s + sheet << 405;
        QTest::newRow("GET rows") << QByteArray("GET") << u"/a/1"_s + sheet << 405;
        QTest::newRow("no sheet") << QByteArray("GET") << QString() << 400;
        QTest::newRow("empty sheet") << QByteArray("GET") << u"?sheet="_s << 400;
        QTest::newRow("sheet name too long")
            << QByteArray("GET") << u"?sheet="_s + QString(101, u'x') << 400;
        // The empty segment between the slashes is an empty column name, which gives 400; a path
        // that ends after the column does not match at all and gives 404.
        QTest::newRow("no column") << QByteArray("PUT") << u"//1"_s + sheet << 400;
        QTest::newRow("column without value") << QByteArray("PUT") << u"/a"_s + sheet << 404;
        QTest::newRow("deeper path") << QByteArray("PUT") << u"/a/1/2"_s + sheet << 404;
    }
    void otherRequestsAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, below);
        QFETCH(int, status);
        const QString sheet = refusalsSheet();
        const Cells row{{u"a"_s, u"1"_s}};
        // All eleven rows use one sheet, so the row is added by whichever runs first. Adding it
        // each time would leave several and break the last comparison; this way a data row can
        // also be run alone.
        if (m_client->rows(sheet).isEmpty())
            QCOMPARE(m_client->append(sheet, appendBody(row)).status, 201);

        // Every request carries a body that would set a to 2, so a change that got through would
        // show in the row read afterwards.
        const BackendReply reply = m_client->send(method, m_sheets->endpointPath() + below,
                                                  "{\"data\": {\"a\": \"2\"}}");
        QCOMPARE(reply.status, status);
        QVERIFY(jsonObject(reply.body).value(u"error"_s).isString());
        QCOMPARE(m_client->rows(sheet), QJsonArray{rowObject(row)});
    }

    void oversizedBodyIsRefused_data()
    {
        // The server's default limit is 1 MiB; far beyond it, the body is cut off unread.
        QTest::addColumn<int>("valueBytes");
        // The value alone fills the limit of 1048576 bytes, and the JSON around it adds 20 more,
        // which puts the body just over.
        QTest::newRow("just over the limit") << 1024 * 1024;
        QTest::newRow("far over the limit") << 4 * 1024 * 1024;
    }
    void oversizedBodyIsRefused()
    {
        QFETCH(int, valueBytes);
        const QString sheet = ownSheet();
        const BackendReply reply
            = m_client->append(sheet, appendBody({{u"a"_s, QString(valueBytes, u'x')}}));
        QCOMPARE(reply.status, 413);
        // The sheet is new to this data row, so anything in it could only come from the refused
        // body.
        QVERIFY(m_client->rows(sheet).isEmpty());
    }

    void scriptStartsReportsAndStops()
    {
        // An own instance, as this test stops it while other programs may be using the shared one.
        const auto sheets = startedOwnInstance();
        QVERIFY(sheets);
        QVERIFY2(sheets->rootUrl().toString().startsWith(u"http://127.0.0.1:"_s),
                 qPrintable(sheets->rootUrl().toString()));
        QVERIFY(QRegularExpression(u"^[a-z0-9]{13}$"_s).match(sheets->serviceId()).hasMatch());
        QVERIFY(sheets->isRunning());
        // Group and other rights only; the owner's are left out because the server needs them. The
        // id is the only key to the sheets, so no other user may read the folder, the id file or
        // the database.
        const auto othersMay = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const QString folder = sheets->dataFolder();
        for (const QString &path :
             QStringList{folder, folder + u"/service_id"_s, folder + u"/data/sheets.sqlite"_s}) {
            QVERIFY2(QFile::exists(path), qPrintable(path));
            QVERIFY2(!(QFile::permissions(path) & othersMay), qPrintable(path));
        }

        const QUrl root = sheets->rootUrl();
        const QString id = sheets->serviceId();
        // Starting an instance that already runs succeeds and changes nothing: address and id stay
        // as they were.
        QVERIFY(sheets->start());
        QCOMPARE(sheets->rootUrl(), root);
        QCOMPARE(sheets->serviceId(), id);
        QCOMPARE(SheetsClient(*sheets).read(u"logs"_s).status, 200);

        QVERIFY(sheets->stop());
        QVERIFY(!sheets->isRunning());
        // A status of 0 means that no HTTP answer came, as opposed to a refusal by a running
        // server.
        QCOMPARE(SheetsClient(*sheets).read(u"logs"_s).status, 0);

        QVERIFY(sheets->start());
        QVERIFY(sheets->isRunning());
        // The id must outlast the restart, since senders have it in their address. The root URL is
        // not compared here, and the next line makes a new client from the current one.
        QCOMPARE(sheets->serviceId(), id);
        QCOMPARE(SheetsClient(*sheets).read(u"logs"_s).status, 200);
    }

    void sheetsSurviveRestart()
    {
        const auto sheets = startedOwnInstance();
        QVERIFY(sheets);
        QCOMPARE(SheetsClient(*sheets).append(u"logs"_s, appendBody(eventLogRow)).status, 201);
        // Sets a cell to an empty text, which must keep the column in the row and not remove it.
        QCOMPARE(SheetsClient(*sheets)
                     .update(u"logs"_s, u"Водій"_s, u"380501234567"_s,
                             "{\"data\": {\"Номер Шасі\": \"\"}}")
                     .status,
                 200);
        QVERIFY(sheets->stop());
        QVERIFY(sheets->start());

        Cells expected = eventLogRow;
        // Index 4 is the column that the update emptied; the other ten cells stay as they were
        // appended.
        expected[4].second.clear();
        const BackendReply read = SheetsClient(*sheets).read(u"logs"_s);
        QCOMPARE(QJsonDocument::fromJson(read.body).array(), QJsonArray{rowObject(expected)});
        // The column order has to come back from the stored data as well, with the emptied column
        // still in its place.
        QVERIFY(standInOrder(read.body, columnsOf(eventLogRow)));
    }

    void serviceIdStaysOutOfTheLog()
    {
        // Set before the start, because a process gets its environment when it is launched, and
        // removed right after so that it does not reach instances started later.
        qputenv("QT_LOGGING_RULES", "trabbet.sheets.debug=true");
        const auto sheets = startedOwnInstance();
        qunsetenv("QT_LOGGING_RULES");
        QVERIFY(sheets);
        const SheetsClient client(*sheets);
        QCOMPARE(client.append(u"logs"_s, appendBody(eventLogRow)).status, 201);
        // An update with no columns is valid: it answers 200 and leaves the row alone.
        QCOMPARE(client.update(u"logs"_s, u"Водій"_s, u"380501234567"_s, "{\"data\": {}}").status,
                 200);
        QCOMPARE(client.read(u"logs"_s).status, 200);
        // The wrong id contains the right one in full, so a log line that quoted the refused path
        // would give it away too.
        QCOMPARE(client.send("GET", u"/api/v1/"_s + sheets->serviceId() + u"x?sheet=logs"_s).status,
                 404);
        // Stopped first, so that the server is no longer writing when its log is read.
        QVERIFY(sheets->stop());

        QFile log(sheets->dataFolder() + u"/server.log"_s);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray lines = log.readAll();
        // One line for each of the four requests, the refused one included. Without this count, a
        // log with debug output switched off would pass the next check for want of any lines.
        QCOMPARE(lines.count("[Sheets]"), 4);
        QVERIFY(!lines.contains(sheets->serviceId().toLatin1()));
    }
};

// Runs without a GUI application: the tests need an event loop for the network and processes, but
// no widgets.
QTEST_GUILESS_MAIN(TestSheetsServer)
#include "tst_sheets_server.moc"
