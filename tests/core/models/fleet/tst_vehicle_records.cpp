/*
 * Checks how vehicle units, plate and internal number pairs and cargo cards are normalized,
 * merged, written to JSON and read back, and how free text becomes a vehicle type. Table-driven
 * tests get their rows from the matching slot with the _data suffix, and the rest build their
 * records inline. Writing and reading are tested apart as well as in a round trip, since the
 * readers also accept older or damaged stored forms. The language object held by the test class is
 * the only state shared between tests and is rebuilt for each run.
 */
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "core/models/fleet/cargo_card.h"
#include "core/models/fleet/vehicle_pair.h"
#include "core/models/fleet/vehicle_type.h"
#include "core/models/fleet/vehicle_unit.h"
#include "record_test_support.h"

#include <QJsonArray>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The time of a change, and the time the tests read stored forms at.
const QDateTime now(QDate(2026, 1, 6), QTime(14, 45));

// Fills the other fields with fixed values, so a test can tell which of them an operation has
// changed. The numbers go in exactly as given, blanks, lower case and duplicates included, because
// normalizing them is what the tests look at.
VehicleUnit unitWith(const QStringList &numbers)
{
    return VehicleUnit{
        .unitId = u"u1"_s,
        .vehicleType = VehicleType::truck,
        .numbers = numbers,
        .lastKnownOrg = u"brenmoor"_s,
        .updatedBy = u"316"_s,
        .updatedAt = QDateTime(QDate(2026, 1, 5), QTime(8, 0)),
    };
}

} // namespace

using OptionalVehicleType = std::optional<VehicleType>;

class TestVehicleRecords : public QObject
{
    Q_OBJECT

private:
    // Held in an optional so that its lifetime can be tied to a single test run instead of the
    // whole test object.
    std::optional<SourceLanguage> m_sourceLanguage;

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row. The _data slots
    // run outside that span, so their rows must not depend on the language object.
    void init() { m_sourceLanguage.emplace(); }
    // Runs after a failed check too, so a test that returns early does not leave its language
    // object to the next one.
    void cleanup() { m_sourceLanguage.reset(); }

    void vehicleTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalVehicleType>("type");
        QTest::newRow("value name") << u"truck"_s << OptionalVehicleType(VehicleType::truck);
        // The stem is found inside longer text and without regard to case: " My TRAK 12 " is
        // neither trimmed nor lower case, yet gives a truck.
        QTest::newRow("trak in any case")
            << u" My TRAK 12 "_s << OptionalVehicleType(VehicleType::truck);
        QTest::newRow("ukrainian truck") << u"Трак"_s << OptionalVehicleType(VehicleType::truck);
        QTest::newRow("chassis with a capital")
            << u"Chassis"_s << OptionalVehicleType(VehicleType::chassis);
        QTest::newRow("chass stem") << u"chass-40ft"_s << OptionalVehicleType(VehicleType::chassis);
        QTest::newRow("ukrainian chassis")
            << u"Шасі"_s << OptionalVehicleType(VehicleType::chassis);
        // Unknown text gives an empty optional, not a default type. Falling back to truck is left
        // to the record readers, as unitReaderDefaults shows.
        QTest::newRow("container") << u"container"_s << OptionalVehicleType();
        // The value name has to match as a whole. "trucks" only begins with it and holds no "trak"
        // stem either, so nothing is found.
        QTest::newRow("truck with a suffix is no value name")
            << u"trucks"_s << OptionalVehicleType();
        QTest::newRow("empty") << QString() << OptionalVehicleType();
    }
    // Calls the one-argument form, so the result also depends on the language object that init()
    // sets up.
    void vehicleTypes()
    {
        QFETCH(QString, text);
        QFETCH(OptionalVehicleType, type);
        QCOMPARE(VehicleTypes::fromString(text), type);
    }

    // Stored data spells the chassis in Ukrainian whatever the reader's interface language.
    void chassisStemOfAnotherLanguage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("localStem");
        QTest::addColumn<OptionalVehicleType>("type");
        // The Ukrainian stem is tried in addition to the local one: "Шасі" does not contain
        // "podwoz" and is still a chassis.
        QTest::newRow("stored ukrainian word, polish interface")
            << u"Шасі"_s << u"podwoz"_s << OptionalVehicleType(VehicleType::chassis);
        // The local stem is trimmed and compared without case, so " PODWOZ " is found at the start
        // of "Podwozie 3".
        QTest::newRow("typed in the interface language")
            << u"Podwozie 3"_s << u" PODWOZ "_s << OptionalVehicleType(VehicleType::chassis);
        QTest::newRow("value name, dutch interface")
            << u"chassis"_s << u"oplegger"_s << OptionalVehicleType(VehicleType::chassis);
        // Every string contains the empty string, so an empty stem that was simply searched for
        // would turn "trailer", and any other text, into a chassis.
        QTest::newRow("empty translation matches nothing")
            << u"trailer"_s << QString() << OptionalVehicleType();
        // The stem is trimmed before use, so one made only of spaces has to count as empty too.
        QTest::newRow("blank translation matches nothing")
            << u"trailer"_s << u"  "_s << OptionalVehicleType();
    }
    void chassisStemOfAnotherLanguage()
    {
        QFETCH(QString, text);
        QFETCH(QString, localStem);
        QFETCH(OptionalVehicleType, type);
        QCOMPARE(VehicleTypes::fromString(text, localStem), type);
    }

    // Runs the same rule through the real translation lookup instead of a stem passed by hand, and
    // through both record readers.
    void storedChassisReadUnderPolish()
    {
        // The order of these locals matters: the translation is built on the store and the
        // installation on the translation, and C++ destroys them in reverse, so each outlives what
        // was built on it.
        MemoryPreferenceStore store;
        Translation polish(store, QString(), u"pl"_s);
        const Translation::Installation installed(polish);
        // The pack has to be loaded before the stem is looked up, as the check below needs a
        // translated text.
        polish.packs().ensureLoaded(polish.locale().code());
        const QString polishStem = S::u(u"шас"_s);
        // Guards the test itself. If the lookup returned the Ukrainian key unchanged, the checks
        // below would pass without trying a second language.
        QVERIFY2(polishStem != u"шас", "the chassis stem has a Polish translation");

        QCOMPARE(VehicleUnit::fromJson(jsonObject(R"({"unitId":"u1","vehicleType":"Шасі"})"), now)
                     .vehicleType,
                 VehicleType::chassis);
        QCOMPARE(VehiclePair::fromJson(jsonObject(R"({"vehicleType":"шасі 40"})")).vehicleType,
                 VehicleType::chassis);
        // Upper case and a trailing number imitate typed input, so the translated stem must be
        // found inside the text whatever its case.
        QCOMPARE(VehicleTypes::fromString(polishStem.toUpper() + u" 3"_s),
                 OptionalVehicleType(VehicleType::chassis));
        QCOMPARE(VehicleTypes::fromString(u"Трак"_s), OptionalVehicleType(VehicleType::truck));
    }

    // Normalizing trims, turns to upper case and drops blanks, but keeps order and duplicates.
    // From "  ", " ab12 ", "k7", "ab12" it leaves AB12, K7, AB12; the plate is then AB12 and the
    // internal number K7.
    void unitNumbers()
    {
        const VehicleUnit unit = unitWith({u"  "_s, u" ab12 "_s, u"k7"_s, u"ab12"_s});
        QCOMPARE(unit.normalizedNumbers(), QStringList({u"AB12"_s, u"K7"_s, u"AB12"_s}));
        QCOMPARE(unit.primaryPlate(), u"AB12"_s);
        QCOMPARE(unit.primaryInternal(), u"K7"_s);

        // With one number there is a plate but no internal number, and with none both are missing.
        // The getters then return an empty string, so callers need no length check first.
        const VehicleUnit single = unitWith({u"ab12"_s});
        QCOMPARE(single.primaryPlate(), u"AB12"_s);
        QCOMPARE(single.primaryInternal(), QString());
        QCOMPARE(unitWith({}).primaryPlate(), QString());
    }

    void containsNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("contained");
        QTest::newRow("other separators") << u"AB-12"_s << true;
        QTest::newRow("lower case with a dot") << u"ab.12"_s << true;
        QTest::newRow("internal number") << u" k 7 "_s << true;
        QTest::newRow("other number") << u"AB13"_s << false;
        // Text that is empty once separators are removed must be refused explicitly, or it could
        // match any number. The next row reaches the same state from " -/. ".
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("separators only") << u" -/. "_s << false;
    }
    void containsNumber()
    {
        QFETCH(QString, number);
        QFETCH(bool, contained);
        // The stored number has a separator of its own, "AB 12", so separators must be ignored on
        // both sides: "AB-12" and "ab.12" both come down to AB12.
        QCOMPARE(unitWith({u"AB 12"_s, u"K7"_s}).containsNumber(number), contained);
    }

    // A plate or board number is found from its first characters as typed, whatever the
    // separators and case; a part from its middle is not a start.
    void numberStartingWith_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("starts");
        QTest::newRow("plate's first characters") << u"12"_s << true;
        QTest::newRow("plate's first part with its dash") << u"12-BRN"_s << true;
        QTest::newRow("plate's first part without separators") << u"12brn"_s << true;
        // Spaces and the dot are dropped and case is ignored, so " 12 brn. " becomes 12BRN, which
        // starts 12BRN4, the bare form of the stored plate.
        QTest::newRow("plate's first part with other separators") << u" 12 brn. "_s << true;
        QTest::newRow("whole plate") << u"12 BRN 4"_s << true;
        QTest::newRow("board number's start") << u"t1"_s << true;
        QTest::newRow("middle of the plate") << u"BRN"_s << false;
        // Only the typed text may be the shorter one: 12BRN45 is not a start of 12BRN4, although
        // the plate is a start of what was typed.
        QTest::newRow("longer than the plate") << u"12-BRN-45"_s << false;
        QTest::newRow("other number") << u"13"_s << false;
        QTest::newRow("empty") << QString() << false;
        // A prefix test accepts an empty prefix, so a lone dash must be refused after the
        // separators are removed, not before.
        QTest::newRow("separators only") << u" - "_s << false;
    }
    void numberStartingWith()
    {
        QFETCH(QString, typed);
        QFETCH(bool, starts);
        // T101 stands second in the list, so the "t1" row passes only if the search goes beyond
        // the first number.
        QCOMPARE(unitWith({u"12-BRN-4"_s, u"T101"_s}).hasNumberStartingWith(typed), starts);
    }

    // A known number, compared after normalizing, is not added again, but the merge still counts
    // as a sighting: user, organization and time are replaced. The result also holds the
    // normalized list, so the stored "k7" comes back as K7.
    void mergeKnownNumberOnlyRestamps()
    {
        const VehicleUnit unit = unitWith({u"AB12"_s, u"k7"_s});
        const VehicleUnit merged = unit.mergeNumber(u" ab12 "_s, u"mechanic"_s, u"delta"_s, now);
        QCOMPARE(merged.numbers, QStringList({u"AB12"_s, u"K7"_s}));
        QCOMPARE(merged.unitId, unit.unitId);
        QCOMPARE(merged.vehicleType, unit.vehicleType);
        QCOMPARE(merged.updatedBy, u"mechanic"_s);
        QCOMPARE(merged.lastKnownOrg, u"delta"_s);
        QCOMPARE(merged.updatedAt, now);
    }

    // A blank number is no sighting at all. The unit comes back equal to the original, with its
    // old stamps and without the new user, organization or time.
    void mergeBlankNumberKeepsTheUnit()
    {
        const VehicleUnit unit = unitWith({u"ab12"_s});
        QCOMPARE(unit.mergeNumber(u"  "_s, u"mechanic"_s, u"delta"_s, now), unit);
    }

    // Duplicates already in the unit collapse as well: AB12, AB12, k7 becomes AB12, K7. Of the
    // incoming numbers k7 is known, x1 is added, the empty one is skipped, X1 repeats x1, and y2
    // is added last.
    void mergeNumbersAppendsEachOnce()
    {
        const VehicleUnit unit = unitWith({u"AB12"_s, u"AB12"_s, u"k7"_s});
        const VehicleUnit merged = unit.mergeNumbers({u"k7"_s, u" x1 "_s, u""_s, u"X1"_s, u"y2"_s},
                                                     u"planner"_s, u"brenmoor"_s, now);
        QCOMPARE(merged.numbers, QStringList({u"AB12"_s, u"K7"_s, u"X1"_s, u"Y2"_s}));
        QCOMPARE(merged.updatedAt, now);
        // An empty list behaves like a blank number: nothing is restamped, even though another
        // organization and a new time are passed.
        QCOMPARE(unit.mergeNumbers({}, u"planner"_s, u"delta"_s, now), unit);
    }

    void unitJsonForm()
    {
        VehicleUnit unit = unitWith({u" ab12 "_s, u"k7"_s});
        unit.vehicleType = VehicleType::chassis;
        const QJsonObject stored = unit.toJson();
        // The list is stored as a string holding JSON, not as a JSON array, and its entries are
        // already normalized.
        QCOMPARE(stored.value(u"numbers"), QJsonValue(u"[\"AB12\",\"K7\"]"_s));
        QCOMPARE(stored.value(u"vehicleType"), QJsonValue(u"chassis"_s));
        QCOMPARE(stored.value(u"plate"), QJsonValue(u"AB12"_s));
        QCOMPARE(stored.value(u"internal"), QJsonValue(u"K7"_s));
        QCOMPARE(stored.value(u"unitId"), QJsonValue(u"u1"_s));
        QCOMPARE(stored.value(u"lastKnownOrg"), QJsonValue(u"brenmoor"_s));
        // A local time is written without a zone suffix. The UTC time in pairJsonForm ends in Z
        // instead.
        QCOMPARE(stored.value(u"updatedAt"), QJsonValue(u"2026-01-05T08:00:00.000"_s));

        // Writing normalizes the numbers, so the round trip gives back the normalized unit and not
        // the raw one that was written.
        VehicleUnit expected = unit;
        expected.numbers = unit.normalizedNumbers();
        QCOMPARE(VehicleUnit::fromJson(stored, now), expected);

        QJsonObject withList = stored;
        // The reader takes a real array as well as the text form. Blank entries are dropped and
        // the number 7 is read as the text "7".
        withList.insert(u"numbers"_s, QJsonArray{u" ab12"_s, u""_s, 7});
        QCOMPARE(VehicleUnit::fromJson(withList, now).numbers, QStringList({u"AB12"_s, u"7"_s}));

        // The internal key is left out when there is no such number, not written as an empty
        // string.
        const QJsonObject single = unitWith({u"ab12"_s}).toJson();
        QVERIFY(single.contains(u"plate"));
        QVERIFY(!single.contains(u"internal"));
    }

    void unitLegacyForm_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<QStringList>("numbers");
        // Without an id the reader builds one from type, plate and internal number, using the
        // normalized values: chassis, " ab12 " and "k7" give legacy_chassis_AB12_K7.
        QTest::newRow("plate and internal only")
            << jsonObject(R"({"vehicleType":"chassis","plate":" ab12 ","internal":"k7"})")
            << u"legacy_chassis_AB12_K7"_s << QStringList{u"AB12"_s, u"K7"_s};
        // A blank id counts as missing and a missing type as truck. The last underscore stays when
        // there is no internal number, so the id keeps its fixed shape.
        QTest::newRow("no type, no internal") << jsonObject(R"({"unitId":"  ","plate":"ab12"})")
                                              << u"legacy_truck_AB12_"_s << QStringList{u"AB12"_s};
        QTest::newRow("numbers not decodable") << QJsonObject{{u"unitId"_s, u"u7"_s},
                                                              {u"numbers"_s, u"[AB12"_s},
                                                              {u"plate"_s, u"x1"_s}}
                                               << u"u7"_s << QStringList{u"X1"_s};
        QTest::newRow("numbers a blank text")
            << jsonObject(R"({"unitId":"u7","numbers":"  ","plate":"x1","internal":"y2"})")
            << u"u7"_s << QStringList{u"X1"_s, u"Y2"_s};
        // The text is valid JSON but not an array, so it is treated like undecodable text and the
        // plate is used.
        QTest::newRow("numbers a decoded map") << QJsonObject{{u"unitId"_s, u"u7"_s},
                                                              {u"numbers"_s, u"{\"a\":1}"_s},
                                                              {u"plate"_s, u"x1"_s}}
                                               << u"u7"_s << QStringList{u"X1"_s};
        // An array that decodes but is empty is a real answer: the unit has no numbers, and the
        // plate field must not bring one back.
        QTest::newRow("empty array text, no fallback")
            << jsonObject(R"({"unitId":"u7","numbers":"[]","plate":"x1"})") << u"u7"_s
            << QStringList();
        QTest::newRow("empty array, no fallback")
            << jsonObject(R"({"unitId":"u7","numbers":[],"plate":"x1"})") << u"u7"_s
            << QStringList();
        // Trimming only decides whether an id is present. The id itself is kept as stored, spaces
        // included.
        QTest::newRow("id kept untrimmed") << jsonObject(R"({"unitId":" u8 ","numbers":["a"]})")
                                           << u" u8 "_s << QStringList{u"A"_s};
    }
    void unitLegacyForm()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(QString, unitId);
        QFETCH(QStringList, numbers);
        const VehicleUnit unit = VehicleUnit::fromJson(stored, now);
        QCOMPARE(unit.unitId, unitId);
        QCOMPARE(unit.numbers, numbers);
    }

    void unitReaderDefaults()
    {
        // Each field has its own fallback: the organization comes from companyId, the unknown type
        // "van" becomes truck, a missing user stays empty, and an unreadable time becomes the time
        // passed in.
        const VehicleUnit fromCompany = VehicleUnit::fromJson(
            jsonObject(
                R"({"unitId":"u1","companyId":"delta","updatedAt":"yesterday","vehicleType":"van"})"),
            now);
        QCOMPARE(fromCompany.lastKnownOrg, u"delta"_s);
        QCOMPARE(fromCompany.vehicleType, VehicleType::truck);
        QCOMPARE(fromCompany.updatedBy, QString());
        QCOMPARE(fromCompany.updatedAt, now);

        // With both keys present lastKnownOrg wins; companyId is used only in its absence.
        const VehicleUnit both = VehicleUnit::fromJson(
            jsonObject(R"({"unitId":"u1","lastKnownOrg":"brenmoor","companyId":"delta"})"), now);
        QCOMPARE(both.lastKnownOrg, u"brenmoor"_s);
        QCOMPARE(VehicleUnit::fromJson(jsonObject(R"({"vehicleType":"Шасі"})"), now).vehicleType,
                 VehicleType::chassis);
    }

    void pairCompleteness_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("internal");
        QTest::addColumn<bool>("complete");
        QTest::newRow("both") << u"AB12"_s << u"K7"_s << true;
        QTest::newRow("blank internal") << u"AB12"_s << u"  "_s << false;
        QTest::newRow("no plate") << QString() << u"K7"_s << false;
    }
    // Both halves are needed, and a blank one counts as missing.
    void pairCompleteness()
    {
        QFETCH(QString, plate);
        QFETCH(QString, internal);
        QFETCH(bool, complete);
        const VehiclePair pair{.plate = plate, .internal = internal};
        QCOMPARE(pair.isComplete(), complete);
    }

    void pairJsonForm()
    {
        const VehiclePair pair{
            .companyId = u"brenmoor"_s,
            .vehicleType = VehicleType::chassis,
            .plate = u" ab-12 "_s,
            .internal = u"k7"_s,
            .updatedBy = u"316"_s,
            .updatedAt = QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC),
        };
        // The argument is only a substitute for a missing time. This pair has its own, so that one
        // is written, still in UTC.
        const QJsonObject stored = pair.toJson(now);
        QCOMPARE(stored.value(u"plate"), QJsonValue(u"AB-12"_s));
        QCOMPARE(stored.value(u"internal"), QJsonValue(u"K7"_s));
        QCOMPARE(stored.value(u"vehicleType"), QJsonValue(u"chassis"_s));
        QCOMPARE(stored.value(u"updatedAt"), QJsonValue(u"2026-01-05T08:00:00.000Z"_s));

        // Writing trims and turns to upper case but keeps the dash, so " ab-12 " becomes AB-12,
        // not AB12.
        VehiclePair expected = pair;
        expected.plate = u"AB-12"_s;
        expected.internal = u"K7"_s;
        QCOMPARE(VehiclePair::fromJson(stored), expected);
    }

    void pairWithoutTime()
    {
        // A pair without a time is stamped with the one passed in when written, so the stored form
        // has one either way.
        const QJsonObject stored = VehiclePair{.plate = u"AB12"_s}.toJson(now);
        QCOMPARE(stored.value(u"updatedAt"), QJsonValue(u"2026-01-06T14:45:00.000"_s));

        // Unlike the unit reader, this one keeps the plate as stored, spaces and lower case
        // included, and leaves a missing time empty because it is given no substitute.
        const VehiclePair read
            = VehiclePair::fromJson(jsonObject(R"({"plate":" ab12 ","vehicleType":"Шасі"})"));
        QCOMPARE(read.plate, u" ab12 "_s);
        QCOMPARE(read.vehicleType, VehicleType::chassis);
        QCOMPARE(read.updatedAt, std::nullopt);
        QCOMPARE(VehiclePair::fromJson({}).vehicleType, VehicleType::truck);
    }

    void cardNumberFromPhone()
    {
        // Only the digits are kept, after the prefix: the plus sign, brackets, spaces and dashes
        // go. An empty phone therefore gives the bare prefix, not an empty string.
        QCOMPARE(CargoCard::numberFromPhone(u"+380 (67) 123-45-67"_s), u"CC380671234567"_s);
        QCOMPARE(CargoCard::numberFromPhone(QString()), u"CC"_s);
    }

    void cardJsonForm()
    {
        const CargoCard card{
            .cardNumber = u"CC316"_s,
            .driverPhone = u"316"_s,
            .driverName = u" Ivan "_s,
            .companyId = u"brenmoor"_s,
            .issuedAt = QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC),
            .validUntil = QDateTime(QDate(2027, 1, 5), QTime(8, 0), Qt::UTC),
            .status = u"blocked"_s,
        };
        const QJsonObject stored = card.toJson();
        QCOMPARE(stored.value(u"issuedAt"), QJsonValue(u"2026-01-05T08:00:00.000Z"_s));
        // The padded name " Ivan " must come back unchanged, and the status "blocked" must not be
        // replaced by the reader's default.
        QCOMPARE(CargoCard::fromJson(stored), card);
    }

    void cardReaderDefaults()
    {
        // Card number, phone and company are trimmed, but the driver's name is not. A blank or
        // unreadable date becomes an empty optional, not the current time, and a missing status
        // reads as "active".
        const CargoCard card = CargoCard::fromJson(jsonObject(
            R"({"cardNumber":" CC316 ","driverPhone":" 316 ","driverName":" Ivan ","companyId":" brenmoor ",
                "issuedAt":"  ","validUntil":"never"})"));
        QCOMPARE(card.cardNumber, u"CC316"_s);
        QCOMPARE(card.driverPhone, u"316"_s);
        QCOMPARE(card.driverName, u" Ivan "_s);
        QCOMPARE(card.companyId, u"brenmoor"_s);
        QCOMPARE(card.issuedAt, std::nullopt);
        QCOMPARE(card.validUntil, std::nullopt);
        QCOMPARE(card.status, u"active"_s);

        // Missing dates are left out when written, so reading the result again finds them missing
        // too.
        const QJsonObject stored = card.toJson();
        QVERIFY(!stored.contains(u"issuedAt"));
        QVERIFY(!stored.contains(u"validUntil"));
    }

    void cardCopy()
    {
        const CargoCard card{.cardNumber = u"CC316"_s,
                             .driverPhone = u"316"_s,
                             .driverName = u""_s,
                             .companyId = u"brenmoor"_s};
        // Arguments left out keep the card's own values. Card number and status are not passed in
        // either call and carry over.
        const CargoCard named = card.copyWith(u"Ivan"_s);
        QCOMPARE(named.driverName, u"Ivan"_s);
        QCOMPARE(named.driverPhone, u"316"_s);
        QCOMPARE(named.companyId, u"brenmoor"_s);
        const CargoCard moved = card.copyWith(u"Ivan"_s, u"317"_s, u"delta"_s);
        QCOMPARE(moved.driverPhone, u"317"_s);
        QCOMPARE(moved.companyId, u"delta"_s);
        QCOMPARE(moved.cardNumber, card.cardNumber);
        QCOMPARE(moved.status, card.status);
    }
};

// Starts the tests with a core application only, so no display is needed. The moc include after it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestVehicleRecords)
#include "tst_vehicle_records.moc"
