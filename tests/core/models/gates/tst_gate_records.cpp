/*
 * Checks the JSON form of gate crossings, the yard rules attached to gate roles, and the words
 * that stand for a direction. Most crossing tests start from one full sample event and change a
 * single field, so a failure points to that field. Reading is lenient about most fields, but a
 * distance of the wrong kind makes the whole event unreadable, so the reader returns an optional.
 * Failed comparisons of events print their JSON form.
 */
#include "core/models/common/enum_names.h"
#include "core/models/gates/gate_crossing_event.h"
#include "core/models/gates/gate_direction.h"
#include "core/models/gates/gate_role.h"
#include "record_test_support.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace RecordTestSupport;

namespace {

// The time the tests read stored crossings at: what a reader takes for a missing time.
const QDateTime now(QDate(2025, 2, 3), QTime(18, 0));

// Fills the optional ids too and uses an exit, so that a reader falling back to its default,
// entry, shows up in the round trip. The time is local and has milliseconds, which must survive.
GateCrossingEvent sampleEvent()
{
    return {
        .gateId = u"gate-7"_s,
        .gateName = u"Термінал Південний — В'їзд"_s,
        .type = GateEventType::exit,
        .timestamp = QDateTime(QDate(2025, 2, 3), QTime(9, 5, 30, 250)),
        .coordinates = u"46.4825, 30.7233"_s,
        .distanceMeters = 37.5,
        .locationId = u"terminal-pivdennyi"_s,
        .cardNumber = u"C-0042"_s,
        .companyId = u"brenmoor"_s,
    };
}

} // namespace

// QCOMPARE calls this overload to describe both events when they differ. Qt Test frees the
// returned text with delete[], so it has to be a newly allocated array on each call.
char *toString(const GateCrossingEvent &event)
{
    return jsonText(event.toJson());
}

class TestGateRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventJsonWritesOptionalIdsOnlyWhenPresent_data()
    {
        QTest::addColumn<QString>("locationId");
        QTest::addColumn<QString>("cardNumber");
        QTest::addColumn<QString>("companyId");
        QTest::addColumn<QStringList>("extraKeys");

        QTest::newRow("none") << QString() << QString() << QString() << QStringList();
        QTest::newRow("place only")
            << u"depot-x"_s << QString() << QString() << QStringList{u"locationId"_s};
        QTest::newRow("card only")
            << QString() << u"C-1"_s << QString() << QStringList{u"cardNumber"_s};
        QTest::newRow("all") << u"depot-x"_s << u"C-1"_s << u"brenmoor"_s
                             << QStringList{u"cardNumber"_s, u"companyId"_s, u"locationId"_s};
    }

    // Compares the complete key set, so an id written as an empty string fails just as a missing
    // key does.
    void eventJsonWritesOptionalIdsOnlyWhenPresent()
    {
        QFETCH(QString, locationId);
        QFETCH(QString, cardNumber);
        QFETCH(QString, companyId);
        QFETCH(QStringList, extraKeys);

        GateCrossingEvent event = sampleEvent();
        event.locationId = locationId;
        event.cardNumber = cardNumber;
        event.companyId = companyId;

        QStringList expected{u"coordinates"_s, u"distanceMeters"_s, u"gateId"_s,
                             u"gateName"_s,    u"timestamp"_s,      u"type"_s};
        expected += extraKeys;
        // The extra keys are appended at the end, so the list is sorted again to match the sorted
        // keys it is compared with.
        expected.sort();
        QCOMPARE(sortedKeys(event.toJson()), expected);
    }

    void eventJsonWritesTypeByNameAndLocalTimeWithoutZone()
    {
        const QJsonObject json = sampleEvent().toJson();
        QCOMPARE(json.value(u"type").toString(), u"exit"_s);
        // No zone suffix is written for a local time, and the milliseconds are kept: 9:05:30 and
        // 250 ms end in "30.250".
        QCOMPARE(json.value(u"timestamp").toString(), u"2025-02-03T09:05:30.250"_s);
        QCOMPARE(json.value(u"distanceMeters").toDouble(), 37.5);
    }

    void eventJsonRoundTrips_data()
    {
        QTest::addColumn<GateCrossingEvent>("event");

        QTest::newRow("full, local time") << sampleEvent();
        GateCrossingEvent utc = sampleEvent();
        utc.timestamp = QDateTime(QDate(2025, 2, 3), QTime(7, 5), Qt::UTC);
        QTest::newRow("utc time stays utc") << utc;
        // Covers the lower edge: with the ids empty their keys are not written, and the reader
        // must turn the absent keys back into empty strings. A distance of zero must survive as
        // well.
        GateCrossingEvent bare = sampleEvent();
        bare.type = GateEventType::entry;
        bare.locationId.clear();
        bare.cardNumber.clear();
        bare.companyId.clear();
        bare.distanceMeters = 0;
        QTest::newRow("without optional ids") << bare;
    }

    void eventJsonRoundTrips()
    {
        QFETCH(GateCrossingEvent, event);

        const std::optional<GateCrossingEvent> read
            = GateCrossingEvent::fromJson(event.toJson(), now);
        QVERIFY(read);
        QCOMPARE(*read, event);
        // Two QDateTime values are equal when they mean the same instant, even if one is local and
        // the other UTC. The kind of time is therefore compared separately.
        QCOMPARE(read->timestamp.timeSpec(), event.timestamp.timeSpec());
    }

    void eventFromJsonReadsTypeDefensively_data()
    {
        QTest::addColumn<QJsonValue>("type");
        QTest::addColumn<GateEventType>("expected");

        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << GateEventType::entry;
        QTest::newRow("entry") << QJsonValue(u"entry"_s) << GateEventType::entry;
        QTest::newRow("exit") << QJsonValue(u"exit"_s) << GateEventType::exit;
        // The name must match exactly. Case is not ignored and spaces are not trimmed, unlike the
        // direction words further down.
        QTest::newRow("upper case") << QJsonValue(u"EXIT"_s) << GateEventType::entry;
        QTest::newRow("padded") << QJsonValue(u" exit"_s) << GateEventType::entry;
        QTest::newRow("scoped name")
            << QJsonValue(u"GateEventTypes::exit"_s) << GateEventType::entry;
        QTest::newRow("other word") << QJsonValue(u"OUT"_s) << GateEventType::entry;
        // An index is not accepted as a type, so 1 reads as entry like any other unknown value.
        QTest::newRow("index") << QJsonValue(1) << GateEventType::entry;
    }

    void eventFromJsonReadsTypeDefensively()
    {
        QFETCH(QJsonValue, type);
        QFETCH(GateEventType, expected);

        // An unknown type never makes the event unreadable; it only falls back to entry, so a
        // result is expected for each row.
        const std::optional<GateCrossingEvent> read
            = GateCrossingEvent::fromJson(withField(sampleEvent().toJson(), u"type"_s, type), now);
        QVERIFY(read);
        QCOMPARE(read->type, expected);
    }

    void eventFromJsonReadsDistance_data()
    {
        QTest::addColumn<QJsonValue>("distance");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("expected");

        // A missing or null distance counts as zero, while a value of another kind rejects the
        // event. Even the text "12" is not converted.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << true << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true << 0.0;
        QTest::newRow("integer") << QJsonValue(12) << true << 12.0;
        QTest::newRow("real") << QJsonValue(12.75) << true << 12.75;
        QTest::newRow("text holding a number") << QJsonValue(u"12"_s) << false << 0.0;
        QTest::newRow("boolean") << QJsonValue(true) << false << 0.0;
        QTest::newRow("object") << QJsonValue(QJsonObject{{u"m"_s, 3}}) << false << 0.0;
    }

    void eventFromJsonReadsDistance()
    {
        QFETCH(QJsonValue, distance);
        QFETCH(bool, readable);
        QFETCH(double, expected);

        const std::optional<GateCrossingEvent> read = GateCrossingEvent::fromJson(
            withField(sampleEvent().toJson(), u"distanceMeters"_s, distance), now);
        QCOMPARE(read.has_value(), readable);
        // An unreadable event has no distance to compare, and dereferencing the empty optional
        // would be undefined behaviour.
        if (read)
            QCOMPARE(read->distanceMeters, expected);
    }

    void eventFromJsonFillsMissingFields()
    {
        // Gives only three fields, each of the wrong kind. The number 4711 becomes text, the null
        // name becomes empty, and the unreadable time is replaced by the one passed in; the absent
        // type reads as entry and the absent distance as zero.
        const std::optional<GateCrossingEvent> read = GateCrossingEvent::fromJson(
            {{u"gateId"_s, 4711}, {u"gateName"_s, QJsonValue::Null}, {u"timestamp"_s, u"soon"_s}},
            now);

        QVERIFY(read);
        QCOMPARE(read->gateId, u"4711"_s);
        QCOMPARE(read->gateName, QString());
        QCOMPARE(read->type, GateEventType::entry);
        QCOMPARE(read->timestamp, now);
        QCOMPARE(read->timestamp.timeSpec(), Qt::LocalTime);
        QCOMPARE(read->coordinates, QString());
        QCOMPARE(read->distanceMeters, 0.0);
        QCOMPARE(read->locationId, QString());
        QCOMPARE(read->cardNumber, QString());
        QCOMPARE(read->companyId, QString());
    }

    void gateRoleYardTests_data()
    {
        QTest::addColumn<GateRole>("role");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<bool>("innerPoint");
        QTest::addColumn<bool>("blocksAutoOut");

        QTest::newRow("entry") << GateRole::entry << u"entry"_s << false << false;
        QTest::newRow("exit") << GateRole::exit << u"exit"_s << false << false;
        // The queue is what separates the two rules: it is an inner point but does not block the
        // automatic exit. The roles after it do both, while entry and exit do neither.
        QTest::newRow("queue") << GateRole::queue << u"queue"_s << true << false;
        QTest::newRow("parking") << GateRole::parking << u"parking"_s << true << true;
        QTest::newRow("office") << GateRole::office << u"office"_s << true << true;
        QTest::newRow("inspection") << GateRole::inspection << u"inspection"_s << true << true;
        QTest::newRow("dock") << GateRole::dock << u"dock"_s << true << true;
        QTest::newRow("custom") << GateRole::custom << u"custom"_s << true << true;
    }

    void gateRoleYardTests()
    {
        QFETCH(GateRole, role);
        QFETCH(QString, storedName);
        QFETCH(bool, innerPoint);
        QFETCH(bool, blocksAutoOut);

        // Ties each role to its exact stored name, so renaming an enumerator would show up here as
        // a change of the stored form.
        QCOMPARE(enumName(role), storedName);
        QCOMPARE(GateRoleYard::isInnerPoint(role), innerPoint);
        QCOMPARE(GateRoleYard::blocksAutoOutNearby(role), blocksAutoOut);
    }
    void gateDirectionReadsTheWireWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<std::optional<GateDirection>>("expected");

        QTest::newRow("IN") << u"IN"_s << std::optional(GateDirection::in);
        QTest::newRow("OUT") << u"OUT"_s << std::optional(GateDirection::out);
        // Trimming and ignoring case apply here, but the whole word must still match: "INSIDE"
        // begins with IN and gives nothing.
        QTest::newRow("lower case, padded") << u" out "_s << std::optional(GateDirection::out);
        QTest::newRow("empty") << QString() << std::optional<GateDirection>();
        QTest::newRow("another word") << u"INSIDE"_s << std::optional<GateDirection>();
    }

    void gateDirectionReadsTheWireWords()
    {
        QFETCH(QString, word);
        QFETCH(std::optional<GateDirection>, expected);

        const std::optional<GateDirection> read = GateDirections::fromWire(word);
        QCOMPARE(read, expected);
        // Only a recognized word can be written back. The check compares directions, not text,
        // because " out " need not return in the same spelling.
        if (read)
            QCOMPARE(GateDirections::fromWire(GateDirections::toWire(*read)), read);
    }
};

QTEST_GUILESS_MAIN(TestGateRecords)
#include "tst_gate_records.moc"
