/*
 * Checks which requests the hosted-database sender makes when the first one is refused, and what
 * it then reports. A test scripts the server with queued replies, or with a handler that picks the
 * answer by method and path, calls the sender, and compares the recorded requests in order. Calls
 * through sender() pass the queue first, while sender().delegate() reaches the hosted sender
 * directly. Root, journal and test share one virtual clock, and the journal here reads the same
 * preferences as the sender, so entries placed by keep() are uploaded by its next journal read.
 */
#include "core/models/common/json_fields.h"
#include "core/offline/board_journal_local_store.h"
#include "core/places/gate_loader.h"
#include "log_capture.h"
#include "read_value.h"
#include "scripted_http_server.h"
#include "services/queued/queued_data_sender.h"
#include "services/supabase/supabase_sender.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// A PostgREST error answer.
ScriptedReply refusal(int status, const QString &code, const QString &message)
{
    // The sender tells a missing column or procedure from a bad value by these two fields along
    // with the status, so the tests fill them with PostgREST's and PostgreSQL's own codes.
    const QJsonObject body{{u"code"_s, code}, {u"message"_s, message}};
    return ScriptedReply::json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace

// What the hosted-database sender does where the backend refuses a write for good, answers
// for a write it already holds, or lacks a column or procedure the client knows: against a
// scripted HTTP server.
class TestSenderFallbacks : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> m_server;
    std::shared_ptr<VirtualClock> m_clock;
    std::unique_ptr<AppRoot> m_root;
    // The journal the root's sender keeps on the device, read over the same store.
    std::unique_ptr<BoardJournalLocalStore> m_journal;

    [[nodiscard]] QueuedDataSender &sender() { return m_root->dataSender(); }
    [[nodiscard]] BoardJournalLocalStore &journal() { return *m_journal; }

    // Puts an entry straight into the device's journal, as if it were still waiting for its
    // upload, and returns it with the local id the store gave it. If append() gives nothing, a
    // default entry comes back.
    BoardJournalEntry keep(const QString &body)
    {
        BoardJournalEntry entry;
        entry.companyId = u"brenmoor"_s;
        entry.unitType = u"truck"_s;
        entry.unitLabel = u"AB 12"_s;
        entry.entryAt = m_clock->now();
        entry.body = body;
        return journal().append(entry).value_or(BoardJournalEntry());
    }
    // The journal read that sets off an upload can send a GET too, so tests that count writes look
    // at the POSTs alone. The result is a copy in the order of arrival.
    [[nodiscard]] QList<RecordedRequest> posts() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_server->requests()) {
            if (request.method == "POST")
                found.append(request);
        }
        return found;
    }

private Q_SLOTS:
    // Runs before each test. The order matters: the root needs the server's address and the clock,
    // and the journal needs the root's preferences.
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        m_clock = std::make_shared<VirtualClock>();
        m_root
            = TestRoot{.backend = m_server->baseUrl(), .anonKey = u"anon-key"_s, .clock = m_clock}
                  .build();
        m_journal = std::make_unique<BoardJournalLocalStore>(m_root->preferences(), *m_clock);
    }

    // Kept journal entries go up oldest first under their local ids; one the backend refuses
    // for good is set aside and the next one still goes.
    void refusedJournalEntryIsSetAsideAndTheOthersGoOn()
    {
        const BoardJournalEntry refused = keep(u"refused"_s);
        const BoardJournalEntry good = keep(u"good"_s);
        m_server->enqueue(refusal(400, u"22P02"_s, u"invalid input syntax"_s));
        m_server->enqueue(ScriptedReply::json(201, R"([{"id":9,"body":"good"}])"));
        LogCapture log;
        // Asking for the journal is what sets off the upload; the result of the read itself is of
        // no interest here.
        QCoro::waitFor(sender().fetchBoardJournal(u"brenmoor"_s, u"AB 12"_s, u"truck"_s));

        const QList<RecordedRequest> sent = posts();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(bodyOf(sent[0]).value(u"client_entry_id"_s).toString(), refused.id);
        QCOMPARE(bodyOf(sent[1]).value(u"client_entry_id"_s).toString(), good.id);
        // The local id travels only as client_entry_id: the row's own id is the backend's to give,
        // as the 9 in its reply.
        QVERIFY(!bodyOf(sent[1]).contains(u"id"_s));
        // The conflict target and the ignore-duplicates preference belong together: an entry whose
        // first upload landed but whose answer was lost can be sent again without a second row.
        QCOMPARE(sent[1].query().queryItemValue(u"on_conflict"_s), u"company_id,client_entry_id"_s);
        QCOMPARE(sent[1].header("prefer"),
                 QByteArray("resolution=ignore-duplicates,return=representation"));

        // Both entries have left the journal, the good one because it was stored, the refused one
        // because it moved to the entries set aside with its reason.
        QVERIFY(journal().load(u"brenmoor"_s, u"AB 12"_s, u"truck"_s).isEmpty());
        const QList<QJsonObject> aside = journal().setAsideEntries();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(aside[0].value(u"id"_s).toString(), refused.id);
        QCOMPARE(aside[0].value(u"reason"_s).toString(), u"HTTP 400"_s);
        QCOMPARE(
            log.linesStartingWith(u"[Supabase] journal entry"_s),
            QStringList({u"[Supabase] journal entry %1 set aside: HTTP 400"_s.arg(refused.id)}));
    }

    void journalUploadWaitsWhileTheBackendIsOutOfReach_data()
    {
        // Only the status differs. Unlike the 400 above, these three say nothing against the entry
        // itself, so it has to be kept.
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 503;
        QTest::newRow("missing table") << 404;
        QTest::newRow("not signed in") << 401;
    }
    void journalUploadWaitsWhileTheBackendIsOutOfReach()
    {
        QFETCH(int, status);
        keep(u"first"_s);
        keep(u"second"_s);
        m_server->enqueue(ScriptedReply::json(status, "{}"));
        QCoro::waitFor(sender().fetchBoardJournal(u"brenmoor"_s, u"AB 12"_s, u"truck"_s));
        // The first failure ends the pass: one POST for two entries, and both are still in the
        // journal.
        QCOMPARE(posts().size(), 1);
        QCOMPARE(journal().load(u"brenmoor"_s, u"AB 12"_s, u"truck"_s).size(), 2);
        QVERIFY(journal().setAsideEntries().isEmpty());
    }

    // The backend answered "held already" (ignored as a duplicate): the entry is stored.
    void journalEntryTheBackendHoldsIsDropped()
    {
        keep(u"landed before"_s);
        // With duplicates ignored, PostgREST returns only the rows it inserted, so an empty list
        // with 201 means that the key was there already.
        m_server->enqueue(ScriptedReply::json(201, "[]"));
        QCoro::waitFor(sender().fetchBoardJournal(u"brenmoor"_s, u"AB 12"_s, u"truck"_s));
        QVERIFY(journal().load(u"brenmoor"_s, u"AB 12"_s, u"truck"_s).isEmpty());
        QVERIFY(journal().setAsideEntries().isEmpty());
    }

    // A backend without the key column takes the entry as an ordinary insert.
    void journalWithoutUploadKeysTakesAPlainInsert()
    {
        // The message names the key column, which is what tells the sender to drop it.
        m_server->enqueue(refusal(
            400, u"PGRST204"_s,
            u"Could not find the 'client_entry_id' column of 'vehicle_board_journal' in the schema cache"_s));
        m_server->enqueue(ScriptedReply::json(201, R"([{"id":5,"body":"new"}])"));
        BoardJournalEntry entry;
        entry.companyId = u"brenmoor"_s;
        entry.unitLabel = u"AB 12"_s;
        entry.body = u"new"_s;
        const auto stored = QCoro::waitFor(sender().addBoardJournalEntry(entry));
        QVERIFY(stored.has_value());
        QCOMPARE(stored->id, u"5"_s);
        QVERIFY(!stored->localOnly);
        const QList<RecordedRequest> sent = posts();
        QCOMPARE(sent.size(), 2);
        QVERIFY(bodyOf(sent[0]).contains(u"client_entry_id"_s));
        QVERIFY(!bodyOf(sent[1]).contains(u"client_entry_id"_s));
        // The conflict target names the missing column too, so the plain insert has to go without
        // any query.
        QVERIFY(!sent[1].url.hasQuery());
    }

    void eventIdIsLeftOutOnlyWhereTheColumnIsMissing_data()
    {
        // The rows separate the cases by code and message. PGRST204 for gate_id has the same
        // status and code as the first row, yet it must not lead to a second try, so the code
        // alone does not decide: the column named in the message counts as well.
        QTest::addColumn<ScriptedReply>("refusal");
        QTest::addColumn<bool>("sentAgainWithoutId");
        QTest::newRow("missing column") << refusal(
            400, u"PGRST204"_s,
            u"Could not find the 'client_event_id' column of 'logs' in the schema cache"_s)
                                        << true;
        QTest::newRow("missing conflict column")
            << refusal(400, u"42703"_s, u"column logs.client_event_id does not exist"_s) << true;
        QTest::newRow("another missing column")
            << refusal(400, u"PGRST204"_s,
                       u"Could not find the 'gate_id' column of 'logs' in the schema cache"_s)
            << false;
        QTest::newRow("bad value") << refusal(400, u"22P02"_s, u"invalid input syntax"_s) << false;
        QTest::newRow("not allowed") << refusal(403, u"42501"_s, u"permission denied"_s) << false;
    }
    void eventIdIsLeftOutOnlyWhereTheColumnIsMissing()
    {
        QFETCH(ScriptedReply, refusal);
        QFETCH(bool, sentAgainWithoutId);
        m_server->enqueue(refusal);
        // Used only by the rows that send again; in the others it stays in the queue.
        m_server->enqueue(ScriptedReply::json(201, ""));
        TerminalEvent event;
        event.companyId = u"brenmoor"_s;
        event.clientEventId = u"e-1"_s;
        // Goes past the queue, so that the result shows what the hosted sender made of the
        // refusal, not whether the write was kept for later.
        const WriteResult result = QCoro::waitFor(sender().delegate().logTerminalEvent(event));
        QCOMPARE(result.stored, sentAgainWithoutId);
        const QList<RecordedRequest> sent = posts();
        QCOMPARE(sent.size(), sentAgainWithoutId ? 2 : 1);
        QCOMPARE(bodyOf(sent[0]).value(u"client_event_id"_s).toString(), u"e-1"_s);
        if (sentAgainWithoutId)
            QVERIFY(!bodyOf(sent[1]).contains(u"client_event_id"_s));
        else
            QCOMPARE(result.status, refusal.status);
    }

    // A schema without the kind column stores the row without its kind, its event id kept.
    void theKindIsLeftOutWhereTheColumnIsMissing_data()
    {
        QTest::addColumn<QString>("clientEventId");
        QTest::newRow("with an event id") << u"e-1"_s;
        QTest::newRow("without one") << QString();
    }
    void theKindIsLeftOutWhereTheColumnIsMissing()
    {
        QFETCH(QString, clientEventId);
        m_server->enqueue(
            refusal(400, u"PGRST204"_s,
                    u"Could not find the 'event_kind' column of 'logs' in the schema cache"_s));
        m_server->enqueue(ScriptedReply::json(201, ""));
        TerminalEvent event;
        event.companyId = u"brenmoor"_s;
        event.kind = DayEventKind::gateExit;
        event.clientEventId = clientEventId;
        QVERIFY(QCoro::waitFor(sender().delegate().logTerminalEvent(event)).stored);
        const QList<RecordedRequest> sent = posts();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(bodyOf(sent[0]).value(u"event_kind"_s).toString(), u"gateExit"_s);
        QVERIFY(!bodyOf(sent[1]).contains(u"event_kind"_s));
        // For the row without an id both sides are empty: a key that is absent or null reads as an
        // empty string.
        QCOMPARE(bodyOf(sent[1]).value(u"client_event_id"_s).toString(), clientEventId);
    }

    // A backend without the counter procedure: the counters are read, then written back.
    // The row says when the event happened: the time it carries, or the time it is sent when
    // it carries none or one still to come.
    void theRowCarriesTheTimeOfTheEvent_data()
    {
        // The optional tells an event without a time from one that happened just now; a negative
        // number of seconds lies ahead.
        QTest::addColumn<std::optional<int>>("happenedSecondsAgo");
        QTest::addColumn<int>("rowSecondsAgo");
        QTest::newRow("no time") << std::optional<int>() << 0;
        QTest::newRow("four minutes ago, offline") << std::optional(240) << 240;
        QTest::newRow("a day still to come") << std::optional(-86400) << 0;
    }
    void theRowCarriesTheTimeOfTheEvent()
    {
        QFETCH(std::optional<int>, happenedSecondsAgo);
        QFETCH(int, rowSecondsAgo);
        m_server->enqueue(ScriptedReply::json(201, ""));
        const QDateTime now = m_clock->now();
        TerminalEvent event;
        event.companyId = u"brenmoor"_s;
        // For example, 240 gives now minus 240 seconds, and the row must carry that time; -86400
        // gives a time one day ahead, and the row must carry now instead.
        if (happenedSecondsAgo)
            event.eventTime = now.addSecs(-*happenedSecondsAgo);
        QVERIFY(QCoro::waitFor(sender().delegate().logTerminalEvent(event)).stored);

        const QJsonObject row = bodyOf(posts().first());
        const QDateTime expected = now.addSecs(-rowSecondsAgo);
        // The same instant appears twice in the row, once in ISO form with microseconds and once
        // as a local text down to the minute.
        QCOMPARE(row.value(u"event_time"_s).toString(), JsonFields::localIsoMicrosText(expected));
        QCOMPARE(row.value(u"raw_json"_s).toObject().value(u"display_time_local"_s).toString(),
                 expected.toLocalTime().toString(u"dd.MM.yyyy HH:mm"_s));
    }

    void pinCountersWithoutTheProcedureAreReadThenPatched()
    {
        // A handler instead of queued replies, because the answer depends on the path: the
        // procedure is missing, the read gives the stored counters, and all else is accepted.
        m_server->setHandler([](const RecordedRequest &request) {
            if (request.path().endsWith(u"/rpc/app_bump_pin_trust"_s))
                return refusal(404, u"PGRST202"_s, u"Could not find the function"_s);
            if (request.method == "GET" && request.path().endsWith(u"/terminals"_s))
                return ScriptedReply::json(
                    200,
                    R"([{"gate_id":"g1","confirm_count":2,)"
                    R"("reject_count":0,"unique_drivers":2,"popularity":3}])");
            return ScriptedReply::json(201, "");
        });
        const DataSender::PointConfirmation confirmation{u"hit"_s, u"316"_s, u"g1"_s, u"entry"_s,
                                                         u"ect"_s, 51.9,     4.1,     u"auto"_s};
        QVERIFY(QCoro::waitFor(sender().recordPointConfirmation(confirmation)));
        QStringList route;
        for (const RecordedRequest &request : m_server->requests())
            route.append(QString::fromLatin1(request.method) + u' ' + request.path());
        // The confirmation is written first, and the counters are touched only after that. GET and
        // PATCH come only because the procedure call failed with 404.
        QCOMPARE(route,
                 (QStringList{u"POST /rest/v1/terminal_point_confirmations"_s,
                              u"POST /rest/v1/rpc/app_bump_pin_trust"_s,
                              u"GET /rest/v1/terminals"_s, u"PATCH /rest/v1/terminals"_s}));
        const QJsonObject changes = bodyOf(m_server->requests().last());
        // The counters checked here go up by one from the row that was read: confirm_count 2 to 3,
        // unique_drivers 2 to 3, popularity 3 to 4.
        QCOMPARE(changes.value(u"confirm_count"_s).toInt(), 3);
        QCOMPARE(changes.value(u"unique_drivers"_s).toInt(), 3);
        QCOMPARE(changes.value(u"popularity"_s).toInt(), 4);
        // Index 1 is the refused procedure call; its p_feedback is the word confirm, which the
        // confirmation above does not contain, so the sender supplies it.
        const QJsonObject asked = bodyOf(m_server->requests().at(1));
        QCOMPARE(asked.value(u"p_feedback"_s).toString(), u"confirm"_s);
        QCOMPARE(asked.value(u"p_driver_phone"_s).toString(), u"316"_s);
    }

    // A backend without the reorder procedure gets one update per stop.
    void reorderWithoutTheProcedureUpdatesStopByStop()
    {
        m_server->enqueue(refusal(404, u"PGRST202"_s, u"Could not find the function"_s));
        m_server->setDefaultReply(ScriptedReply::json(204, ""));
        // The ids are trimmed and the blank one is skipped, yet it keeps its place in the count: 7
        // gets sort_order 0 and 9 gets 2, not 1.
        QVERIFY(QCoro::waitFor(sender().reorderPlannedStops({u" 7 "_s, u""_s, u"9"_s})));
        const QList<RecordedRequest> &sent = m_server->requests();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].path(), u"/rest/v1/rpc/app_reorder_planned_stops"_s);
        for (const auto &[request, id, order] : {std::tuple{1, u"7"_s, 0}, {2, u"9"_s, 2}}) {
            QCOMPARE(sent[request].method, QByteArray("PATCH"));
            QCOMPARE(sent[request].query().queryItemValue(u"id"_s), u"eq."_s + id);
            QCOMPARE(bodyOf(sent[request]), QJsonObject({{u"sort_order"_s, order}}));
        }

        // The first update that fails ends the order.
        m_server->clearRequests();
        m_server->enqueue(refusal(404, u"PGRST202"_s, u"Could not find the function"_s));
        // The 500 meets the update of stop 7, so stop 9 is not tried: one procedure call and one
        // update make two requests.
        m_server->enqueue(ScriptedReply::json(500, ""));
        QVERIFY(!QCoro::waitFor(sender().reorderPlannedStops({u"7"_s, u"9"_s})));
        QCOMPARE(m_server->requests().size(), 2);
    }

    // A maintenance change is one call of the procedure, which names the report it changed, or
    // none (null) when it changed none.
    void aMaintenanceChangeAppendsItsEventInTheBackend_data()
    {
        // Both answers come with status 200, so success has to be read from the body, a bare
        // number or null, and not from the status.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("stored");
        QTest::newRow("changed") << QByteArray("41") << true;
        QTest::newRow("no row changed") << QByteArray("null") << false;
    }
    void aMaintenanceChangeAppendsItsEventInTheBackend()
    {
        QFETCH(QByteArray, answer);
        m_server->enqueue(ScriptedReply::json(200, answer));
        DataSender::MaintenanceUpdate update;
        update.event = {{u"action"_s, u"note"_s}, {u"text"_s, u"Pads ordered"_s}};
        update.reportId = u"41"_s;
        update.status = u"in_progress"_s;
        // Sent as digits only: +31 6 2222 2222 becomes 31622222222 in p_updated_by below.
        update.updatedByPhone = u"+31 6 2222 2222"_s;
        update.mechanicNote = u"Pads ordered"_s;
        QTEST(QCoro::waitFor(sender().updateMaintenanceReport(update)), "stored");
        const QList<RecordedRequest> &sent = m_server->requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].path(), u"/rest/v1/rpc/app_update_maintenance_report"_s);
        // The whole body is compared, so a field left unset in the update, such as severity, must
        // not be sent at all.
        QCOMPARE(bodyOf(sent[0]),
                 (QJsonObject{{u"p_id"_s, u"41"_s},
                              {u"p_status"_s, u"in_progress"_s},
                              {u"p_event"_s, update.event},
                              {u"p_updated_by"_s, u"31622222222"_s},
                              {u"p_mechanic_note"_s, u"Pads ordered"_s}}));
    }

    // A backend without the procedure: the stored history is read, and written back with the
    // event after it.
    void aMaintenanceChangeWithoutTheProcedureAppendsToTheStoredHistory()
    {
        m_server->enqueue(refusal(404, u"PGRST202"_s, u"Could not find the function"_s));
        m_server->enqueue(ScriptedReply::json(200, R"([{"history":[{"action":"opened"}]}])"));
        m_server->enqueue(ScriptedReply::json(204, ""));
        DataSender::MaintenanceUpdate update;
        update.event = {{u"action"_s, u"resolved"_s}};
        update.reportId = u"41"_s;
        update.status = u"done"_s;
        update.severity = u"ok"_s;
        QVERIFY(QCoro::waitFor(sender().updateMaintenanceReport(update)));
        const QList<RecordedRequest> &sent = m_server->requests();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[1].method, QByteArray("GET"));
        QCOMPARE(sent[1].query().queryItemValue(u"id"_s), u"eq.41"_s);
        QCOMPARE(sent[2].method, QByteArray("PATCH"));
        const QJsonObject changes = bodyOf(sent[2]);
        // The new event goes after the stored one, so the opened entry survives; a write of the
        // event alone would lose the history.
        QCOMPARE(changes.value(u"history"_s).toArray(),
                 (QJsonArray{QJsonObject{{u"action"_s, u"opened"_s}},
                             QJsonObject{{u"action"_s, u"resolved"_s}}}));
        QCOMPARE(changes.value(u"status"_s).toString(), u"done"_s);
        QCOMPARE(changes.value(u"severity"_s).toString(), u"ok"_s);
        // The update sets no mechanic note, so the field is left out, and a stored note is not
        // overwritten.
        QVERIFY(!changes.contains(u"mechanic_note"_s));

        // No such report: nothing is written.
        m_server->clearRequests();
        m_server->enqueue(refusal(404, u"PGRST202"_s, u"Could not find the function"_s));
        m_server->enqueue(ScriptedReply::json(200, "[]"));
        QVERIFY(!QCoro::waitFor(sender().updateMaintenanceReport(update)));
        QCOMPARE(m_server->requests().size(), 2);
    }

    void reorderRefusedByTheProcedureIsNotRetriedStopByStop()
    {
        // A refusal with 400 comes from a procedure that exists and turned the order down, so
        // updates stop by stop would bypass its check.
        m_server->enqueue(refusal(400, u"22023"_s, u"a stop is listed twice"_s));
        QVERIFY(!QCoro::waitFor(sender().reorderPlannedStops({u"7"_s, u"7"_s})));
        QCOMPARE(m_server->requests().size(), 1);
    }

    // Placed against pins that could not be read, a new point could double a pin: it is not
    // written, and the queue keeps it for later.
    void aNewPointWaitsWhileThePinsCannotBeRead()
    {
        // Only the read of the terminals fails; other reads give an empty list, so the pins are
        // the one thing that holds the write back.
        m_server->setHandler([](const RecordedRequest &request) {
            if (request.method == "GET" && request.path().endsWith(u"/terminals"_s))
                return ScriptedReply::json(503, R"({"message":"unavailable"})");
            return ScriptedReply::json(request.method == "GET" ? 200 : 201, "[]");
        });
        DataSender::NewTerminalPoint point;
        point.companyId = u"brenmoor"_s;
        point.coordinates = u"51.9, 4.1"_s;
        point.gateRole = u"entry"_s;
        point.locationId = u"ect-delta"_s;
        point.terminalName = u"ECT Delta"_s;

        const WriteResult result = QCoro::waitFor(sender().createNewTerminal(point));
        QVERIFY(!result.stored);
        QVERIFY(result.queued);
        // Other POSTs may go out, so only a write to the terminals table counts as a failure.
        for (const RecordedRequest &request : posts())
            QVERIFY2(!request.path().endsWith(u"/terminals"_s), "a pin was written");
        QCOMPARE(sender().queue().count(), 1);
    }

    // The profiles' place names only improve the pins' names: when they cannot be read, the
    // pins still come, and the names known before stay.
    void pinsComeWithoutTheProfilesAndTheNamesStay()
    {
        // The handler holds this by reference, so flipping it later changes the answers without a
        // new handler.
        bool profilesReadable = true;
        m_server->setHandler([&profilesReadable](const RecordedRequest &request) {
            if (request.path().endsWith(u"/location_profiles"_s) && !profilesReadable)
                return ScriptedReply::serverError();
            if (request.path().endsWith(u"/location_profiles"_s))
                return ScriptedReply::json(200,
                                           R"([{"location_id":"7","display_name":"ECT Delta"}])");
            // The pin's location_name is just its id, 7, so the name ECT Delta checked below can
            // only have come from the profiles.
            return ScriptedReply::json(
                200,
                R"([{"gate_id":"7_entry","location_id":"7","location_name":"7",)"
                R"("gate_role":"entry","coordinates":"51.9, 4.1"}])");
        });
        QCOMPARE(readValue(sender().fetchGates()).size(), 1);
        QCOMPARE(m_root->places().displayLocationName(u"7"), u"ECT Delta"_s);

        profilesReadable = false;
        // The profiles now answer with a server error, yet the read has to succeed and must not
        // reset the name to 7.
        QCOMPARE(readValue(sender().fetchGates()).size(), 1);
        QCOMPARE(m_root->places().displayLocationName(u"7"), u"ECT Delta"_s);
    }

    // A card that could not be looked up may exist: no card is issued in its place.
    void aCardThatCannotBeLookedUpIsNotIssued()
    {
        // The POST branch would accept a new card, so the sender itself must stop after the failed
        // lookup.
        m_server->setHandler([](const RecordedRequest &request) {
            if (request.method == "GET")
                return ScriptedReply::json(503, R"({"message":"unavailable"})");
            return ScriptedReply::json(201, "[]");
        });
        const auto linked = QCoro::waitFor(
            sender().linkCargoCard(u"CC316"_s, u"brenmoor"_s, u"Olena"_s, u"316"_s));
        QCOMPARE(linked, std::nullopt);
        QVERIFY(posts().isEmpty());
    }

    // A backend without the lookup procedure: the whole table is read and searched here.
    void vehicleLookupWithoutTheProcedureReadsTheTable()
    {
        m_server->enqueue(refusal(404, u"PGRST202"_s, u"Could not find the function"_s));
        // Plates CH 1 and CH-1 both come down to CH1 once spaces and hyphens are dropped, so the
        // vehicle type picks the second row. Its unit id joins plate and internal number: CH-1 and
        // K7 give CH-1-K7.
        m_server->enqueue(ScriptedReply::json(
            200,
            R"([{"id":1,"company_id":"velmar","vehicle_type":"truck","primary_plate":"CH 1"},)"
            R"({"company_id":"kestrel","vehicle_type":"chassis","primary_plate":"CH-1",)"
            R"("primary_internal":"K7"}])"));
        const auto found
            = QCoro::waitFor(sender().lookupVehicleUnit(u"ch 1"_s, VehicleType::chassis));
        QVERIFY(found.ok());
        const std::optional<VehicleUnit> &unit = *found;
        QVERIFY(unit.has_value());
        QCOMPARE(unit->unitId, u"CH-1-K7"_s);
        QCOMPARE(unit->lastKnownOrg, u"kestrel"_s);
        const QList<RecordedRequest> &sent = m_server->requests();
        QCOMPARE(sent.size(), 2);
        // The number is sent in upper case without its space: ch 1 becomes CH1.
        QCOMPARE(bodyOf(sent[0]),
                 QJsonObject({{u"p_number"_s, u"CH1"_s}, {u"p_vehicle_type"_s, u"chassis"_s}}));
        QCOMPARE(sent[1].path(), u"/rest/v1/vehicles"_s);
        QCOMPARE(sent[1].query().queryItemValue(u"select"_s, QUrl::FullyDecoded), u"*"_s);
    }

    // Refused otherwise, the lookup fails: it does not pass for a number nobody has.
    void vehicleLookupRefusedOtherwiseFails()
    {
        // A 401 does not say that the procedure is missing, so the table is not read in its place
        // and the count stays at one request.
        m_server->enqueue(refusal(401, u"PGRST301"_s, u"JWT expired"_s));
        const auto found
            = QCoro::waitFor(sender().lookupVehicleUnit(u"CH1"_s, VehicleType::chassis));
        QCOMPARE(found.failure(), ReadFailure::refused);
        QCOMPARE(found.status(), 401);
        QCOMPARE(m_server->requests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSenderFallbacks)
#include "tst_sender_fallbacks.moc"
