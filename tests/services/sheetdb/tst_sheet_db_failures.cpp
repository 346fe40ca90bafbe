// The spreadsheet sender at the HTTP boundary, against a scripted server: the requests it sends,
// and what it makes of answers the stand-in never gives (error statuses, bodies that are no
// rows, a server that never answers). The service id is the only credential: no log line may
// carry it.

#include "log_capture.h"
#include "scripted_http_server.h"
#include "services/sheetdb/sheet_db_client.h"
#include "services/sheetdb/sheet_db_sender.h"
#include "virtual_clock.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Unusual enough that a chance match is out of the question: found in a log line, it got there
// from the request address.
const QString serviceId = u"k7tqz3mwn8xda"_s;
// The expected log lines spell this out as "400 ms", so a change here has to be made in those
// texts too. It is also the time a healthy request gets to finish in while another one hangs.
constexpr auto requestLimit = 400ms;

// An operation run against the failing server; true when a read failed, or a write gave its
// neutral result.
using Operation = std::function<bool(SheetDbSender &)>;

// The terminal name is what requestsTakeTheServiceForms() looks for in the body sent, so the two
// have to agree.
TerminalEvent crossing()
{
    TerminalEvent event;
    event.companyId = u"acme"_s;
    event.driverId = u"316"_s;
    event.eventType = u"📥 АВТО В'ЇЗД"_s;
    event.terminalName = u"ECT Delta"_s;
    return event;
}

// The plate must be filled in: a pair with neither plate nor internal number is turned down for
// its own sake, and the tests would then see a failure that is not the server's.
VehiclePair truckPair()
{
    VehiclePair pair;
    pair.companyId = u"acme"_s;
    pair.plate = u"AA1234BB"_s;
    return pair;
}

// Maps the operation names used in the data rows to calls that run to their end. The table is
// built on first use and outlives the single tests, so the sender is passed in and not captured. A
// name missing here yields an empty function, and calling that throws std::bad_function_call.
const QHash<QString, Operation> &operations()
{
    static const QHash<QString, Operation> all{
        {u"fetchTerminalEvents"_s,
         [](SheetDbSender &s) { return !QCoro::waitFor(s.fetchTerminalEvents(u"acme"_s)).ok(); }},
        {u"fetchLiveStatuses"_s,
         [](SheetDbSender &s) {
             LiveStatusQuery query;
             query.companyId = u"acme"_s;
             return !QCoro::waitFor(s.fetchLiveStatuses(query)).ok();
         }},
        {u"fetchGates"_s, [](SheetDbSender &s) { return !QCoro::waitFor(s.fetchGates()).ok(); }},
        {u"fetchCompanyUsers"_s,
         [](SheetDbSender &s) { return !QCoro::waitFor(s.fetchCompanyUsers(u"acme"_s)).ok(); }},
        {u"fetchAllOrganizations"_s,
         [](SheetDbSender &s) { return !QCoro::waitFor(s.fetchAllOrganizations()).ok(); }},
        {u"findUser"_s,
         [](SheetDbSender &s) { return !QCoro::waitFor(s.findUser(u"acme"_s, u"316"_s)).ok(); }},
        // Not the default profile: that is the profile of a company without a row.
        {u"fetchCompanyProfile"_s,
         [](SheetDbSender &s) { return !QCoro::waitFor(s.fetchCompanyProfile(u"ACME"_s)).ok(); }},
        {u"saveCompanyProfile"_s,
         [](SheetDbSender &s) {
             CompanyProfile profile;
             profile.companyId = u"acme"_s;
             return !QCoro::waitFor(s.saveCompanyProfile(profile));
         }},
        {u"logTerminalEvent"_s,
         [](SheetDbSender &s) {
             const WriteResult result = QCoro::waitFor(s.logTerminalEvent(crossing()));
             return !result.stored;
         }},
        {u"submitShiftReport"_s,
         [](SheetDbSender &s) {
             ShiftReport report;
             report.driverId = u"316"_s;
             return !QCoro::waitFor(s.submitShiftReport(report, {})).stored;
         }},
        {u"pushLiveStatus"_s,
         [](SheetDbSender &s) {
             return !QCoro::waitFor(s.pushLiveStatus(LiveDriverStatus{.driverId = u"316"_s}))
                         .stored;
         }},
        {u"createNewTerminal"_s,
         [](SheetDbSender &s) {
             // The other fields are valid, so a false result comes from the server's answer and
             // not from a check of the name or place id.
             PlacesBackend::NewTerminalPoint point;
             point.coordinates = u"51.9"_s; // no position to average: nothing is read first
             point.gateRole = u"entry"_s;
             point.terminalName = u"ECT Delta"_s;
             return !QCoro::waitFor(s.createNewTerminal(point)).stored;
         }},
        {u"saveVehiclePair"_s,
         [](SheetDbSender &s) { return !QCoro::waitFor(s.saveVehiclePair(truckPair())); }},
        // The card follows from the phone: it is handed out although it was not stored.
        {u"issueCargoCard"_s,
         [](SheetDbSender &s) {
             // "+316" loses its plus sign and gets the prefix "CC", which makes CC316. True means
             // the card came back in spite of the failed write, the reverse of the other writers
             // in this table.
             const auto card = QCoro::waitFor(s.issueCargoCard(u"acme"_s, u"Olena"_s, u"+316"_s));
             return card && card->cardNumber == u"CC316"_s;
         }},
        {u"linkCargoCard"_s,
         [](SheetDbSender &s) {
             return !QCoro::waitFor(s.linkCargoCard(u"CC316"_s, u"acme"_s, u"Olena"_s, u"316"_s));
         }},
        {u"fetchCargoCard"_s,
         [](SheetDbSender &s) {
             return !QCoro::waitFor(s.fetchCargoCard({u"316"_s, {}})).ok();
         }},
        {u"fetchCargoCardByNumber"_s,
         [](SheetDbSender &s) {
             return !QCoro::waitFor(s.fetchCargoCardByNumber(u"CC316"_s)).ok();
         }},
        {u"lookupVehicleUnit"_s,
         [](SheetDbSender &s) {
             return !QCoro::waitFor(s.lookupVehicleUnit(u"AA1"_s, VehicleType::truck)).ok();
         }},
        {u"lookupVehicle"_s,
         [](SheetDbSender &s) {
             return !QCoro::waitFor(s.lookupVehicle(u"acme"_s, u"AA1"_s, VehicleType::truck)).ok();
         }},
    };
    return all;
}

} // namespace

class TestSheetDbFailures : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    VirtualClock m_clock;
    std::unique_ptr<ScriptedHttpServer> m_server;
    // Declared after the network manager and the clock it is built with, so at the end it is
    // destroyed before them.
    std::unique_ptr<SheetDbSender> m_sender;

    // The service root as a setting may end in "/".
    QString serviceRoot() const { return m_server->baseUrl().toString() + u"/"_s; }

private Q_SLOTS:
    // Runs before each test function and each data row, so requests recorded by one do not count
    // in the next. The server has to exist first, because serviceRoot() takes the address from it.
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        m_sender = std::make_unique<SheetDbSender>(m_network, serviceRoot(), serviceId, m_clock,
                                                   requestLimit);
    }

    void requestsTakeTheServiceForms()
    {
        // The three replies are used up in the order of the calls below: read, append, update. A
        // 201 has to count as stored just as a 200 does.
        m_server->enqueue(ScriptedReply::json(200, "[]"));
        m_server->enqueue(ScriptedReply::json(201, R"({"created":1})"));
        m_server->enqueue(ScriptedReply::json(200, R"({"updated":1})"));
        QVERIFY(QCoro::waitFor(m_sender->fetchGates()).ok());
        QVERIFY(QCoro::waitFor(m_sender->logTerminalEvent(crossing())).stored);
        // The update goes through the bare client, which lets the test choose a value full of
        // characters that mean something in an address.
        SheetDbClient client(m_network, serviceRoot(), serviceId);
        const QJsonObject cells{{u"status"_s, u"active"_s}};
        QVERIFY(QCoro::waitFor(
                    client.update(u"cargo_cards"_s, u"cardNumber"_s, u"a/b?c d#e%&f"_s, cells))
                    .ok());

        const QList<RecordedRequest> &requests = m_server->requests();
        QCOMPARE(requests.size(), 3);
        // The root was handed over with a slash at its end, and the path must still have a single
        // slash in front of "api".
        const QString endpoint = u"/api/v1/"_s + serviceId;
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].path(), endpoint);
        QCOMPARE(requests[0].url.query(), u"sheet=terminals"_s);
        for (const RecordedRequest &request : requests) {
            QVERIFY(request.header("authorization").isEmpty());
            QVERIFY(request.header("apikey").isEmpty());
        }

        QCOMPARE(requests[1].method, QByteArray("POST"));
        QCOMPARE(requests[1].path(), endpoint);
        QCOMPARE(requests[1].url.query(), u"sheet=logs"_s);
        QCOMPARE(requests[1].header("content-type"), QByteArray("application/json"));
        // An append wraps its row in an array under "data", while the update further down sends
        // its cells as a plain object under the same key.
        const QJsonArray data
            = QJsonDocument::fromJson(requests[1].body).object().value(u"data"_s).toArray();
        QCOMPARE(data.size(), 1);
        QCOMPARE(data[0].toObject().value(u"Локація (Термінал)"_s).toString(), u"ECT Delta"_s);

        // A value is one path segment, whatever it holds.
        QCOMPARE(requests[2].method, QByteArray("PUT"));
        // Compared in encoded form, since path() decodes by default and would hide the difference.
        // Left as it is, the "/" would start another segment, "?" the query and "#" the fragment;
        // they become %2F, %3F and %23, the blank %20 and the percent sign %25. The "&" has no
        // special meaning inside a path and stays.
        QCOMPARE(requests[2].url.path(QUrl::FullyEncoded),
                 endpoint + u"/cardNumber/a%2Fb%3Fc%20d%23e%25%26f"_s);
        QCOMPARE(requests[2].url.query(), u"sheet=cargo_cards"_s);
        QCOMPARE(QJsonDocument::fromJson(requests[2].body).object(),
                 QJsonObject({{u"data"_s, cells}}));
    }

    // Qt Test calls this first and then runs the test once per row. A row names an operation from
    // operations(), the reply given to whatever is requested, and the whole log line expected, not
    // just its start.
    void failedRequestsGiveNeutralResults_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("logged");

        // Most operations log the status alone. Saving a vehicle and issuing a card also quote
        // this body, so their expected lines change with it.
        const ScriptedReply refused = ScriptedReply::json(500, R"({"error":"boom"})");
        // The server takes the request and sends nothing back, which leaves the client's own time
        // limit to end it.
        ScriptedReply hang;
        hang.hang = true;
        // The status is a success and the body valid JSON, but an object where a list is needed:
        // it must count as a failed read, not as an empty sheet.
        const ScriptedReply noRows = ScriptedReply::json(200, R"({"rows":[]})");
        const QString timedOut = u"no answer within the time limit of 400 ms"_s;

        QTest::newRow("read refused")
            << u"fetchTerminalEvents"_s << refused
            << u"[SheetDB] Помилка завантаження логів терміналів: HTTP 500"_s;
        QTest::newRow("read hangs")
            << u"fetchTerminalEvents"_s << hang
            << u"[SheetDB] Помилка завантаження логів терміналів: "_s + timedOut;
        QTest::newRow("live statuses") << u"fetchLiveStatuses"_s << refused
                                       << u"[SheetDB] fetchLiveStatuses error: HTTP 500"_s;
        QTest::newRow("gates") << u"fetchGates"_s << refused
                               << u"[SheetDB] _fetchSheetRows(terminals): HTTP 500"_s;
        QTest::newRow("gates not rows")
            << u"fetchGates"_s << noRows
            << u"[SheetDB] _fetchSheetRows(terminals): the answer is not a list of rows"_s;
        QTest::newRow("company users") << u"fetchCompanyUsers"_s << refused
                                       << u"[SheetDB] fetchCompanyUsers error: HTTP 500"_s;
        QTest::newRow("organisations") << u"fetchAllOrganizations"_s << refused
                                       << u"[SheetDB] fetchAllOrganizations error: HTTP 500"_s;
        QTest::newRow("find user")
            << u"findUser"_s << refused << u"[SheetDB] findUser GET  status=500"_s;
        // findUser logs in two forms: a line with the status when an answer came, and an error
        // line when none did.
        QTest::newRow("find user hangs")
            << u"findUser"_s << hang << u"[SheetDB] findUser error: "_s + timedOut;
        QTest::newRow("profile") << u"fetchCompanyProfile"_s << refused
                                 << u"[SheetDB] fetchCompanyProfile error: HTTP 500"_s;
        // A profile that could not be read is not appended: it may exist.
        QTest::newRow("profile save") << u"saveCompanyProfile"_s << refused
                                      << u"[SheetDB] saveCompanyProfile error: HTTP 500"_s;
        QTest::newRow("event") << u"logTerminalEvent"_s << refused
                               << u"[SheetDB] Помилка запису логу: HTTP 500"_s;
        QTest::newRow("event hangs")
            << u"logTerminalEvent"_s << hang << u"[SheetDB] Помилка запису логу: "_s + timedOut;
        QTest::newRow("shift report") << u"submitShiftReport"_s << refused
                                      << u"[SheetDB] Помилка відправки звіту зміни: HTTP 500"_s;
        QTest::newRow("live status")
            << u"pushLiveStatus"_s << refused << u"[SheetDB] pushLiveStatus error: HTTP 500"_s;
        // The point's single number cannot be averaged, so the refused request is the append
        // itself and the line logged is the write's.
        QTest::newRow("new pin") << u"createNewTerminal"_s << refused
                                 << u"[SheetDB] Помилка створення терміналу: HTTP 500"_s;
        QTest::newRow("vehicle") << u"saveVehiclePair"_s << refused
                                 << u"[SheetDB] saveVehiclePair HTTP 500: {\"error\":\"boom\"}"_s;
        QTest::newRow("vehicle hangs")
            << u"saveVehiclePair"_s << hang << u"[SheetDB] saveVehiclePair error: "_s + timedOut;
        QTest::newRow("vehicle lookup")
            << u"lookupVehicle"_s << refused << u"[SheetDB] lookupVehicle error: HTTP 500"_s;
        QTest::newRow("vehicle unit lookup") << u"lookupVehicleUnit"_s << refused
                                             << u"[SheetDB] lookupVehicleUnit error: HTTP 500"_s;
        QTest::newRow("card by number")
            << u"fetchCargoCardByNumber"_s << noRows
            << u"[SheetDB] fetchCargoCardByNumber error: the answer is not a list of rows"_s;
        QTest::newRow("card issue") << u"issueCargoCard"_s << refused
                                    << u"[SheetDB] issueCargoCard HTTP 500: {\"error\":\"boom\"}"_s;
        QTest::newRow("card") << u"fetchCargoCard"_s << refused
                              << u"[SheetDB] _fetchSheetRows(cargo_cards): HTTP 500"_s;
        // A card that could not be read is not issued anew: it may exist.
        QTest::newRow("card link")
            << u"linkCargoCard"_s << refused << u"[SheetDB] linkCargoCard error: HTTP 500"_s;
    }
    void failedRequestsGiveNeutralResults()
    {
        QFETCH(QString, operation);
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, logged);
        // Set as the default and not queued, so a second request would be answered as well and
        // show up in the count below.
        m_server->setDefaultReply(reply);

        LogCapture log;
        QVERIFY(operations().value(operation)(*m_sender));
        // One request each: no write follows a read that failed.
        QCOMPARE(m_server->requests().size(), 1);
        // Looks for the one line among those with the prefix; the operation may log others beside
        // it.
        const QStringList lines = log.linesStartingWith(u"[SheetDB]"_s);
        QVERIFY2(lines.contains(logged), qPrintable(lines.join(u'\n')));
        // Goes through the lines of other sources too, not only those with the prefix.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(serviceId), qPrintable(line));
    }

    // A request past its time limit ends without holding up the requests beside it.
    void hungServerGivesUpWithoutBlockingOthers()
    {
        // Decides by sheet: reads of "logs" hang and the rest get an empty list, so
        // fetchTerminalEvents() stalls while fetchGates(), which reads "terminals", is answered.
        m_server->setHandler([](const RecordedRequest &request) {
            ScriptedReply reply = ScriptedReply::json(200, "[]");
            reply.hang = request.query().queryItemValue(u"sheet"_s) == u"logs"_s;
            return reply;
        });
        LogCapture log;
        QElapsedTimer elapsed;
        elapsed.start();
        // The request is under way from the call on. The task is kept so that it can be checked
        // while pending and waited for at the end.
        QCoro::Task<ReadResult<QList<QJsonObject>>> hung = m_sender->fetchTerminalEvents(u"acme"_s);
        // Makes sure the hanging request has reached the server before the second one is sent;
        // otherwise they might not overlap at all.
        QVERIFY(m_server->waitForRequests(1));

        QVERIFY(QCoro::waitFor(m_sender->fetchGates()).ok());
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(!hung.isReady());
        // Shows that the gates came back inside the limit. Had the limit already passed, the hung
        // request would no longer be holding anything up and the checks above would prove little.
        QVERIFY(elapsed.elapsed() < requestLimit.count());

        QCOMPARE(QCoro::waitFor(hung).failure(), ReadFailure::noAnswer);
        // The lower bound shows that the limit ran its course and the request did not fail early;
        // the 2000 ms on top leave room for a slow machine.
        QVERIFY(elapsed.elapsed() >= requestLimit.count());
        QVERIFY(elapsed.elapsed() < requestLimit.count() + 2000);
        // Compares the full list, so the successful read beside it must not have logged a line
        // with the prefix.
        QCOMPARE(
            log.linesStartingWith(u"[SheetDB]"_s),
            QStringList(
                u"[SheetDB] Помилка завантаження логів терміналів: no answer within the time limit of 400 ms"_s));
    }

    // A service that quotes the address in its error answer: the logged answer does not.
    void serviceIdStaysOutOfLoggedAnswers()
    {
        // Saving a vehicle is used below because it logs the body of a refused answer, which is
        // the way the id could reach the log.
        const QByteArray quoted
            = "{\"error\":\"no sheet at /api/v1/" + serviceId.toLatin1() + "\"}";
        m_server->setDefaultReply(ScriptedReply::json(404, quoted));
        LogCapture log;
        QVERIFY(!QCoro::waitFor(m_sender->saveVehiclePair(truckPair())));
        // Only the id is replaced by a mark; the rest of the quoted body stays readable.
        QCOMPARE(
            log.linesStartingWith(u"[SheetDB]"_s),
            QStringList(
                u"[SheetDB] saveVehiclePair HTTP 404: {\"error\":\"no sheet at /api/v1/<service id>\"}"_s));
    }
};

// Runs on QCoreApplication: there is an event loop for network and timers, but no display is
// needed.
QTEST_GUILESS_MAIN(TestSheetDbFailures)
#include "tst_sheet_db_failures.moc"
