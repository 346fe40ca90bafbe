/*
 * Drives the Supabase sender against an HTTP server scripted inside the test process, and checks
 * both the requests that go out and the results and log lines that come back. A test queues
 * replies, runs a sender coroutine to its end, and then reads the requests the server recorded.
 * Replies are used up in the order of the requests, so they must be queued before the call and in
 * the order of the calls. Each test and each data row starts with a new server and a new
 * application root, so neither replies nor requests carry over from one to the next.
 */
#include "core/models/common/json_fields.h"
#include "core/models/trips/shift_report.h"
#include "core/models/trips/trip_report.h"
#include "log_capture.h"
#include "read_value.h"
#include "scripted_http_server.h"
#include "services/queued/queued_data_sender.h"
#include "services/rest/postgrest_filter.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_endpoint.h"
#include "services/supabase/supabase_sender.h"
#include "test_root.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Qt Test runs the private slots as tests, with two exceptions: init() runs before each test and
// each data row, and a slot ending in _data supplies the rows for the test of the same name.
// Helpers stay above the slots section so that they are not taken for tests.
class TestSupabaseSender : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> m_server;
    // Declared after the server, so when the test object is destroyed the root goes first, while
    // the server it talks to still exists.
    std::unique_ptr<AppRoot> m_root;
    // Borrowed from the root, not owned. It is valid only until the root is replaced, which is why
    // buildRoot() sets the two together.
    SupabaseSender *m_sender = nullptr;

    // An empty body, or one that is not a JSON object, gives an empty object, so a comparison with
    // an expected row fails instead of stopping the test program.
    static QJsonObject bodyOf(const RecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    // The scripted server answers in this process, so a busy machine that stalls the process
    // delays its answers too: only the test of the time limit sets a short one.
    void buildRoot(std::chrono::milliseconds requestTimeout = TestRoot{}.requestTimeout)
    {
        // Two slashes as the path make the whole suite run with a root that ends in surplus
        // slashes, which the endpoint has to trim.
        QUrl root = m_server->baseUrl();
        root.setPath(u"//"_s);
        // The assignment destroys the previous root, but the server stays, so a test can call this
        // again for another time limit and keep the replies it has scripted.
        m_root
            = TestRoot{.backend = root, .anonKey = u"anon-key"_s, .requestTimeout = requestTimeout}
                  .build();
        // The tests go past the queueing wrapper to the sender inside it. The cast is not checked
        // at run time, so it relies on the root having been built with a SupabaseSender as the
        // delegate.
        m_sender = static_cast<SupabaseSender *>(&m_root->dataSender().delegate());
    }

    // The places listed as visited when the driver's journal answers with the one row.
    [[nodiscard]] QStringList visitedNamesOf(const QJsonObject &row)
    {
        // The row is wrapped in an array because a read accepts only a list; a bare object would
        // count as a failed read.
        m_server->enqueue(ScriptedReply::json(200, QJsonDocument(QJsonArray{row}).toJson()));
        return readValue(m_sender->fetchDriverVisitedTerminalNames(u"brenmoor"_s, u"316"_s, 10));
    }

private Q_SLOTS:
    // The server has to exist before buildRoot(), which reads its address.
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        buildRoot();
    }

    // Four calls in turn show which token goes out: the anon key at first, the session token once
    // set, and the anon key again after clearing. No replies are scripted and the results are
    // ignored, since only the recorded headers matter here.
    void headersCarryKeyAndChosenToken()
    {
        QCoro::waitFor(m_sender->_get(u"logs"_s, u""_s));
        // The last argument asks for an upsert, which shows as merge-duplicates in the Prefer
        // header. An empty row is enough to see it.
        QCoro::waitFor(m_sender->_postTable(u"logs"_s, {}, true));
        m_root->endpoint().setSessionToken(u"session"_s);
        QCoro::waitFor(m_sender->_get(u"logs"_s, u""_s));
        m_root->endpoint().clearSessionToken();
        QCoro::waitFor(m_sender->_get(u"logs"_s, u""_s));

        // Each call was awaited before the next began, so the index of a request is its place in
        // the sequence above.
        const QList<RecordedRequest> &requests = m_server->requests();
        QCOMPARE(requests.size(), 4);
        QCOMPARE(requests[0].header("apikey"), QByteArray("anon-key"));
        QCOMPARE(requests[0].header("authorization"), QByteArray("Bearer anon-key"));
        QCOMPARE(requests[1].header("content-type"), QByteArray("application/json"));
        QCOMPARE(requests[1].header("prefer"),
                 QByteArray("resolution=merge-duplicates,return=minimal"));
        // The session token replaces only the bearer value; the apikey header keeps the anon key.
        QCOMPARE(requests[2].header("apikey"), QByteArray("anon-key"));
        QCOMPARE(requests[2].header("authorization"), QByteArray("Bearer session"));
        QCOMPARE(requests[3].header("authorization"), QByteArray("Bearer anon-key"));
    }

    // With the root path "//", plain joining would give "///rest/v1". The expected address has the
    // server's base address followed by a single slash.
    void rootWithTrailingSlashesGivesOneSlashBeforeRest()
    {
        QCOMPARE(m_root->endpoint().restUrl(), m_server->baseUrl().toString() + u"/rest/v1"_s);
        QCoro::waitFor(m_sender->_get(u"logs"_s, u""_s));
        QCOMPARE(m_server->requests().first().path(), u"/rest/v1/logs"_s);
        // hasQuery() is true even for a lone question mark, so this proves that an empty filter
        // adds nothing at all to the address.
        QVERIFY(!m_server->requests().first().url.hasQuery());
    }

    void getReadsRowsOfA200List()
    {
        m_server->enqueue(ScriptedReply::json(200, R"([{"id":1},{"id":2,"x":"y"}])"));
        const auto rows = QCoro::waitFor(m_sender->_get(u"logs"_s, u"id=eq.1&limit=2"_s));
        // QVERIFY leaves the test on failure, so the rows below are reached only when the read has
        // a value.
        QVERIFY(rows.ok());
        QCOMPARE(rows->size(), 2);
        QCOMPARE(rows->at(1).value(u"x"_s).toString(), u"y"_s);
        const RecordedRequest &request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.query().queryItemValue(u"limit"_s), u"2"_s);
        QCOMPARE(request.header("apikey"), QByteArray("anon-key"));
    }

    // Anything but a 200 list of rows fails the read, and is logged once.
    void getFailures_data()
    {
        // A status of 500 counts as refused, while a success status other than 200, or a 200 whose
        // body is not a list of objects, counts as unreadable. The logged column holds only the
        // start of the line.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ReadFailure>("failure");
        QTest::addColumn<QString>("logged");
        // The body is a valid empty list, so it is the status alone that fails this read.
        QTest::newRow("206") << 206 << QByteArray("[]") << ReadFailure::unreadable
                             << u"[Supabase] GET logs 206: []"_s;
        QTest::newRow("204") << 204 << QByteArray() << ReadFailure::unreadable
                             << u"[Supabase] GET logs 204: "_s;
        QTest::newRow("500") << 500 << QByteArray("oops") << ReadFailure::refused
                             << u"[Supabase] GET logs 500: oops"_s;
        QTest::newRow("object body") << 200 << QByteArray("{}") << ReadFailure::unreadable
                                     << u"[Supabase] GET logs error: not a list of rows"_s;
        // The expected text stops after "error: " because the detail that follows is not compared.
        QTest::newRow("not json") << 200 << QByteArray("<html>") << ReadFailure::unreadable
                                  << u"[Supabase] GET logs error: "_s;
        // One bad element fails the whole read, although the first row is a proper object; it is
        // not skipped in favour of the good ones.
        QTest::newRow("non-object row")
            << 200 << QByteArray(R"([{"id":1},5])") << ReadFailure::unreadable
            << u"[Supabase] GET logs error: a row that is not an object"_s;
    }
    void getFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(ReadFailure, failure);
        QFETCH(QString, logged);
        m_server->enqueue(ScriptedReply::json(status, body));
        // In place before the read, so that the line the failure writes is captured.
        LogCapture log;
        const ReadResult<QList<QJsonObject>> rows
            = QCoro::waitFor(m_sender->_get(u"logs"_s, u""_s));
        QVERIFY(!rows.ok());
        QCOMPARE(rows.failure(), failure);
        // The HTTP status is kept also when the status was fine and only the body was at fault, as
        // in the rows with 200.
        QCOMPARE(rows.status(), status);
        const QStringList lines = log.linesStartingWith(u"[Supabase]"_s);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(logged), qPrintable(lines.first()));
    }

    void postTableStatuses()
    {
        m_server->enqueue(ScriptedReply::json(201, ""));
        m_server->enqueue(ScriptedReply::json(409, R"({"code":"23505"})"));
        const QJsonObject row{{u"phone"_s, u"316"_s}};
        LogCapture log;
        QVERIFY(QCoro::waitFor(m_sender->_postTable(u"logs"_s, row)));
        // Checked between the two calls, so it shows that a stored row logs nothing; after the
        // second call the 409 line would be there.
        QVERIFY(log.lines().isEmpty());
        // A conflict is reported as a failure even when merging was asked for, and the server's
        // answer is put in the log unchanged.
        QVERIFY(!QCoro::waitFor(m_sender->_postTable(u"logs"_s, row, true)));
        QCOMPARE(log.linesStartingWith(u"[Supabase]"_s),
                 QStringList({u"[Supabase] POST logs 409: {\"code\":\"23505\"}"_s}));

        const RecordedRequest &upsert = m_server->requests().at(1);
        QCOMPARE(upsert.method, QByteArray("POST"));
        QCOMPARE(upsert.header("prefer"), QByteArray("resolution=merge-duplicates,return=minimal"));
        QCOMPARE(bodyOf(upsert), row);
        // The plain insert must not carry the merge preference, or it would overwrite existing
        // rows instead of being rejected.
        QVERIFY(m_server->requests().at(0).header("prefer").isEmpty());
    }

    void postReturningResults_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QJsonObject>("expected");
        // An accepted post that returns no row gives an empty object, not an absent result;
        // absence is kept for failure.
        QTest::newRow("empty list") << 201 << QByteArray("[]") << false << QJsonObject();
        QTest::newRow("stored row")
            << 201 << QByteArray(R"([{"id":7}])") << false << QJsonObject{{u"id"_s, 7}};
        // A bare object is taken as the row itself, just as the first element of a list is.
        QTest::newRow("object") << 200 << QByteArray(R"({"id":8})") << false
                                << QJsonObject{{u"id"_s, 8}};
        QTest::newRow("error") << 400 << QByteArray("bad") << true << QJsonObject();
    }
    void postReturningResults()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, isNull);
        QFETCH(QJsonObject, expected);
        m_server->enqueue(ScriptedReply::json(status, body));
        const auto result = QCoro::waitFor(m_sender->_postReturning(u"chat_messages"_s, {}));
        QCOMPARE(!result.has_value(), isNull);
        // On the error row there is no value, and dereferencing an empty optional is undefined, so
        // the comparison is made only when a result came.
        if (result)
            QCOMPARE(*result, expected);
        QCOMPARE(m_server->requests().first().header("prefer"),
                 QByteArray("return=representation"));
    }

    void patchAndDeleteLogAnErrorStatusOnce()
    {
        // The replies match the calls in order: 404 answers the patch, 204 the first delete and
        // 500 the second. Two of the three fail, hence two log lines.
        m_server->enqueue(ScriptedReply::json(404, "missing"));
        m_server->enqueue(ScriptedReply::json(204, ""));
        m_server->enqueue(ScriptedReply::json(500, ""));
        LogCapture log;
        QVERIFY(!QCoro::waitFor(m_sender->_patch(u"vehicles"_s, u"id=eq.1"_s, {{u"a"_s, 1}})));
        QVERIFY(QCoro::waitFor(m_sender->_delete(u"id=eq.4"_s)));
        QVERIFY(!QCoro::waitFor(m_sender->_delete(u"id=eq.5"_s)));
        // The second line ends in a colon and a space because the 500 came with an empty body.
        QCOMPARE(log.linesStartingWith(u"[Supabase]"_s),
                 QStringList({u"[Supabase] PATCH vehicles 404: missing"_s,
                              u"[Supabase] DELETE planned_stops 500: "_s}));
        QCOMPARE(m_server->requests()[0].method, QByteArray("PATCH"));
        QCOMPARE(m_server->requests()[0].url.query(), u"id=eq.1"_s);
        QCOMPARE(m_server->requests()[1].method, QByteArray("DELETE"));
        // _delete() takes only a filter; the table is fixed, as the path shows.
        QCOMPARE(m_server->requests()[1].path(), u"/rest/v1/planned_stops"_s);
    }

    void timeOutGivesNeutralResultAndLogsIt()
    {
        ScriptedReply hang;
        hang.hang = true;
        // As the default reply, the silence applies to each of the four calls below without
        // queueing it four times.
        m_server->setDefaultReply(hang);
        // The root is built again only for its short limit. Four calls that each wait 300 ms make
        // the test last about 1.2 s.
        buildRoot(300ms);
        LogCapture log;
        const ReadResult<QList<QJsonObject>> rows
            = QCoro::waitFor(m_sender->_get(u"logs"_s, u""_s));
        // With no status received, the failure is neither refused nor unreadable but has a kind of
        // its own. The write calls show the same event as false or as an absent result.
        QCOMPARE(rows.failure(), ReadFailure::noAnswer);
        QVERIFY(!QCoro::waitFor(m_sender->_postTable(u"logs"_s, {})));
        QVERIFY(!QCoro::waitFor(m_sender->_patch(u"logs"_s, u"id=eq.1"_s, {})));
        QVERIFY(!QCoro::waitFor(m_sender->_postReturning(u"logs"_s, {})).has_value());
        const QStringList lines = log.linesStartingWith(u"[Supabase]"_s);
        QCOMPARE(lines.size(), 4);
        for (const QString &line : lines)
            QVERIFY2(line.contains(u" error: no answer within the time limit"_s), qPrintable(line));
    }

    // An upload has no limit on the whole transfer, only on a stall. The answer trickles in over
    // some three seconds, with pauses well short of the stall limit even on a busy machine.
    void uploadEndsOnAStallNotOnSlowProgress()
    {
        ScriptedReply slow = ScriptedReply::json(200, R"({"Key":"report-photos/a.jpg"})");
        slow.trickleInterval = 100ms;
        m_server->enqueue(slow);
        // Queued second, so it answers the second upload: a server that accepts the request and
        // then never replies.
        ScriptedReply silent;
        silent.hang = true;
        m_server->enqueue(silent);
        RestClient &rest = m_root->rest();
        const QString bucket = u"report-photos"_s;
        const QString path = u"a.jpg"_s;
        const QByteArray bytes(64LL * 1024, 'x');
        const QByteArray mime = "image/jpeg";
        // Ten times the 100 ms pause, so the slow answer does not count as stalled, yet well below
        // the three seconds that it takes in all.
        const std::chrono::milliseconds stall = 1000ms;

        QElapsedTimer elapsed;
        elapsed.start();
        const RestResult trickled = QCoro::waitFor(rest.upload(bucket, path, bytes, mime, stall));
        QVERIFY(trickled.ok());
        // Lasting over 2000 ms and still succeeding proves that the 1000 ms limit is not applied
        // to the whole transfer.
        QVERIFY2(elapsed.elapsed() > 2 * stall.count(),
                 qPrintable(QString::number(elapsed.elapsed())));

        elapsed.restart();
        // Created only now, so that the count below covers the second upload alone.
        LogCapture log;
        const RestResult stalled = QCoro::waitFor(rest.upload(bucket, path, bytes, mime, stall));
        // Status 0 stands for no HTTP answer at all.
        QCOMPARE(stalled.status, 0);
        // The bound of 5000 ms is loose on purpose for a busy machine; it only has to show that
        // the silence ended the upload.
        QVERIFY2(elapsed.elapsed() < 5 * stall.count(),
                 qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(log.linesStartingWith(u"[Supabase] POST report-photos error"_s).size(), 1);
    }

    // The first attempt sends the full row. When that fails, one more attempt goes out with all
    // the optional columns removed together, and the outcome is that of the second attempt: here
    // 400, then 201, gives stored with status 201.
    void optionalColumnsAreDroppedOnceOnFailure()
    {
        m_server->enqueue(ScriptedReply::json(400, R"({"code":"PGRST204"})"));
        m_server->enqueue(ScriptedReply::json(201, ""));
        const QJsonObject row{
            {u"driver_phone"_s, u"316"_s}, {u"last_action"_s, u"x"_s}, {u"address_gps"_s, u"y"_s}};
        const WriteResult result = QCoro::waitFor(m_sender->_postTableWithOptional(
            u"live_status"_s, row, {u"last_action"_s, u"address_gps"_s}, true));
        QVERIFY(result.stored);
        QCOMPARE(result.status, 201);
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(bodyOf(m_server->requests()[0]), row);
        QCOMPARE(bodyOf(m_server->requests()[1]), QJsonObject({{u"driver_phone"_s, u"316"_s}}));

        // Emptied so that the count below covers only the patch.
        m_server->clearRequests();
        m_server->enqueue(ScriptedReply::json(400, ""));
        // A second failure is queued to show that the sender gives up after one retry: two
        // requests, not three. Severity is the only column here, so the retry goes out even though
        // dropping it leaves nothing in the row.
        m_server->enqueue(ScriptedReply::json(400, ""));
        QVERIFY(!QCoro::waitFor(m_sender->_patchWithOptional(u"vehicle_maintenance"_s, u"id=eq.1"_s,
                                                             {{u"severity"_s, u"high"_s}},
                                                             {u"severity"_s})));
        QCOMPARE(m_server->requests().size(), 2);
    }

    // A status is one per driver id within its company: its upsert merges on both columns.
    void liveStatusMergesOnItsCompanyAndDriver()
    {
        m_server->enqueue(ScriptedReply::json(201, ""));
        LiveDriverStatus status;
        status.driverId = u"pc:OZ-1"_s;
        status.companyId = u"acme"_s;
        QVERIFY(QCoro::waitFor(m_sender->pushLiveStatus(status)).stored);
        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest &request = m_server->requests()[0];
        QCOMPARE(request.path(), u"/rest/v1/live_status"_s);
        // Without on_conflict, PostgREST merges on the primary key, so the two columns have to be
        // named in the query.
        QCOMPARE(request.query().queryItemValue(u"on_conflict"_s), u"company_id,driver_phone"_s);
        QCOMPARE(request.header("prefer"),
                 QByteArray("resolution=merge-duplicates,return=minimal"));
        // The company has to be in the row too, since it is half of the key the merge compares.
        QCOMPARE(bodyOf(request)[u"company_id"_s].toString(), u"acme"_s);
    }

    // A trip's or a shift's report row is of the moment the trip or shift ended, also when an
    // offline queue sends it an hour later.
    void aReportRowCarriesTheTimeItWasMade()
    {
        // An hour in the past, so a row stamped with the time of sending would be 3600 s off and
        // fail the comparison.
        const QDateTime ended = QDateTime::currentDateTime().addSecs(-3600);
        m_server->enqueue(ScriptedReply::json(201, ""));
        m_server->enqueue(ScriptedReply::json(201, ""));
        TripReport trip;
        trip.tripId = u"1797423937443"_s;
        trip.driverId = u"31611100006"_s;
        trip.companyId = u"brenmoor"_s;
        trip.startedAt = ended.addSecs(-600);
        trip.endedAt = ended;
        QVERIFY(QCoro::waitFor(m_sender->submitTripReport(trip, u"trip-1"_s)).stored);
        ShiftReport shift;
        shift.driverId = trip.driverId;
        shift.companyId = trip.companyId;
        shift.shiftStartedAt = trip.startedAt;
        // The shift ends at the same moment as the trip, which lets one loop check both rows
        // against one expected text.
        shift.shiftEndedAt = ended;
        QVERIFY(QCoro::waitFor(m_sender->submitShiftReport(shift, u"shift-1"_s)).stored);
        QCOMPARE(m_server->requests().size(), 2);
        for (const RecordedRequest &request : m_server->requests())
            QCOMPARE(bodyOf(request)[u"event_time"_s].toString(),
                     JsonFields::localIsoMicrosText(ended));
    }

    // The places a driver visited are those of the journal's entries: the program's texts in
    // any case and with either apostrophe and in the languages it writes them, older codes and
    // bare words; an exit word wins over an entry word, and a word inside a longer one counts
    // for neither.
    void visitedPlacesAreTheEntriesOfTheJournal_data()
    {
        // These rows are sent without a kind, so the text alone decides.
        QTest::addColumn<QString>("eventType");
        QTest::addColumn<bool>("visited");
        QTest::newRow("GATE_IN") << u"GATE_IN"_s << true;
        QTest::newRow("GATE_OUT") << u"GATE_OUT"_s << false;
        QTest::newRow("arrived") << u"📥 ПРИБУВ"_s << true;
        QTest::newRow("departed") << u"📤 ВІДБУВ"_s << false;
        QTest::newRow("automatic entry") << u"📥 АВТО В'ЇЗД"_s << true;
        QTest::newRow("automatic exit") << u"📤 АВТО ВИЇЗД"_s << false;
        // This apostrophe is a different character from the ASCII one in the row before, and both
        // must be recognised.
        QTest::newRow("manual entry, modifier apostrophe") << u"📥 РУЧНИЙ ВʼЇЗД"_s << true;
        QTest::newRow("entry in lower case") << u"ручний в'їзд"_s << true;
        // The apostrophe may vary but not be missing: without it the word is not recognised and
        // the place is left out.
        QTest::newRow("entry without an apostrophe") << u"ВЇЗД"_s << false;
        QTest::newRow("entry correction") << u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s << true;
        QTest::newRow("exit correction") << u"🛠 КОРЕКЦІЯ ВИЇЗДУ"_s << false;
        // A cancelled entry still counts as a visit, because the entry word is in its text.
        QTest::newRow("cancelled entry") << u"🛠 СКАСОВАНО В'ЇЗД"_s << true;
        QTest::newRow("AUTO_GATE") << u"AUTO_GATE"_s << true;
        QTest::newRow("MANUAL_IN") << u"MANUAL_IN"_s << true;
        QTest::newRow("bare IN") << u"IN"_s << true;
        QTest::newRow("bare in") << u"in"_s << true;
        QTest::newRow("bare OUT") << u"OUT"_s << false;
        QTest::newRow("IN as a word") << u"GATE IN 3"_s << true;
        // AUTO_GATE alone is an entry, but the separate word OUT turns it into an exit.
        QTest::newRow("OUT as a word") << u"AUTO_GATE OUT"_s << false;
        // The entry word stands first in the text and the exit word still wins, so the order of
        // the words does not matter.
        QTest::newRow("exit word first") << u"ПРИБУВ / ВИЇЗД"_s << false;
        // LOGIN ends in the letters IN, which count only as a word of their own.
        QTest::newRow("IN inside a word") << u"LOGIN"_s << false;
        QTest::newRow("queue") << u"📍 СТАВ У ЧЕРГУ"_s << false;
        QTest::newRow("shift start") << u"🚀 СТАРТ ЗМІНИ"_s << false;
        QTest::newRow("translated arrival") << u"📥 ARRIVED"_s << true;
        // This text does hold IN as a separate word, yet it is a queue message, so the rule for
        // bare words must not be applied to it.
        QTest::newRow("translated queue") << u"📍 IN DE WACHTRIJ"_s << false;
    }
    void visitedPlacesAreTheEntriesOfTheJournal()
    {
        QFETCH(QString, eventType);
        QFETCH(bool, visited);
        const QJsonObject row{{u"terminal_name"_s, u"ECT Delta"_s}, {u"event_type"_s, eventType}};
        // A row that is not an entry gives an empty list from a successful read, not a failure.
        QCOMPARE(visitedNamesOf(row), visited ? QStringList{u"ECT Delta"_s} : QStringList());
    }

    // A row with its kind is read by the kind, whatever its text says; a kind this program does
    // not know leaves the row to its text.
    void visitedPlacesAreReadByTheKindOfTheirRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("eventType");
        QTest::addColumn<bool>("visited");
        QTest::newRow("relabelled arrival") << u"gateEntry"_s << u"📥 BINNEN"_s << true;
        QTest::newRow("relabelled manual entry")
            << u"manualGateEntry"_s << u"📥 HANDMATIG"_s << true;
        // By its text this row would be an entry, as "bare IN" is above; the kind overrides it.
        QTest::newRow("exit with an entry word") << u"autoGateExit"_s << u"IN"_s << false;
        QTest::newRow("entry correction") << u"entryCorrection"_s << u"ENTRY CORRECTION"_s << true;
        QTest::newRow("cancelled entry") << u"cancelledEntry"_s << u"CANCELLED ENTRY"_s << true;
        QTest::newRow("queue") << u"queueArrival"_s << u"IN"_s << false;
        // Here the kind is ignored and GATE_IN decides, so rows with kinds added later are still
        // read.
        QTest::newRow("unknown kind") << u"laterKind"_s << u"GATE_IN"_s << true;
    }
    void visitedPlacesAreReadByTheKindOfTheirRows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, eventType);
        QFETCH(bool, visited);
        const QJsonObject row{{u"terminal_name"_s, u"ECT Delta"_s},
                              {u"event_type"_s, eventType},
                              {u"event_kind"_s, kind}};
        QCOMPARE(visitedNamesOf(row), visited ? QStringList{u"ECT Delta"_s} : QStringList());
        // Shows that the kind column is asked for in the first request. Since init() runs for each
        // data row, first() is the request of this row.
        QCOMPARE(m_server->requests().first().query().queryItemValue(u"select"_s),
                 u"terminal_name,event_type,event_time,event_kind"_s);
    }

    // A schema without the kind column is read again without it, its rows by their text.
    void visitedPlacesOfASchemaWithoutKindsAreReadByText()
    {
        // 42703 is PostgreSQL's code for an undefined column, and the message names the one that
        // is missing.
        const QJsonObject missing{{u"code"_s, u"42703"_s},
                                  {u"message"_s, u"column logs.event_kind does not exist"_s}};
        m_server->enqueue(ScriptedReply::json(400, QJsonDocument(missing).toJson()));
        // One entry and one exit, so a result with just the first place shows that the texts were
        // really read on the second attempt.
        m_server->enqueue(
            ScriptedReply::json(200,
                                R"([{"terminal_name":"ECT Delta","event_type":"GATE_IN"},)"
                                R"({"terminal_name":"Euromax","event_type":"GATE_OUT"}])"));
        QCOMPARE(readValue(m_sender->fetchDriverVisitedTerminalNames(u"brenmoor"_s, u"316"_s, 10)),
                 QStringList{u"ECT Delta"_s});
        const QList<RecordedRequest> &requests = m_server->requests();
        QCOMPARE(requests.size(), 2);
        // Only event_kind is dropped from the selection; the driver filter must stay the same, or
        // the retry would list the places of other drivers.
        QCOMPARE(requests[1].query().queryItemValue(u"select"_s),
                 u"terminal_name,event_type,event_time"_s);
        QCOMPARE(requests[1].query().queryItemValue(u"driver_phone"_s),
                 requests[0].query().queryItemValue(u"driver_phone"_s));
    }

    void filterValuesCannotChangeTheFilter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("decodedValue");
        // Holds characters with a meaning at either level: the ampersand and equals sign in a URL
        // query, and the comma, parenthesis, quote and backslash in a PostgREST list. The last
        // letter tests non-ASCII text.
        const QString hostile = u"a,b)\"&x=1 \\ü"_s;
        // A single comparison needs only URL encoding, so after decoding the value follows "eq."
        // unchanged and without quotes.
        QTest::newRow("eq") << PostgrestFilter::eq(u"name"_s, hostile) << u"name"_s
                            << u"eq."_s + hostile;
        // Inside a list a comma or parenthesis would end the value, so each one is put in double
        // quotes, with a backslash before every quote and backslash in it. The plain 2 is quoted
        // as well.
        QTest::newRow("in") << PostgrestFilter::in(u"id"_s, {hostile, u"2"_s}) << u"id"_s
                            << u"in.(\"a,b)\\\"&x=1 \\\\ü\",\"2\")"_s;
        // Conditions joined by "or" are also separated by commas, so the value is quoted here in
        // the same way as in a list.
        QTest::newRow("or") << PostgrestFilter::anyOf(
            {PostgrestFilter::condition(u"phone"_s, u"eq"_s, hostile)})
                            << u"or"_s << u"(phone.eq.\"a,b)\\\"&x=1 \\\\ü\")"_s;
    }
    void filterValuesCannotChangeTheFilter()
    {
        QFETCH(QString, query);
        QFETCH(QString, key);
        QFETCH(QString, decodedValue);
        const QUrlQuery parsed(query);
        // An ampersand left unencoded would split the value and make "x" a second item, so a count
        // of one proves that it was encoded.
        QCOMPARE(parsed.queryItems().size(), 1);
        QCOMPARE(parsed.queryItems(QUrl::FullyDecoded).first().first, key);
        // Full decoding is needed because the default form may leave some characters
        // percent-encoded, and the comparison would then fail.
        QCOMPARE(parsed.queryItemValue(key, QUrl::FullyDecoded), decodedValue);
    }
};

// Creates a core application without a GUI, which gives the server and the sender the event loop
// they both run on.
QTEST_GUILESS_MAIN(TestSupabaseSender)
#include "tst_supabase_sender.moc"
