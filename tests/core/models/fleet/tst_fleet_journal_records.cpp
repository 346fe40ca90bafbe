/*
 * Checks that chat messages, maintenance reports, history events, board journal entries and fleet
 * unit references are read from JSON or built in place, and that written forms read back the same.
 * Most tests pass a small JSON object and a fixed "now" to a static reader and compare the
 * resulting fields. The paired data functions feed rows of inputs and expected results to the test
 * of the same name. The readers take the current time as an argument, so fallback times can be
 * compared exactly. The tests share only two constant times, one sample entry builder and an
 * object that is rebuilt around each test.
 */
#include "core/models/company/chat_message.h"
#include "core/models/fleet/board_journal_entry.h"
#include "core/models/fleet/board_journal_entry_type.h"
#include "core/models/fleet/fleet_unit_ref.h"
#include "core/models/fleet/maintenance_history_event.h"
#include "core/models/fleet/maintenance_report.h"
#include "core/models/fleet/maintenance_severity.h"
#include "record_test_support.h"

#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The JSON rows spell this same instant as 2026-01-05T08:00:00Z, and other expected times are
// offsets from it, so changing it means changing those texts too.
const QDateTime morningUtc(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
// The time the tests read rows at, in local time: what a reader takes for a missing time.
const QDateTime journalNow(QDate(2026, 1, 6), QTime(12, 30));

// Gives a fresh entry with every optional value set, so a test can change or clear fields on its
// own copy. The creation time lies 60 seconds after the entry time, which makes a mix-up of the
// two columns visible in a comparison.
BoardJournalEntry refuelling()
{
    return BoardJournalEntry{
        .id = u"e1"_s,
        .companyId = u"brenmoor"_s,
        .unitType = u"truck"_s,
        .unitLabel = u"AB12 · K7"_s,
        .unitPlate = u"AB12"_s,
        .unitInternal = u"K7"_s,
        .entryType = BoardJournalEntryType::fuelAdblue,
        .entryAt = morningUtc,
        .odometerKm = 182345.5,
        .liters = 40,
        .body = u"Заправка на A15"_s,
        .createdByPhone = u"316"_s,
        .createdByName = u"Ivan"_s,
        .createdAt = morningUtc.addSecs(60),
        .localOnly = false,
    };
}

} // namespace

using OptionalReal = std::optional<double>;

// Each private slot is a test that Qt Test finds through the meta-object, apart from init, cleanup
// and the slots ending in _data. A failed QCOMPARE or QVERIFY returns from the slot at once, so
// later checks may rely on earlier ones.
class TestFleetJournalRecords : public QObject
{
    Q_OBJECT

private:
    // Held in an optional so that its construction and destruction can be timed per test instead
    // of lasting as long as the test class.
    std::optional<SourceLanguage> m_sourceLanguage;

private Q_SLOTS:
    // Qt Test calls this before each test function, and before each data row of a data-driven one,
    // so no state of this object carries over from one row to the next.
    void init() { m_sourceLanguage.emplace(); }
    // Runs after each test or row, also when a check in it has failed, so the object is destroyed
    // before the next one is made.
    void cleanup() { m_sourceLanguage.reset(); }

    // Reads a fully filled row, so a column bound to the wrong field shows up as a wrong value.
    void chatMessageFromRow()
    {
        const QJsonObject row = jsonObject(
            R"({"id":"m1","created_at":"2026-01-05T08:00:00Z","company_id":"brenmoor","thread_id":"fleet",
                "sender_phone":"316","sender_name":"Ivan","sender_role":"planner","message_type":"planning_task",
                "body":"Euromax 10:00","image_urls":["photos/1.jpg","",7,null],"event_id":"ev1","source_lang":"uk"})");
        const ChatMessage message = ChatMessage::fromRow(row, journalNow);
        QCOMPARE(message.id, u"m1"_s);
        QCOMPARE(message.createdAt, morningUtc);
        QCOMPARE(message.companyId, u"brenmoor"_s);
        QCOMPARE(message.threadId, u"fleet"_s);
        QCOMPARE(message.senderPhone, u"316"_s);
        QCOMPARE(message.senderName, u"Ivan"_s);
        QCOMPARE(message.senderRole, u"planner"_s);
        QCOMPARE(message.body, u"Euromax 10:00"_s);
        // The four array items leave two addresses: the empty text and the null are dropped, while
        // the number 7 is kept as the text "7". Order is preserved.
        QCOMPARE(message.imageUrls, QStringList({u"photos/1.jpg"_s, u"7"_s}));
        QCOMPARE(message.eventId, u"ev1"_s);
        QCOMPARE(message.sourceLang, u"uk"_s);
        // The row has no translation, so the field stays empty. QString compares null and empty as
        // equal, so this check accepts either.
        QCOMPARE(message.translatedBody, QString());
        QVERIFY(message.isPlanningTask());
        QVERIFY(!message.isAutoReport());
    }

    // Covers missing columns and one of the wrong type: image_urls is a plain text here, not an
    // array, and must give an empty list instead of a single address. That in turn keeps the
    // message from counting as a photo.
    void chatMessageDefaults()
    {
        const ChatMessage message
            = ChatMessage::fromRow(jsonObject(R"({"id":"m2","image_urls":"x.jpg"})"), journalNow);
        QCOMPARE(message.messageType, u"text"_s);
        QCOMPARE(message.senderRole, u"driver"_s);
        QVERIFY(message.imageUrls.isEmpty());
        QVERIFY(!message.isPhoto());
        QVERIFY(!message.isSystem());
        // A chat message without a creation time takes the time of reading, unlike a maintenance
        // report, whose creation time stays unset.
        QCOMPARE(message.createdAt, journalNow);
    }

    // Two of the kinds have two independent causes. A message is a photo by its type or by having
    // an address, and a system message by its role or by its type. The rows set one cause at a
    // time to show that either is enough.
    void chatMessageKinds_data()
    {
        QTest::addColumn<QString>("messageType");
        QTest::addColumn<QString>("senderRole");
        QTest::addColumn<QStringList>("imageUrls");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("autoReport");
        QTest::newRow("text with a photo address")
            << u"text"_s << u"driver"_s << QStringList{u"photos/1.jpg"_s} << true << false << false;
        QTest::newRow("photo without addresses")
            << u"photo"_s << u"driver"_s << QStringList() << true << false << false;
        // The kinds may overlap: with type auto_report and role system, the message is both a
        // system message and an automatic report.
        QTest::newRow("system role, any type")
            << u"auto_report"_s << u"system"_s << QStringList() << false << true << true;
        QTest::newRow("system type")
            << u"system"_s << u"driver"_s << QStringList() << false << true << false;
        QTest::newRow("plain text")
            << u"text"_s << u"driver"_s << QStringList() << false << false << false;
    }
    void chatMessageKinds()
    {
        QFETCH(QString, messageType);
        QFETCH(QString, senderRole);
        QFETCH(QStringList, imageUrls);
        QFETCH(bool, photo);
        QFETCH(bool, system);
        QFETCH(bool, autoReport);
        // Built directly and not from a row, so the defaults that the reader fills in play no part
        // in the result.
        const ChatMessage message{
            .senderRole = senderRole, .messageType = messageType, .imageUrls = imageUrls};
        QCOMPARE(message.isPhoto(), photo);
        QCOMPARE(message.isSystem(), system);
        QCOMPARE(message.isAutoReport(), autoReport);
    }

    // A translation replaces the body only if it holds something other than white space. It is
    // then shown as it is: " Hallo " keeps its outer spaces, while " \n " gives way to the
    // original text.
    void chatVisibleBody_data()
    {
        QTest::addColumn<QString>("translated");
        QTest::addColumn<QString>("visible");
        QTest::newRow("no translation") << QString() << u"Привіт"_s;
        QTest::newRow("blank translation") << u" \n "_s << u"Привіт"_s;
        QTest::newRow("translation, untrimmed") << u" Hallo "_s << u" Hallo "_s;
    }
    void chatVisibleBody()
    {
        QFETCH(QString, translated);
        QFETCH(QString, visible);
        const ChatMessage message{.body = u"Привіт"_s, .translatedBody = translated};
        QCOMPARE(message.visibleBody(), visible);
    }

    // Several words map to one severity, regardless of case and outer spaces: " GREEN " reads as
    // ok. Empty and unknown words give repairSoon, not ok, so an unreadable severity does not pass
    // as a healthy unit.
    void severityCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<MaintenanceSeverity>("severity");
        QTest::newRow("ok") << u"ok"_s << MaintenanceSeverity::ok;
        QTest::newRow("green, capitals, padded") << u" GREEN "_s << MaintenanceSeverity::ok;
        QTest::newRow("done") << u"done"_s << MaintenanceSeverity::ok;
        QTest::newRow("note") << u"note"_s << MaintenanceSeverity::remark;
        QTest::newRow("yellow") << u"Yellow"_s << MaintenanceSeverity::remark;
        QTest::newRow("remark") << u"remark"_s << MaintenanceSeverity::remark;
        QTest::newRow("red") << u"red"_s << MaintenanceSeverity::critical;
        QTest::newRow("critical") << u"CRITICAL"_s << MaintenanceSeverity::critical;
        QTest::newRow("repair soon") << u"repair_soon"_s << MaintenanceSeverity::repairSoon;
        QTest::newRow("empty") << QString() << MaintenanceSeverity::repairSoon;
        QTest::newRow("unknown") << u"orange"_s << MaintenanceSeverity::repairSoon;
    }
    void severityCodes()
    {
        QFETCH(QString, code);
        QFETCH(MaintenanceSeverity, severity);
        QCOMPARE(MaintenanceSeverities::fromCode(code), severity);
    }

    // Checks the one text written for each listed severity, in both directions. Synonyms such as
    // "red" are accepted on reading, but "critical" is what gets written.
    void severityWrittenTextsReadBack()
    {
        const QStringList written{u"ok"_s, u"remark"_s, u"repair_soon"_s, u"critical"_s};
        for (int index = 0; index < written.size(); ++index) {
            // The cast ties the list to the numeric values of the enumerators: 0 is ok, 1 remark,
            // 2 repairSoon and 3 critical. Reordering the enumeration fails here, while an
            // enumerator added at the end goes untested until its text joins the list.
            const auto severity = MaintenanceSeverity(index);
            QCOMPARE(MaintenanceSeverities::code(severity), written[index]);
            QCOMPARE(MaintenanceSeverities::fromCode(written[index]), severity);
        }
    }

    // The category column is consulted only when severity is empty or null. With severity "ok" and
    // category "red" the result is ok; with neither column the report gets repairSoon, the same
    // result as for an empty code.
    void reportSeverityColumn_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<MaintenanceSeverity>("severity");
        QTest::newRow("empty severity, red category")
            << jsonObject(R"({"severity":"","category":"red"})") << MaintenanceSeverity::critical;
        QTest::newRow("null severity, note category")
            << jsonObject(R"({"severity":null,"category":"note"})") << MaintenanceSeverity::remark;
        QTest::newRow("severity wins")
            << jsonObject(R"({"severity":"ok","category":"red"})") << MaintenanceSeverity::ok;
        QTest::newRow("neither") << jsonObject(R"({})") << MaintenanceSeverity::repairSoon;
    }
    void reportSeverityColumn()
    {
        QFETCH(QJsonObject, row);
        QFETCH(MaintenanceSeverity, severity);
        QCOMPARE(MaintenanceReport::fromRow(row, journalNow).severity, severity);
    }

    // Reads a full report whose history mixes two event objects with a text and a number, to show
    // that odd items do not spoil the rest of the list.
    void reportFromRow()
    {
        const QJsonObject row = jsonObject(
            R"({"id":"r1","driver_phone":"316","driver_name":"Ivan","unit_type":"chassis","unit_label":"CH-9",
                "description":"Lamp","status":"in_progress","severity":"remark","mechanic_note":"Ordered",
                "created_at":"2026-01-05T08:00:00Z","image_urls":["a"],"company_id":"brenmoor",
                "history":[{"at":"2026-01-05T08:00:00Z","by":"316","action":"opened","text":"Lamp"},
                           "note",
                           {"at":"2026-01-05T09:00:00Z","by":"317","by_name":"Petro","action":"note","text":"Ordered"},
                           7]})");
        const MaintenanceReport report = MaintenanceReport::fromRow(row, journalNow);
        QCOMPARE(report.id, u"r1"_s);
        QCOMPARE(report.driverPhone, u"316"_s);
        QCOMPARE(report.driverName, u"Ivan"_s);
        QCOMPARE(report.unitType, u"chassis"_s);
        QCOMPARE(report.unitLabel, u"CH-9"_s);
        QCOMPARE(report.description, u"Lamp"_s);
        QCOMPARE(report.mechanicNote, u"Ordered"_s);
        QCOMPARE(report.createdAt, std::optional(morningUtc));
        // A report counts as open while its status is in_progress, not just when it is literally
        // open.
        QVERIFY(report.isOpen());
        // Of the four array items only the two objects become events, in their original order.
        // This check also guards the indexing below, since a wrong size ends the test here.
        QCOMPARE(report.history.size(), 2);
        QCOMPARE(report.history[0].action, u"opened"_s);
        QCOMPARE(report.history[1].byName, u"Petro"_s);
        // The second event is stamped 09:00 UTC, which is 3600 seconds after the 08:00 base time.
        QCOMPARE(report.history[1].at, morningUtc.addSecs(3600));
    }

    // Gives history as an object instead of an array, and a creation time that cannot be parsed.
    // The list must come out empty and the time unset.
    void reportDefaults()
    {
        const MaintenanceReport report = MaintenanceReport::fromRow(
            jsonObject(R"({"history":{"at":"x"},"created_at":"today"})"), journalNow);
        QCOMPARE(report.unitType, u"truck"_s);
        QCOMPARE(report.status, u"open"_s);
        QVERIFY(report.isOpen());
        QVERIFY(report.history.isEmpty());
        // No fallback to the reading time here: the field is optional, so an unknown creation time
        // stays recognisable as unknown.
        QCOMPARE(report.createdAt, std::nullopt);
        QVERIFY(
            !MaintenanceReport::fromRow(jsonObject(R"({"status":"done"})"), journalNow).isOpen());
    }

    // Covers the written keys, the conversion of times to UTC and a full round trip.
    void historyEventJsonForm()
    {
        const MaintenanceHistoryEvent bare{
            .at = QDateTime(QDate(2026, 1, 5), QTime(9, 0), QTimeZone(3600)),
            .by = u"316"_s,
            .action = u"opened"_s};
        const QJsonObject written = bare.toJson();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and not in
        // field order. The exact match also proves that the empty name, severity and text are left
        // out rather than written as empty texts.
        QCOMPARE(written.keys(), QStringList({u"action"_s, u"at"_s, u"by"_s}));
        // The event was set to 09:00 at an offset of 3600 seconds, so it is written as 08:00 in
        // UTC, with milliseconds and a closing Z.
        QCOMPARE(written.value(u"at"), QJsonValue(u"2026-01-05T08:00:00.000Z"_s));

        const MaintenanceHistoryEvent full{.at = morningUtc,
                                           .by = u"317"_s,
                                           .byName = u"Petro"_s,
                                           .action = u"severity_changed"_s,
                                           .severity = u"critical"_s,
                                           .text = u"Brakes"_s};
        const QJsonObject fullJson = full.toJson();
        QCOMPARE(fullJson.value(u"by_name"), QJsonValue(u"Petro"_s));
        QCOMPARE(fullJson.value(u"severity"), QJsonValue(u"critical"_s));
        QCOMPARE(fullJson.value(u"text"), QJsonValue(u"Brakes"_s));
        const MaintenanceHistoryEvent read
            = MaintenanceHistoryEvent::fromJson(fullJson, journalNow);
        QCOMPARE(read, full);
        // Needed beside the comparison above, because QDateTime equality compares instants and
        // would accept the same moment in another time zone.
        QCOMPARE(read.at.timeSpec(), Qt::UTC);
    }

    // An event time is not optional, so one that cannot be parsed is replaced by the passed time
    // of reading.
    void historyEventWithoutTime()
    {
        const MaintenanceHistoryEvent read = MaintenanceHistoryEvent::fromJson(
            jsonObject(R"({"at":"later","by":"316"})"), journalNow);
        QCOMPARE(read.at, journalNow);
        // journalNow is in local time, yet the fallback must come out in UTC like a parsed time.
        // The equality check before this one cannot tell the two apart.
        QCOMPARE(read.at.timeSpec(), Qt::UTC);
        QCOMPARE(read.action, QString());
        QCOMPARE(read.byName, QString());
    }

    // Older or looser words are folded into the journal types, again ignoring case and outer
    // spaces. The severity word "note" and an empty code both end as a remark.
    void journalTypeCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<BoardJournalEntryType>("type");
        QTest::newRow("adblue, mixed case") << u"AdBlue"_s << BoardJournalEntryType::fuelAdblue;
        QTest::newRow("ad_blue") << u"ad_blue"_s << BoardJournalEntryType::fuelAdblue;
        QTest::newRow("fuel") << u"fuel"_s << BoardJournalEntryType::fuelDiesel;
        QTest::newRow("diesel, padded") << u" Diesel "_s << BoardJournalEntryType::fuelDiesel;
        QTest::newRow("fault") << u"Fault"_s << BoardJournalEntryType::breakdown;
        QTest::newRow("damage") << u"damage"_s << BoardJournalEntryType::breakdown;
        QTest::newRow("maintenance") << u"maintenance"_s << BoardJournalEntryType::service;
        QTest::newRow("repair") << u"repair"_s << BoardJournalEntryType::service;
        QTest::newRow("severity word") << u"note"_s << BoardJournalEntryType::remark;
        QTest::newRow("empty") << QString() << BoardJournalEntryType::remark;
    }
    void journalTypeCodes()
    {
        QFETCH(QString, code);
        QFETCH(BoardJournalEntryType, type);
        QCOMPARE(BoardJournalEntryTypes::fromCode(code), type);
        // Writing the type and reading it back must give the same type, even where the input was a
        // synonym: "repair" reads as service, and the code written for service reads as service
        // too.
        QCOMPARE(BoardJournalEntryTypes::fromCode(BoardJournalEntryTypes::code(type)), type);
    }

    // Both fuel types are offered for a truck but not for a chassis. The lists are compared with
    // their order, so rearranging the choices fails this test as well.
    void journalTypesOfUnits()
    {
        using T = BoardJournalEntryType;
        QCOMPARE(BoardJournalEntryTypes::forUnitType(u"chassis"_s),
                 QList<T>({T::remark, T::breakdown, T::service}));
        // The unit type is matched without regard to case or outer spaces, so "  Truck " gets the
        // full list.
        QCOMPARE(BoardJournalEntryTypes::forUnitType(u"  Truck "_s),
                 QList<T>({T::remark, T::breakdown, T::service, T::fuelDiesel, T::fuelAdblue}));
        QVERIFY(!BoardJournalEntryTypes::allowedForUnitType(T::fuelDiesel, u"chassis"_s));
        QVERIFY(BoardJournalEntryTypes::allowedForUnitType(T::service, u"chassis"_s));
        QCOMPARE(BoardJournalEntryTypes::label(T::fuelAdblue), u"Заправка AdBlue"_s);
        QCOMPARE(BoardJournalEntryTypes::label(T::service), u"Сервіс / ремонт"_s);
    }

    // Compares the row form with the sample entry column by column, then reads it back as a whole.
    void journalRowForm()
    {
        const QJsonObject written = refuelling().toRow();
        QCOMPARE(written.value(u"id"), QJsonValue(u"e1"_s));
        QCOMPARE(written.value(u"entry_type"), QJsonValue(u"fuel_adblue"_s));
        QCOMPARE(written.value(u"entry_at"), QJsonValue(u"2026-01-05T08:00:00.000Z"_s));
        QCOMPARE(written.value(u"odometer_km"), QJsonValue(182345.5));
        QCOMPARE(written.value(u"liters"), QJsonValue(40));
        // The creation time and the local mark are not part of the row form. They appear only in
        // the local form, which journalLocalForm checks.
        QVERIFY(!written.contains(u"created_at"));
        QVERIFY(!written.contains(u"local_only"));

        BoardJournalEntry expected = refuelling();
        // The row does not carry the creation time, so the entry read back cannot have one. The
        // reader leaves it unset and does not fill in the current time.
        expected.createdAt = std::nullopt;
        QCOMPARE(BoardJournalEntry::fromRow(written, journalNow), expected);
    }

    // Unset values must be absent keys, not nulls, zeros or empty texts. An empty id is left out
    // in the same way.
    void journalRowLeavesOutWhatIsNotSet()
    {
        BoardJournalEntry entry = refuelling();
        entry.id.clear();
        entry.odometerKm = std::nullopt;
        entry.liters = std::nullopt;
        // 10:00 at an offset of 7200 seconds is 08:00 UTC, the text expected at the end of this
        // test.
        entry.entryAt = QDateTime(QDate(2026, 1, 5), QTime(10, 0), QTimeZone(7200));
        const QJsonObject written = entry.toRow();
        QVERIFY(!written.contains(u"id"));
        QVERIFY(!written.contains(u"odometer_km"));
        QVERIFY(!written.contains(u"liters"));
        QCOMPARE(written.value(u"entry_at"), QJsonValue(u"2026-01-05T08:00:00.000Z"_s));
    }

    // The local form adds the creation time and the local mark to what the row form holds, and the
    // same reader takes both forms. An entry that has no id yet must survive the round trip.
    void journalLocalForm()
    {
        BoardJournalEntry pending = refuelling();
        pending.id.clear();
        pending.localOnly = true;
        const QJsonObject stored = pending.toLocalJson(journalNow);
        QCOMPARE(stored.value(u"local_only"), QJsonValue(true));
        QCOMPARE(stored.value(u"created_at"), QJsonValue(u"2026-01-05T08:01:00.000Z"_s));
        QCOMPARE(BoardJournalEntry::fromRow(stored, journalNow), pending);

        BoardJournalEntry fresh = pending;
        fresh.createdAt = std::nullopt;
        // Writing and reading get different times, 60 seconds apart. An entry without a creation
        // time is stamped while writing, so it must come back with the earlier time; the later one
        // would mean that the reader had made it up.
        const BoardJournalEntry reread
            = BoardJournalEntry::fromRow(fresh.toLocalJson(journalNow), journalNow.addSecs(60));
        QCOMPARE(reread.createdAt, std::optional(journalNow));
        QCOMPARE(reread.createdAt->timeSpec(), Qt::UTC);
        QVERIFY(reread.localOnly);
    }

    // Amounts may be stored as numbers or as text. Text is trimmed and may use a decimal comma, so
    // "123,5" gives 123.5. Anything else gives no amount, which is distinct from zero.
    void journalAmounts_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<OptionalReal>("amount");
        QTest::newRow("number") << QJsonValue(1200) << OptionalReal(1200);
        QTest::newRow("decimal comma") << QJsonValue(u"123,5"_s) << OptionalReal(123.5);
        QTest::newRow("decimal point, padded") << QJsonValue(u" 80.25 "_s) << OptionalReal(80.25);
        // A space inside the digits rejects the whole text, so it is not read as 1 or as 1234.
        QTest::newRow("blank inside the number") << QJsonValue(u"1 234"_s) << OptionalReal();
        QTest::newRow("words") << QJsonValue(u"full tank"_s) << OptionalReal();
        // Qt's own text conversion accepts "nan" as a number, so the reader has to refuse it
        // explicitly for the amount to stay empty.
        QTest::newRow("not a number") << QJsonValue(u"nan"_s) << OptionalReal();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << OptionalReal();
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << OptionalReal();
    }
    void journalAmounts()
    {
        QFETCH(QJsonValue, value);
        QFETCH(OptionalReal, amount);
        QJsonObject stored{{u"entry_type"_s, u"fuel"_s}};
        // An undefined value stands for a missing column, so neither key is put in the object.
        // Null is a separate case in which the keys are present.
        if (!value.isUndefined()) {
            stored.insert(u"odometer_km"_s, value);
            stored.insert(u"liters"_s, value);
        }
        const BoardJournalEntry entry = BoardJournalEntry::fromRow(stored, journalNow);
        QCOMPARE(entry.odometerKm, amount);
        QCOMPARE(entry.liters, amount);
    }

    // Covers the replacements for missing or unusable columns, with one entry for each group of
    // cases.
    void journalReaderFallbacks()
    {
        const BoardJournalEntry fromCreation = BoardJournalEntry::fromRow(
            jsonObject(
                R"({"created_at":"2026-01-05T08:00:00Z","text":"Old body column","unit_type":"CHASSIS "})"),
            journalNow);
        // Without an entry time the creation time is used. The time of reading comes last, as the
        // third entry in this test shows.
        QCOMPARE(fromCreation.entryAt, morningUtc);
        QCOMPARE(fromCreation.body, u"Old body column"_s);
        // Reading puts the unit type in lower case but keeps the trailing space.
        QCOMPARE(fromCreation.unitType, u"chassis "_s);
        QCOMPARE(fromCreation.entryType, BoardJournalEntryType::remark);
        QVERIFY(!fromCreation.localOnly);

        const BoardJournalEntry emptyBody = BoardJournalEntry::fromRow(
            jsonObject(R"({"body":"","text":"ignored","local_only":"true"})"), journalNow);
        // The older text column stands in only for a missing body. A body that is present but
        // empty wins, so "ignored" must not appear.
        QCOMPARE(emptyBody.body, QString());
        QCOMPARE(emptyBody.unitType, u"truck"_s);
        // Only a JSON boolean marks an entry as local; the text "true" does not count.
        QVERIFY(!emptyBody.localOnly);

        const BoardJournalEntry timeless
            = BoardJournalEntry::fromRow(jsonObject(R"({"entry_at":"x"})"), journalNow);
        QCOMPARE(timeless.entryAt, journalNow);
        QCOMPARE(timeless.entryAt.timeSpec(), Qt::UTC);
        // The fallback fills the entry time alone. The optional creation time stays unset.
        QCOMPARE(timeless.createdAt, std::nullopt);
    }

    // Checks the label on both types that offer one. The entry finds "Chassis" because reading
    // lowers its case.
    void unitTypeLabels()
    {
        BoardJournalEntry entry
            = BoardJournalEntry::fromRow(jsonObject(R"({"unit_type":"Chassis"})"), journalNow);
        QCOMPARE(entry.unitTypeLabel(), u"Шасі"_s);
        entry.unitType = u"truck"_s;
        QCOMPARE(entry.unitTypeLabel(), u"Трак"_s);
        QCOMPARE(FleetUnitRef{.unitType = u"chassis"_s}.typeLabel(), u"Шасі"_s);
        // A unit type that is not known, here "trailer", gets the truck label instead of an empty
        // one.
        QCOMPARE(FleetUnitRef{.unitType = u"trailer"_s}.typeLabel(), u"Трак"_s);
    }

    // The title joins plate and internal number with a middle dot, shows them once if they are
    // equal, and uses whichever one is set. The label appears only when both are empty.
    void fleetUnitTitles_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("internal");
        QTest::addColumn<QString>("title");
        QTest::newRow("both, different") << u"AB12"_s << u"K7"_s << u"AB12 · K7"_s;
        QTest::newRow("both, equal") << u"AB12"_s << u"AB12"_s << u"AB12"_s;
        QTest::newRow("plate only") << u"AB12"_s << QString() << u"AB12"_s;
        QTest::newRow("internal only") << QString() << u"K7"_s << u"K7"_s;
        QTest::newRow("neither") << QString() << QString() << u"Unit 5"_s;
    }
    void fleetUnitTitles()
    {
        QFETCH(QString, plate);
        QFETCH(QString, internal);
        QFETCH(QString, title);
        // The label differs from every plate and number in the rows, so a title taken from it by
        // mistake is noticed.
        const FleetUnitRef unit{.unitType = u"truck"_s,
                                .label = u"Unit 5"_s,
                                .plate = plate,
                                .internal = internal,
                                .openCount = 2};
        QCOMPARE(unit.displayTitle(), title);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestFleetJournalRecords)
#include "tst_fleet_journal_records.moc"
