/*
 * Drives the queued data sender against a local backend process over PostgreSQL and checks each
 * outcome from two sides: the value the sender returns and, where it matters, the rows read back
 * by direct SQL. One backend, one preference store and one application root are set up before the
 * first test and shared by the tests, so a test starts by emptying the tables it relies on, and
 * the journal tests also clear the entries kept on the device. The journal tests stop the backend
 * to make the sender fall back to the device store, then bring it back on the same port and let
 * the next read upload what was kept. Expected values are often in another form than the input
 * (case, spaces, phone punctuation), because normalising is part of what is tested.
 */
#include "core/offline/board_journal_local_store.h"
#include "local_backend.h"
#include "log_capture.h"
#include "read_value.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The time the test's notes, reports and journal entries are made at.
const QDateTime testTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);

} // namespace

// CMR cloud copies, vehicles, cargo cards, maintenance, the audit log and the board journal
// against the local backend over a real PostgreSQL.
class TestBackendFleet : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // Kept after setup so that a test can build a second root with the same session, as
    // entriesOfOneMillisecondAreBothUploadedOnce() does.
    QString m_token;
    std::shared_ptr<MemoryPreferenceStore> m_prefs = std::make_shared<MemoryPreferenceStore>();
    // Declared after the backend and the preference store, so it is destroyed before them: members
    // go in reverse order, and the root is built on both.
    std::unique_ptr<AppRoot> m_root;

    // The root keeps ownership. The pointer can be taken only once initTestCase() has built the
    // root.
    [[nodiscard]] QueuedDataSender *sender() { return &m_root->dataSender(); }
    // The journal the root's sender keeps on the device, over the same store.
    [[nodiscard]] BoardJournalLocalStore journal() { return {*m_prefs, m_root->clock()}; }
    [[nodiscard]] QString scalar(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        return query.exec(sql) && query.next() ? query.value(0).toString() : u"<none>"_s;
    }
    [[nodiscard]] int count(const QString &sql) const { return scalar(sql).toInt(); }
    // QVERIFY2 returns from this helper alone: a failed statement marks the running test as failed
    // and prints the SQL, but the calling test goes on to its next line.
    void exec(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }
    // Starts the stopped backend on the port it had before. The roots were built with that URL, so
    // on another port their senders would still find nobody answering.
    void restartBackend()
    {
        QString why;
        const QString port = QString::number(m_backend->rootUrl().port());
        QVERIFY2(m_backend->start({u"--port"_s, port}, &why), qPrintable(why));
    }

    // Entries kept on the device outlive a test because the preference store is shared. Left in
    // place, they would be uploaded or merged by the next journal read and change its counts.
    void forgetKeptJournal()
    {
        const QStringList keys = m_prefs->keys(u"board_journal_v1:"_s);
        for (const QString &key : keys)
            m_prefs->remove(key);
    }

    // Notes made here share the driver, company and container, so the trip is what sets their rows
    // apart. A larger minutesAgo means an older note: 30 gives 11:30 and 10 gives 11:50. The
    // container number is in lower case, while the tests look it up in both cases.
    static CmrCloudRecord note(const QString &trip, CmrDocStatus status, int minutesAgo)
    {
        CmrDocument document;
        document.cmrId = u"cmr-"_s + trip;
        document.driverId = u"31612345678"_s;
        document.companyId = u"brenmoor"_s;
        document.tripId = trip;
        document.rig.container.number = u"tghu7654321"_s;
        return CmrCloudRecord::fromDocument(CmrBlankKind::brenmoor, document, {}, status,
                                            testTime.addSecs(-60LL * minutesAgo));
    }

    // The company and label are not in their stored form: "ab 12" is expected back as "AB 12". The
    // id is left unset, so an entry gets one from the sender, or from the test when it writes to
    // the device store directly.
    static BoardJournalEntry journalEntry(const QString &unitType, BoardJournalEntryType type,
                                          const QDateTime &at)
    {
        BoardJournalEntry entry;
        entry.companyId = u"Brenmoor"_s;
        entry.unitType = unitType;
        entry.unitLabel = u"ab 12"_s;
        entry.entryType = type;
        entry.entryAt = at;
        entry.body = u"Перевірка"_s;
        entry.createdByPhone = u"31612345678"_s;
        return entry;
    }

private Q_SLOTS:
    // A failed check here makes Qt Test skip the test functions, so they can use the backend and
    // the root without checking for null. The order matters: the token is requested from a started
    // backend, and the root needs the URL, key and token.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"fleet"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        m_token = m_backend->platformToken();
        m_root = TestRoot{.backend = m_backend->rootUrl(),
                          .anonKey = m_backend->anonKey(),
                          .preferences = m_prefs,
                          .sessionToken = m_token}
                     .build();
    }

    // The notes stand at 11:30 (t1, draft), 11:40 (t2, finished) and 11:50 (t3, draft), and t3 is
    // then saved again at 11:55. Four saves leave three rows. Without a trip the finished t2 wins
    // although t3 is 15 minutes newer; naming the trip gives its draft.
    void finishedNoteIsPreferredOverANewerDraft()
    {
        exec(u"DELETE FROM cmr_documents"_s);
        auto queued = sender();
        QVERIFY(
            QCoro::waitFor(queued->upsertCmrCloudRecord(note(u"t1"_s, CmrDocStatus::draft, 30))));
        QVERIFY(QCoro::waitFor(
            queued->upsertCmrCloudRecord(note(u"t2"_s, CmrDocStatus::finished, 20))));
        QVERIFY(
            QCoro::waitFor(queued->upsertCmrCloudRecord(note(u"t3"_s, CmrDocStatus::draft, 10))));
        // The same key again merges into its row.
        QVERIFY(
            QCoro::waitFor(queued->upsertCmrCloudRecord(note(u"t3"_s, CmrDocStatus::draft, 5))));
        QCOMPARE(count(u"SELECT count(*) FROM cmr_documents"_s), 3);

        // A blank trip means any trip of the container. Company and container match regardless of
        // case and surrounding spaces, so this finds the rows saved as "brenmoor" and
        // "tghu7654321".
        const auto any = readValue(
            queued->fetchCmrCloudByContainer(u" BRENMOOR "_s, u" tghu7654321"_s, u" "_s));
        QVERIFY(any.has_value());
        QCOMPARE(any->tripId, u"t2"_s);
        QCOMPARE(any->status, CmrDocStatus::finished);
        const auto ofTrip
            = readValue(queued->fetchCmrCloudByContainer(u"brenmoor"_s, u"TGHU7654321"_s, u"t3"_s));
        QVERIFY(ofTrip.has_value());
        QCOMPARE(ofTrip->status, CmrDocStatus::draft);
        QCOMPARE(readValue(queued->fetchCmrCloudByContainer(u"other"_s, u"TGHU7654321"_s, {})),
                 std::nullopt);
    }

    void oneBrokenCmrRowDoesNotEmptyTheList()
    {
        exec(u"DELETE FROM cmr_documents"_s);
        auto queued = sender();
        QVERIFY(
            QCoro::waitFor(queued->upsertCmrCloudRecord(note(u"t1"_s, CmrDocStatus::draft, 30))));
        QVERIFY(QCoro::waitFor(
            queued->upsertCmrCloudRecord(note(u"t2"_s, CmrDocStatus::finished, 20))));
        // The payload has an empty document, which cannot be read back as a record. It is inserted
        // by SQL because the sender writes whole documents.
        exec(u"INSERT INTO cmr_documents (company_id, container_number, trip_id, payload, "
             u"updated_at)"
             " VALUES ('brenmoor', 'MSCU0000001', 'x', '{\"document\": {}}', now())"_s);
        // Created before the read, so that the line logged while the rows are parsed is captured.
        LogCapture log;
        const QList<CmrCloudRecord> records
            = readValue(queued->fetchCmrCloudDocuments(u"brenmoor"_s));
        // The two readable notes remain, newest first: t2 from 11:40, then t1 from 11:30. The
        // broken row costs one log line and does not fail the read.
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].tripId, u"t2"_s);
        QCOMPARE(records[1].tripId, u"t1"_s);
        QCOMPARE(log.linesStartingWith(u"[Supabase] fetchCmrCloudDocuments: skipped row"_s).size(),
                 1);
        // A blank company gives an empty list, not the notes of all companies.
        QVERIFY(readValue(queued->fetchCmrCloudDocuments(u""_s)).isEmpty());
    }

    // Company, container and trip together name one note. With a blank trip the call reports
    // failure and the row stays; otherwise one call could remove several trips of a container. The
    // second call has the whole key and matches despite the different case.
    void deleteNeedsTheWholeKey()
    {
        exec(u"DELETE FROM cmr_documents"_s);
        auto queued = sender();
        QVERIFY(
            QCoro::waitFor(queued->upsertCmrCloudRecord(note(u"t1"_s, CmrDocStatus::draft, 1))));
        QVERIFY(!QCoro::waitFor(
            queued->deleteCmrCloudDocument(u"brenmoor"_s, u"TGHU7654321"_s, u"  "_s)));
        QCOMPARE(count(u"SELECT count(*) FROM cmr_documents"_s), 1);
        QVERIFY(QCoro::waitFor(
            queued->deleteCmrCloudDocument(u"Brenmoor"_s, u"tghu7654321"_s, u"t1"_s)));
        QCOMPARE(count(u"SELECT count(*) FROM cmr_documents"_s), 0);
    }

    // Both stored trucks have the internal number 17, so the company has to be part of the match.
    // The pair carries no plate: saving it must update brenmoor's row and leave the plate 'BT 1234
    // AB' as it was, not blank it.
    void savingAVehicleStaysInsideTheCompany()
    {
        exec(u"DELETE FROM vehicles"_s);
        exec(u"INSERT INTO vehicles (company_id, vehicle_type, primary_plate, primary_internal)"
             " VALUES ('brenmoor', 'truck', 'BT 1234 AB', '17'),"
             " ('kestrel', 'truck', 'KX 99 KX', '17')"_s);
        auto queued = sender();
        VehiclePair pair;
        pair.companyId = u" BRENMOOR "_s;
        pair.internal = u" 17 "_s;
        QVERIFY(QCoro::waitFor(queued->saveVehiclePair(pair)));
        QCOMPARE(count(u"SELECT count(*) FROM vehicles"_s), 2);
        QCOMPARE(scalar(u"SELECT primary_plate FROM vehicles WHERE company_id = 'brenmoor'"_s),
                 u"BT 1234 AB"_s);
        // A NULL time reads as an empty string here, so this checks that the saved row has an
        // update time.
        QVERIFY(scalar(u"SELECT updated_at FROM vehicles WHERE company_id = 'brenmoor'"_s)
                != u""_s);

        // Another company's number is its own: the row is neither changed nor moved.
        pair.companyId = u"northgate"_s;
        // northgate has no vehicle 17 yet, so a third row is added. A match on the number alone
        // would have taken kestrel's or brenmoor's row.
        QVERIFY(QCoro::waitFor(queued->saveVehiclePair(pair)));
        QCOMPARE(count(u"SELECT count(*) FROM vehicles"_s), 3);
        QCOMPARE(scalar(u"SELECT company_id FROM vehicles WHERE primary_plate = 'KX 99 KX'"_s),
                 u"kestrel"_s);
        QCOMPARE(scalar(u"SELECT primary_plate FROM vehicles WHERE company_id = 'northgate'"_s),
                 u""_s);

        // With the internal number gone the pair has neither number, so nothing identifies a
        // vehicle and the save is refused.
        pair.internal.clear();
        QVERIFY(!QCoro::waitFor(queued->saveVehiclePair(pair)));
    }

    // Numbers are compared without case and separators: "bt-12.34 ab" and the stored 'bt 1234 ab'
    // both come down to BT1234AB. " - " has nothing left after that, and it must find nothing
    // rather than match a vehicle with an empty number.
    void lookupFindsNumberForms_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("dashes dots spaces") << u"brenmoor"_s << u"bt-12.34 ab"_s << true;
        QTest::newRow("slash") << u"Brenmoor"_s << u"BT/1234/AB"_s << true;
        QTest::newRow("internal") << u"brenmoor"_s << u" 17 "_s << true;
        QTest::newRow("other company") << u"kestrel"_s << u"BT1234AB"_s << false;
        QTest::newRow("blank") << u"brenmoor"_s << u" - "_s << false;
    }

    // The chassis has the same plate once spaces are dropped, so the type must decide; picking the
    // wrong row would show as internal number C9. The plate comes back in upper case with its
    // spaces kept: 'bt 1234 ab' becomes "BT 1234 AB".
    void lookupFindsNumberForms()
    {
        QFETCH(QString, company);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        exec(u"DELETE FROM vehicles"_s);
        exec(u"INSERT INTO vehicles (company_id, vehicle_type, primary_plate, primary_internal)"
             " VALUES ('brenmoor', 'truck', 'bt 1234 ab', '17'),"
             " ('brenmoor', 'chassis', 'BT1234AB', 'C9')"_s);
        auto queued = sender();
        const auto pair = readValue(queued->lookupVehicle(company, typed, VehicleType::truck));
        QCOMPARE(pair.has_value(), found);
        if (found) {
            QCOMPARE(pair->plate, u"BT 1234 AB"_s);
            QCOMPARE(pair->internal, u"17"_s);
            QCOMPARE(pair->companyId, u"brenmoor"_s);
            QCOMPARE(pair->vehicleType, VehicleType::truck);
        }
    }

    // The suggestions of a number read the company's vehicles of the type, and no other's.
    void companyVehiclesAreReadAsUnits()
    {
        // Of the three rows, 601 has the wrong type and 602 the wrong company, which leaves 600. A
        // unit's id is the row id as text, and its numbers are the plate followed by the internal
        // number.
        exec(u"DELETE FROM vehicles"_s);
        exec(u"INSERT INTO vehicles (id, company_id, vehicle_type, primary_plate, primary_internal)"
             " VALUES (600, 'brenmoor', 'truck', '12-BRN-4', 'T101'),"
             " (601, 'brenmoor', 'chassis', '12-CH-1', 'C1'),"
             " (602, 'velmar', 'truck', '12-VEL-9', 'V9')"_s);
        auto queued = sender();
        const QList<VehicleUnit> units
            = readValue(queued->fetchCompanyVehicleUnits(u" Brenmoor "_s, VehicleType::truck));
        QCOMPARE(units.size(), 1);
        QCOMPARE(units.first().unitId, u"600"_s);
        QCOMPARE(units.first().numbers, (QStringList{u"12-BRN-4"_s, u"T101"_s}));
        QCOMPARE(units.first().lastKnownOrg, u"brenmoor"_s);
        // A blank company yields no units, so a missing company cannot open up the vehicles of all
        // of them.
        QVERIFY(readValue(queued->fetchCompanyVehicleUnits(u" "_s, VehicleType::truck)).isEmpty());
    }

    // The registry asks which company last had a plate: every company's vehicles are searched,
    // the first of the type with the number is the answer.
    void unitLookupSearchesEveryCompany()
    {
        // Rows 500 and 502 both read as CH1 and are both chassis, in different companies; 500 is
        // the expected answer. Row 501 has a type word that is not known, and 503 has a Ukrainian
        // one.
        exec(u"DELETE FROM vehicles"_s);
        exec(u"INSERT INTO vehicles (id, company_id, vehicle_type, primary_plate, primary_internal)"
             " VALUES (500, 'velmar', 'chassis', 'CH 1', 'V-2'),"
             " (501, 'brenmoor', 'lorry', 'BT 1234 AB', '17'),"
             " (502, 'brenmoor', 'chassis', 'CH-1', ''),"
             " (503, 'kestrel', 'Шасі', 'KS 9', '')"_s);
        auto queued = sender();
        const auto unit = readValue(queued->lookupVehicleUnit(u"ch1"_s, VehicleType::chassis));
        QVERIFY(unit.has_value());
        QCOMPARE(unit->unitId, u"500"_s);
        QCOMPARE(unit->numbers, (QStringList{u"CH 1"_s, u"V-2"_s}));
        QCOMPARE(unit->lastKnownOrg, u"velmar"_s);
        QCOMPARE(unit->vehicleType, VehicleType::chassis);

        // An unreadable type counts as a truck; a stored Ukrainian word is read.
        const auto truck = readValue(queued->lookupVehicleUnit(u"17"_s, VehicleType::truck));
        QVERIFY(truck.has_value());
        QCOMPARE(truck->unitId, u"501"_s);
        QCOMPARE(truck->lastKnownOrg, u"brenmoor"_s);
        const auto kestrel = readValue(queued->lookupVehicleUnit(u"ks-9"_s, VehicleType::chassis));
        QVERIFY(kestrel.has_value());
        QCOMPARE(kestrel->lastKnownOrg, u"kestrel"_s);

        // CH1 exists, but only as a chassis, so asking for a truck finds nothing. A number made up
        // of separators alone finds nothing either, although 502 and 503 have an empty internal
        // number it could be confused with.
        QCOMPARE(readValue(queued->lookupVehicleUnit(u"ch1"_s, VehicleType::truck)), std::nullopt);
        QCOMPARE(readValue(queued->lookupVehicleUnit(u" - "_s, VehicleType::chassis)),
                 std::nullopt);
    }

    // What the procedure gives a client: the one vehicle asked for, and of it only what a unit
    // is made of.
    void unitLookupTellsNothingElseOfAnotherCompany()
    {
        // Row 504 is a second velmar chassis that must not show up in the answer. Both rows have
        // updated_at set, a column that the procedure must leave out.
        exec(u"DELETE FROM vehicles"_s);
        exec(u"INSERT INTO vehicles (id, company_id, vehicle_type, primary_plate, primary_internal,"
             " updated_at) VALUES (500, 'velmar', 'chassis', 'CH 1', 'V-2', now()),"
             " (504, 'velmar', 'chassis', 'CH 2', 'V-3', now())"_s);
        // A driver of another company: the table shows him none of velmar's vehicles.
        BackendClient client(m_backend->rootUrl(), m_backend->anonKey());
        // A client with its own token is used because the shared root is signed in with the
        // platform token, not as a driver. The direct read answers 200 with no rows: the table
        // filters the rows out instead of refusing the request.
        client.setBearer(m_backend->signInNewUser(u"31655555555"_s, u"brenmoor"_s, u"driver"_s));
        const BackendReply table = client.get(u"/rest/v1/vehicles?select=*"_s);
        QCOMPARE(table.status, 200);
        QCOMPARE(table.json().toArray().size(), 0);
        const BackendReply found = client.post(u"/rest/v1/rpc/app_lookup_vehicle_unit"_s,
                                               R"({"p_number":"CH1","p_vehicle_type":"chassis"})");
        QCOMPARE(found.status, 200);
        // The whole object is compared, so a column added to the procedure's answer fails the test
        // even when the five expected ones are right. That is the guard against giving away more
        // of another company's vehicle.
        QCOMPARE(found.json().toObject(),
                 QJsonObject({{u"id"_s, 500},
                              {u"vehicle_type"_s, u"chassis"_s},
                              {u"primary_plate"_s, u"CH 1"_s},
                              {u"primary_internal"_s, u"V-2"_s},
                              {u"company_id"_s, u"velmar"_s}}));
        // An empty number gets a JSON null with status 200, neither an error nor some vehicle
        // whose internal number is empty.
        const BackendReply none = client.post(u"/rest/v1/rpc/app_lookup_vehicle_unit"_s,
                                              R"({"p_number":"","p_vehicle_type":"chassis"})");
        QCOMPARE(none.status, 200);
        QVERIFY(none.json().isNull());
    }

    // A new card's number is "CC" followed by the digits of the phone: "+31 6 5555 6666" gives
    // 31655556666 and so CC31655556666. The name is stored trimmed and the company in lower case.
    void cardIsIssuedAndFound()
    {
        exec(u"DELETE FROM cargo_cards"_s);
        exec(u"INSERT INTO cargo_cards (card_number, driver_phone, driver_name, company_id)"
             " VALUES ('CARD-7', '316-1111-2222', 'Ivan', 'brenmoor')"_s);
        auto queued = sender();
        const auto issued = QCoro::waitFor(
            queued->issueCargoCard(u"Brenmoor"_s, u" Petro "_s, u"+31 6 5555 6666"_s));
        QVERIFY(issued.has_value());
        QCOMPARE(issued->cardNumber, u"CC31655556666"_s);
        QCOMPARE(issued->driverPhone, u"31655556666"_s);
        QCOMPARE(scalar(u"SELECT driver_name || '|' || company_id || '|' || status FROM cargo_cards"
                        " WHERE card_number = 'CC31655556666'"_s),
                 u"Petro|brenmoor|active"_s);

        // The stored '316-1111-2222' and the searched "316 1111 2222" differ as text but have the
        // same digits, 31611112222.
        const auto byPhone = readValue(queued->fetchCargoCard({u"316 1111 2222"_s, {}}));
        QVERIFY(byPhone.has_value());
        QCOMPARE(byPhone->cardNumber, u"CARD-7"_s);
        QVERIFY(byPhone->issuedAt.has_value());
        // Phone 399 belongs to no card, so the second value, the card number, finds it; case and
        // outer spaces do not matter. With neither value given there is nothing to search by, and
        // the result is none.
        const auto byHint = readValue(queued->fetchCargoCard({u"399"_s, u" card-7 "_s}));
        QVERIFY(byHint.has_value());
        QCOMPARE(byHint->driverName, u"Ivan"_s);
        QCOMPARE(readValue(queued->fetchCargoCard({})), std::nullopt);
        const auto byNumber = readValue(queued->fetchCargoCardByNumber(u"card-7"_s));
        QVERIFY(byNumber.has_value());
        QCOMPARE(byNumber->companyId, u"brenmoor"_s);
    }

    // The number is stored trimmed and in upper case. The phone is reduced to its digits but keeps
    // its national form: "06 1234 5678" becomes 0612345678, with no country code put in place of
    // the leading zero.
    void linkingAnUnknownNumberStoresItAsTheDriversCard()
    {
        exec(u"DELETE FROM cargo_cards"_s);
        auto queued = sender();
        const auto card = QCoro::waitFor(
            queued->linkCargoCard(u" xy-1 "_s, u" Brenmoor "_s, u" Petro "_s, u"06 1234 5678"_s));
        QVERIFY(card.has_value());
        QCOMPARE(card->cardNumber, u"XY-1"_s);
        QCOMPARE(card->driverPhone, u"0612345678"_s);
        QCOMPARE(card->companyId, u"brenmoor"_s);
        QVERIFY(card->issuedAt.has_value());
        QCOMPARE(scalar(u"SELECT driver_phone || '|' || driver_name || '|' || company_id || '|' "
                        "|| status FROM cargo_cards WHERE card_number = 'XY-1'"_s),
                 u"0612345678|Petro|brenmoor|active"_s);
        QCOMPARE(count(u"SELECT count(*) FROM cargo_cards"_s), 1);
    }

    // The holder is pasted into the INSERT as SQL text, so string values bring their own quotes
    // and NULL goes without them. NULL and '' both mean that the card is free.
    void linkingGivesTheStoredCardOrNone_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("linked");
        QTest::newRow("free card") << u"NULL"_s << true;
        QTest::newRow("empty holder") << u"''"_s << true;
        QTest::newRow("same driver, other form") << u"'06-1234-5678'"_s << true;
        QTest::newRow("another driver") << u"'0699999999'"_s << false;
    }

    // A card can be linked when it has no holder or when the holder's phone has the same digits:
    // '06-1234-5678' and "06 1234 5678" both give 0612345678. Linking then replaces the name and
    // moves the card from kestrel to brenmoor. A card held by another phone must stay exactly as
    // it was.
    void linkingGivesTheStoredCardOrNone()
    {
        QFETCH(QString, holder);
        QFETCH(bool, linked);
        exec(u"DELETE FROM cargo_cards"_s);
        exec(u"INSERT INTO cargo_cards (card_number, driver_phone, driver_name, company_id)"
             " VALUES ('PAPER-9', %1, 'Old', 'kestrel')"_s.arg(holder));
        auto queued = sender();
        const auto card = QCoro::waitFor(
            queued->linkCargoCard(u" paper-9 "_s, u" Brenmoor "_s, u"Petro"_s, u"06 1234 5678"_s));
        QCOMPARE(card.has_value(), linked);
        // In SQL, joining NULL to a string gives NULL, so without coalesce a card with no phone
        // would lose its name and company from this text as well.
        const QString stored = scalar(u"SELECT coalesce(driver_phone, '-') || '|' || driver_name"
                                      " || '|' || company_id FROM cargo_cards"_s);
        if (linked) {
            QCOMPARE(card->cardNumber, u"PAPER-9"_s);
            QCOMPARE(card->driverPhone, u"0612345678"_s);
            QCOMPARE(card->driverName, u"Petro"_s);
            QCOMPARE(card->companyId, u"brenmoor"_s);
            QCOMPARE(stored, u"0612345678|Petro|brenmoor"_s);
        } else {
            QCOMPARE(stored, u"0699999999|Old|kestrel"_s);
        }
    }

    // A BEFORE UPDATE trigger that returns NULL makes PostgreSQL skip the row without raising an
    // error. The card is free, so the link is attempted, but no row changes. The sender must then
    // report no card instead of one that was not stored.
    void linkThatStoresNothingGivesNone()
    {
        exec(u"DELETE FROM cargo_cards"_s);
        exec(u"INSERT INTO cargo_cards (card_number, driver_name) VALUES ('FROZEN-1', 'Old')"_s);
        exec(u"CREATE OR REPLACE FUNCTION test_keep_card() RETURNS trigger LANGUAGE plpgsql"
             " AS $$ BEGIN RETURN NULL; END $$"_s);
        exec(u"CREATE TRIGGER test_keep_card BEFORE UPDATE ON cargo_cards FOR EACH ROW"
             " EXECUTE FUNCTION test_keep_card()"_s);
        auto queued = sender();
        const auto card = QCoro::waitFor(
            queued->linkCargoCard(u"FROZEN-1"_s, u"brenmoor"_s, u"Petro"_s, u"0612345678"_s));
        // Dropped before the checks, because a failed QCOMPARE returns at once and would leave the
        // trigger in the shared database, where it would block card updates in later tests.
        exec(u"DROP TRIGGER test_keep_card ON cargo_cards"_s);
        QCOMPARE(card, std::nullopt);
        QCOMPARE(scalar(u"SELECT driver_name FROM cargo_cards"_s), u"Old"_s);
    }

    // Follows one report from submission to a mechanic's update. The update adds its event to the
    // stored history, which grows from one to two entries, while severity, status and note are
    // replaced. The report's own id, read back from the list, tells the update which row to
    // change.
    void maintenanceSeverityAndHistoryAreUpdated()
    {
        exec(u"DELETE FROM vehicle_maintenance"_s);
        auto queued = sender();
        const MaintenanceHistoryEvent opened{testTime,    u"31611111111"_s, {},
                                             u"opened"_s, u"repairSoon"_s,  u"Гальма"_s};
        DataSender::MaintenanceSubmission report;
        report.category = u"brakes"_s;
        report.companyId = u" Brenmoor "_s;
        report.description = u" Гальма скриплять "_s;
        report.driverName = u"Ivan"_s;
        report.driverPhone = u"+31 6 1111 1111"_s;
        report.history = {opened.toJson()};
        report.imageUrls = {u"https://photos/1.jpg"_s};
        report.severity = code(MaintenanceSeverity::repairSoon);
        report.unitLabel = u" BT 1234 AB "_s;
        report.unitType = u"truck"_s;
        QVERIFY(QCoro::waitFor(queued->submitMaintenanceReport(report)));

        QList<MaintenanceReport> reports
            = readValue(queued->fetchMaintenanceReports(u"brenmoor"_s));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].description, u"Гальма скриплять"_s);
        QCOMPARE(reports[0].driverPhone, u"31611111111"_s);
        QCOMPARE(reports[0].history.size(), 1);
        QVERIFY(reports[0].isOpen());

        const MaintenanceHistoryEvent severe{testTime.addSecs(600), u"31622222222"_s, u"Mech"_s,
                                             u"severity_changed"_s, u"critical"_s,    {}};
        DataSender::MaintenanceUpdate update;
        update.event = severe.toJson();
        update.reportId = reports[0].id;
        update.status = u"in_progress"_s;
        update.updatedByPhone = u"+31 6 2222 2222"_s;
        update.mechanicNote = u"Колодки замовлено"_s;
        update.severity = code(MaintenanceSeverity::critical);
        QVERIFY(QCoro::waitFor(queued->updateMaintenanceReport(update)));

        reports = readValue(queued->fetchMaintenanceReports(u"brenmoor"_s));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].severity, MaintenanceSeverity::critical);
        QCOMPARE(reports[0].mechanicNote, u"Колодки замовлено"_s);
        QCOMPARE(reports[0].status, u"in_progress"_s);
        QCOMPARE(reports[0].history.size(), 2);
        QCOMPARE(reports[0].history[1].action, u"severity_changed"_s);
        // The change stands as the signed-in writer, whoever the update names.
        QCOMPARE(scalar(u"SELECT updated_by FROM vehicle_maintenance"_s), u"31600000009"_s);
        QCOMPARE(reports[0].history[1].by, u"31600000009"_s);
    }

    // The limit is held between 1 and 200: 500 is cut to 200, 0 is raised to 1, and 7 passes
    // unchanged.
    void maintenanceLimitIsClamped_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("rows");
        QTest::newRow("above") << 500 << 200;
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("inside") << 7 << 7;
    }

    void maintenanceLimitIsClamped()
    {
        QFETCH(int, limit);
        QFETCH(int, rows);
        exec(u"DELETE FROM vehicle_maintenance"_s);
        // 210 rows are more than the cap of 200, so the cut is visible. T1 is one minute old and
        // T210 is 210 minutes old, so with newest first T1 leads whatever the limit.
        exec(u"INSERT INTO vehicle_maintenance (company_id, unit_type, unit_label, created_at)"
             " SELECT 'brenmoor', 'truck', 'T' || n, now() - n * interval '1 minute'"
             " FROM generate_series(1, 210) AS n"_s);
        // The wrapped sender is called directly because the queued one does not pass the caller's
        // limit on.
        DataSender &backend = sender()->delegate();
        const auto reports = readValue(backend.fetchMaintenanceReports(u"brenmoor"_s, limit));
        QCOMPARE(reports.size(), rows);
        QCOMPARE(reports.first().unitLabel, u"T1"_s);
        // Callers of the queued sender always get its fixed 100.
        const auto fixed = readValue(sender()->fetchMaintenanceReports(u"brenmoor"_s, limit));
        QCOMPARE(fixed.size(), QueuedDataSender::maintenanceReportsLimit);
    }

    // The event has no field set for a table, yet the stored row names vehicle_maintenance. The
    // call's result is not checked; the row read back is the proof that the event arrived, with
    // the phone as digits and the company in lower case.
    void auditEventsNameTheMaintenanceTable()
    {
        exec(u"DELETE FROM audit_log"_s);
        auto queued = sender();
        DataSender::AuditEvent event;
        event.action = u"status_changed"_s;
        event.actorPhone = u"+31 6 2222 2222"_s;
        event.companyId = u"Brenmoor"_s;
        event.details = {{u"status"_s, u"done"_s}};
        event.targetId = u"42"_s;
        QCoro::waitFor(queued->logAuditEvent(event));
        QCOMPARE(scalar(u"SELECT actor_phone || '|' || company_id || '|' || target_table || '|'"
                        " || target_id || '|' || (details->>'status') FROM audit_log"_s),
                 u"31622222222|brenmoor|vehicle_maintenance|42|done"_s);
    }

    // The backend is running here, so the entry is refused for what it says, not for lack of a
    // connection. Such an entry must not be kept on the device either, or each later read would
    // try to upload it again.
    void fuelForAChassisIsRefusedEverywhere()
    {
        exec(u"DELETE FROM vehicle_board_journal"_s);
        forgetKeptJournal();
        auto queued = sender();
        const auto added = QCoro::waitFor(queued->addBoardJournalEntry(
            journalEntry(u"chassis"_s, BoardJournalEntryType::fuelDiesel, testTime)));
        QCOMPARE(added, std::nullopt);
        QCOMPARE(count(u"SELECT count(*) FROM vehicle_board_journal"_s), 0);
        QVERIFY(m_prefs->keys(u"board_journal_v1:"_s).isEmpty());
    }

    // Takes one entry through the whole path: refused by a stopped backend, kept on the device
    // under a "local-" id, shown while offline, and uploaded by the first read after the restart.
    // The first remark, stored while online, checks that old and uploaded entries come back
    // together.
    void refusedEntryIsKeptLocallyThenUploaded()
    {
        exec(u"DELETE FROM vehicle_board_journal"_s);
        forgetKeptJournal();
        auto queued = sender();
        const auto stored = QCoro::waitFor(queued->addBoardJournalEntry(
            journalEntry(u"Truck"_s, BoardJournalEntryType::remark, testTime.addSecs(-3600))));
        QVERIFY(stored.has_value());
        QVERIFY(!stored->localOnly);

        m_backend->stop();
        BoardJournalEntry fuel
            = journalEntry(u"truck"_s, BoardJournalEntryType::fuelDiesel, testTime);
        fuel.liters = 310.5;
        const auto kept = QCoro::waitFor(queued->addBoardJournalEntry(fuel));
        QVERIFY(kept.has_value());
        QVERIFY(kept->localOnly);
        QVERIFY2(QRegularExpression(u"^local-[0-9a-f-]{36}$"_s).match(kept->id).hasMatch(),
                 qPrintable(kept->id));
        QCOMPARE(kept->unitLabel, u"AB 12"_s);
        const auto offline
            = readValue(queued->fetchBoardJournal(u"brenmoor"_s, u"ab 12"_s, u"truck"_s));
        // Only the kept entry is shown while offline; the remark stored earlier exists in the
        // backend alone and is not copied to the device.
        QCOMPARE(offline.size(), 1);
        QCOMPARE(offline[0].id, kept->id);
        restartBackend();

        // Back online: the next read uploads the kept entry, which then lives in the backend.
        const auto online
            = readValue(queued->fetchBoardJournal(u"BRENMOOR"_s, u"AB 12"_s, u" truck"_s));
        QCOMPARE(online.size(), 2);
        // Newest first: the fuel entry is from 12:00 and the remark from 11:00. After the upload
        // the fuel entry has an id from the backend in place of its "local-" one, and the device
        // copy is gone.
        QCOMPARE(online[0].entryType, BoardJournalEntryType::fuelDiesel);
        QCOMPARE(online[0].liters, std::optional<double>(310.5));
        QVERIFY(!online[0].localOnly);
        QVERIFY(!online[0].id.startsWith(u"local-"_s));
        QCOMPARE(online[1].id, stored->id);
        QCOMPARE(count(u"SELECT count(*) FROM vehicle_board_journal"_s), 2);
        QVERIFY(m_prefs->keys(u"board_journal_v1:"_s).isEmpty());
    }

    // Apart from the body, the two entries are equal, down to the moment they are made. Their ids
    // must still differ, since the id travels as client_entry_id and tells the backend whether it
    // already has an entry; with equal ids one of the two would be lost.
    void entriesOfOneMillisecondAreBothUploadedOnce()
    {
        exec(u"DELETE FROM vehicle_board_journal"_s);
        forgetKeptJournal();
        // A clock that stands still: both entries are made in the same millisecond.
        const std::unique_ptr<AppRoot> window = TestRoot{.backend = m_backend->rootUrl(),
                                                         .anonKey = m_backend->anonKey(),
                                                         .preferences = m_prefs,
                                                         .clock = std::make_shared<VirtualClock>(),
                                                         .sessionToken = m_token}
                                                    .build();
        QueuedDataSender &queued = window->dataSender();
        m_backend->stop();
        BoardJournalEntry fuel
            = journalEntry(u"truck"_s, BoardJournalEntryType::fuelDiesel, testTime);
        const auto first = QCoro::waitFor(queued.addBoardJournalEntry(fuel));
        fuel.body = u"Друга"_s;
        const auto second = QCoro::waitFor(queued.addBoardJournalEntry(fuel));
        QVERIFY(first && second && first->localOnly && second->localOnly);
        QVERIFY(first->id != second->id);
        restartBackend();

        QCOMPARE(readValue(queued.fetchBoardJournal(u"brenmoor"_s, u"AB 12"_s, u"truck"_s)).size(),
                 2);
        // Reading again checks that the first read cleared the kept copies: still two entries, not
        // four.
        QCOMPARE(readValue(queued.fetchBoardJournal(u"brenmoor"_s, u"AB 12"_s, u"truck"_s)).size(),
                 2);
        QCOMPARE(scalar(u"SELECT string_agg(body, ',' ORDER BY body) FROM vehicle_board_journal"_s),
                 u"Друга,Перевірка"_s);
        QCOMPARE(count(u"SELECT count(DISTINCT client_entry_id) FROM vehicle_board_journal"_s), 2);
        QVERIFY(m_prefs->keys(u"board_journal_v1:"_s).isEmpty());
    }

    // The backend stored the entry, but its answer never came back: the entry was kept, and
    // the next upload finds it stored already.
    void uploadRepeatedAfterALostAnswerIsStoredOnce()
    {
        exec(u"DELETE FROM vehicle_board_journal"_s);
        forgetKeptJournal();
        auto queued = sender();
        m_backend->stop();
        const auto kept = QCoro::waitFor(queued->addBoardJournalEntry(
            journalEntry(u"truck"_s, BoardJournalEntryType::remark, testTime)));
        QVERIFY(kept && kept->localOnly);
        restartBackend();
        // Plays the part of the earlier upload: the row is written with the kept entry's id as
        // client_entry_id, as the backend would have stored it. The next read must recognise that
        // id, add no second row and drop the device copy.
        exec(u"INSERT INTO vehicle_board_journal (company_id, unit_type, unit_label, entry_type,"
             " entry_at, body, client_entry_id) VALUES ('brenmoor', 'truck', 'AB 12', 'remark',"
             " '2026-03-05 12:00:00+00', 'Перевірка', '%1')"_s.arg(kept->id));

        const auto journal
            = readValue(queued->fetchBoardJournal(u"brenmoor"_s, u"AB 12"_s, u"truck"_s));
        QCOMPARE(journal.size(), 1);
        QVERIFY(!journal[0].localOnly);
        QCOMPARE(count(u"SELECT count(*) FROM vehicle_board_journal"_s), 1);
        QVERIFY(m_prefs->keys(u"board_journal_v1:"_s).isEmpty());
    }

    // Puts an entry the backend has already stored, with its backend id, into the device store as
    // well. The read must match the two by id, show the backend's copy and remove the one on the
    // device.
    void keptEntryTheBackendHoldsAppearsOnce()
    {
        exec(u"DELETE FROM vehicle_board_journal"_s);
        forgetKeptJournal();
        auto queued = sender();
        const auto stored = QCoro::waitFor(queued->addBoardJournalEntry(
            journalEntry(u"truck"_s, BoardJournalEntryType::service, testTime)));
        QVERIFY(stored.has_value());
        journal().append(*stored);
        const auto merged
            = readValue(queued->fetchBoardJournal(u"brenmoor"_s, u"AB 12"_s, u"truck"_s));
        QCOMPARE(merged.size(), 1);
        QVERIFY(!merged[0].localOnly);
        QVERIFY(m_prefs->keys(u"board_journal_v1:"_s).isEmpty());
    }

    // Backend entries fall on even minutes, 2 to 500, and kept ones on odd minutes, 3 to 201, so
    // no two share a time. Together they are 350, and the oldest 50 are dropped. Those alternate
    // between the sources, 25 from each, which leaves 225 from the backend and 75 kept ones. The
    // newest is b250, at minute 500.
    void companyJournalKeepsTheNewest300()
    {
        exec(u"DELETE FROM vehicle_board_journal"_s);
        forgetKeptJournal();
        exec(u"INSERT INTO vehicle_board_journal (company_id, unit_type, unit_label, entry_type, "
             u"entry_at, body)"
             " SELECT 'brenmoor', 'truck', 'T' || (n % 5), 'remark',"
             " timestamptz '2026-03-01 00:00:00+00' + n * interval '2 minutes', 'b' || n"
             " FROM generate_series(1, 250) AS n"_s);
        // Kept entries with ids the backend never gave: merged, not uploaded.
        BoardJournalLocalStore store = journal();
        for (int n = 1; n <= 100; ++n) {
            BoardJournalEntry entry = journalEntry(
                u"chassis"_s, BoardJournalEntryType::remark,
                QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC).addSecs(n * 120 + 60));
            // The entry goes straight to the store, past the sender that would normalise it, so
            // the company is given here in its stored lower-case form.
            entry.companyId = u"brenmoor"_s;
            entry.id = u"kept-%1"_s.arg(n);
            store.append(entry);
        }
        auto queued = sender();
        const auto entries = readValue(queued->fetchCompanyBoardJournal(u"brenmoor"_s));
        QCOMPARE(entries.size(), 300);
        QCOMPARE(entries.first().body, u"b250"_s);
        QVERIFY(std::is_sorted(entries.cbegin(), entries.cend(),
                               [](const auto &a, const auto &b) { return a.entryAt > b.entryAt; }));
        QCOMPARE(std::count_if(entries.cbegin(), entries.cend(),
                               [](const auto &each) { return each.localOnly; }),
                 75);
    }

    // The list joins the company's vehicles with units known only from reports. Reports match a
    // vehicle by plate, by board number or by both, ignoring case. Container reports add no unit,
    // and neither does kestrel's truck.
    void fleetListJoinsVehiclesAndOpenReports()
    {
        exec(u"DELETE FROM vehicles"_s);
        exec(u"DELETE FROM vehicle_maintenance"_s);
        exec(u"INSERT INTO vehicles (company_id, vehicle_type, primary_plate, primary_internal) "
             u"VALUES"
             " ('brenmoor', 'truck', 'BT 1234 AB', '17'), ('brenmoor', 'chassis', '', 'C9'),"
             " ('kestrel', 'truck', 'KX 1', '')"_s);
        exec(u"INSERT INTO vehicle_maintenance (company_id, unit_type, unit_label, status) VALUES"
             " ('brenmoor', 'truck', 'bt 1234 ab', 'open'), ('brenmoor', 'Truck', 'BT 1234 AB', "
             "'in_progress'),"
             " ('brenmoor', 'truck', 'BT 1234 AB', 'done'), ('brenmoor', 'container', 'MSCU1', "
             "'open'),"
             " ('brenmoor', 'truck', 'ZZ 9', 'done'),"
             // As the driver screen names his units: plate, " / ", board number.
             " ('brenmoor', 'truck', 'BT 1234 AB / 17', 'open'), ('brenmoor', 'truck', ' / 17', "
             "'done'),"
             " ('brenmoor', 'chassis', ' / C9', 'open')"_s);
        auto queued = sender();
        const QList<FleetUnitRef> units = readValue(queued->fetchCompanyFleetUnits(u"Brenmoor"_s));
        QCOMPARE(units.size(), 3);
        // Chassis sort before trucks, then by label. This chassis has no plate, so its board
        // number C9 becomes the label, and the report on ' / C9' counts for it.
        QCOMPARE(units[0].unitType, u"chassis"_s);
        QCOMPARE(units[0].label, u"C9"_s);
        QCOMPARE(units[0].openCount, 1);
        QCOMPARE(units[1].label, u"BT 1234 AB"_s);
        QCOMPARE(units[1].internal, u"17"_s);
        // Three reports count: 'bt 1234 ab' open, 'BT 1234 AB' in progress and 'BT 1234 AB / 17'
        // open. The two that are done, one of them under ' / 17', do not.
        QCOMPARE(units[1].openCount, 3);
        // ZZ 9 is not among the vehicles; a report alone puts it on the list, and since that
        // report is done its count is 0.
        QCOMPARE(units[2].label, u"ZZ 9"_s);
        QCOMPARE(units[2].openCount, 0);
    }
};

// Runs without a GUI, on a core application whose event loop lets QCoro::waitFor wait for replies.
// The .moc include below is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestBackendFleet)
#include "tst_backend_fleet.moc"
