/*
 * Checks how trip actions, trip reports, shift reports and the result of closing a shift are
 * written to JSON and read back, and which values they derive from their own data. Builders in the
 * unnamed namespace make one fixed action, trip, crossing and shift; a test takes a fresh copy,
 * changes the field in question and compares the record or its JSON. Every read is handed the same
 * fixed moment as its current time, so a fallback for a missing time gives the same result on each
 * run. The tests share no changing state, so they do not depend on their order.
 */
#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"
#include "core/models/trips/shift_close_result.h"
#include "core/models/trips/shift_report.h"
#include "core/models/trips/trip_report.h"
#include "core/models/trips/trip_state.h"
#include "record_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace RecordTestSupport;

namespace {

// Local time, as the stored timestamps carry no zone. It has to differ from tripNow, or a time
// that fell back would look the same as one that was read.
const QDateTime tripStart(QDate(2025, 2, 3), QTime(10, 0));
// The time the tests read stored forms at: what a reader takes for a missing time.
const QDateTime tripNow(QDate(2025, 2, 4), QTime(6, 30));

// Carries both change values, so both optional keys appear in its JSON until a test blanks them.
TripActionRecord swapAction()
{
    return {
        .action = TripAction::swapChassis,
        .timestamp = tripStart.addSecs(600),
        .coordinates = u"46.48, 30.72"_s,
        .previousValue = u"CH-100"_s,
        .newValue = u"CH-200"_s,
    };
}

// The numbers are picked for the checks that use them: the trip lasts 3 h 2 min 5 s, so its
// minutes have a remainder to drop, and 95 terminal minutes less 20 of pauses leave 75, which is
// past the 60 minute mark. Changing them means changing the expected values in tripJsonRoundTrips.
TripReport sampleTrip()
{
    // The wait times go in through withWaitTimes rather than as plain fields, so that the billable
    // minutes and the over-60 flag agree with the two inputs.
    return TripReport{
        .tripId = u"trip-1"_s,
        .driverId = u"380501234567"_s,
        .companyId = u"brenmoor"_s,
        .startedAt = tripStart,
        .endedAt = tripStart.addSecs(3 * 3600 + 125),
        .rig = {.truck = {u"AA1234BB"_s, u"T-17"_s},
                .chassis = {u"AB9876CE"_s, u"CH-200"_s},
                .container = {u"MSCU1234565"_s},
                .seal = {u"SEAL-9"_s}},
        .actions
        = {{.action = TripAction::gateIn, .timestamp = tripStart, .coordinates = u"46.48, 30.72"_s},
           swapAction(),
           {.action = TripAction::finishTrip,
            .timestamp = tripStart.addSecs(3LL * 3600),
            .coordinates = u"46.50, 30.70"_s}},
    }
        .withWaitTimes(95, 20);
}

// The minute sets both the gate id and the time, so crossings made with different minutes never
// compare equal, and a lost or reordered one shows up in a list comparison.
GateCrossingEvent crossing(GateEventType type, int minute)
{
    return {
        .gateId = u"gate-%1"_s.arg(minute),
        .gateName = u"Термінал — В'їзд"_s,
        .type = type,
        .timestamp = tripStart.addSecs(minute * 60LL),
        .coordinates = u"46.48, 30.72"_s,
        .distanceMeters = 12.5,
        .locationId = u"terminal"_s,
    };
}

// Holds two crossings, an entry and then an exit. The tests on unreadable events and on the close
// result count on that number and order.
ShiftReport sampleShift()
{
    return {
        .driverId = u"380501234567"_s,
        .companyId = u"brenmoor"_s,
        .shiftStartedAt = tripStart,
        .shiftEndedAt = tripStart.addSecs(9LL * 3600),
        .events = {crossing(GateEventType::entry, 30), crossing(GateEventType::exit, 95)},
        .cardNumber = u"C-0042"_s,
    };
}

} // namespace

// Qt Test finds this overload by the argument's type when a QCOMPARE fails and prints the record
// as JSON instead of a bare mismatch. It stays outside the unnamed namespace because that lookup
// would not see it there. Qt Test releases the returned text with delete[], so jsonText has to
// allocate it to match.
char *toString(const TripActionRecord &record)
{
    return jsonText(record.toJson());
}

char *toString(const TripReport &report)
{
    return jsonText(report.toJson());
}

char *toString(const ShiftReport &report)
{
    return jsonText(report.toJson());
}

// Qt Test runs each private slot as a test, except those ending in _data, which it calls first to
// fill the table for the test of the same name. QFETCH finds a column by its name and type, so
// both slots have to be changed together.
class TestTripRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tripStateLabelsAndNames_data()
    {
        QTest::addColumn<TripState>("state");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");

        QTest::newRow("idle") << TripState::idle << u"idle"_s << u"Очікує"_s;
        QTest::newRow("shiftActive")
            << TripState::shiftActive << u"shiftActive"_s << u"Зміна активна"_s;
        QTest::newRow("coupled") << TripState::coupled << u"coupled"_s << u"Truck+Chassis"_s;
        QTest::newRow("withContainer")
            << TripState::withContainer << u"withContainer"_s << u"З контейнером"_s;
        QTest::newRow("inQueue") << TripState::inQueue << u"inQueue"_s << u"У черзі"_s;
        QTest::newRow("tripFinished")
            << TripState::tripFinished << u"tripFinished"_s << u"Зміна / рейс завершено"_s;
        QTest::newRow("unavailable")
            << TripState::unavailable << u"unavailable"_s << u"Недоступний"_s;
        QTest::newRow("awaitingTask")
            << TripState::awaitingTask << u"awaitingTask"_s << u"Очікує завдання"_s;
    }

    // The expected label goes through S::u just as the result of TripStates::label is expected to,
    // so the table can hold the plain text.
    void tripStateLabelsAndNames()
    {
        QFETCH(TripState, state);
        QFETCH(QString, name);
        QFETCH(QString, label);

        QCOMPARE(enumName(state), name);
        QCOMPARE(TripStates::label(state), S::u(label));
    }

    void tripActionLabelsAndNames_data()
    {
        QTest::addColumn<TripAction>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");

        // The rows sit in a list first so that the name can serve both as the expected value and
        // as the row's tag.
        const QList<std::tuple<TripAction, QString, QString>> rows{
            {TripAction::shiftStart, u"shiftStart"_s, u"🚀 СТАРТ ЗМІНИ"_s},
            {TripAction::shiftEnd, u"shiftEnd"_s, u"🛑 КІНЕЦЬ ЗМІНИ"_s},
            {TripAction::gateIn, u"gateIn"_s, u"📥 ПРИБУВ"_s},
            {TripAction::gateOut, u"gateOut"_s, u"📤 ВІДБУВ"_s},
            {TripAction::couple, u"couple"_s, u"🔗 ПРИЧЕПИТИ ШАСІ"_s},
            {TripAction::uncouple, u"uncouple"_s, u"🔓 ВІДЧЕПИТИ ШАСІ"_s},
            {TripAction::pickupContainer, u"pickupContainer"_s, u"📥 ВЗЯВ КОНТЕЙНЕР"_s},
            {TripAction::dropContainer, u"dropContainer"_s, u"📤 ВІДДАВ КОНТЕЙНЕР"_s},
            {TripAction::swapTruck, u"swapTruck"_s, u"🔄 ЗМІНА ТРАКА"_s},
            {TripAction::swapChassis, u"swapChassis"_s, u"🔄 ЗМІНА ШАСІ"_s},
            {TripAction::queue, u"queue"_s, u"📍 СТАВ У ЧЕРГУ"_s},
            {TripAction::finishTrip, u"finishTrip"_s, u"✅ ЗАВЕРШЕННЯ РЕЙСУ"_s},
            {TripAction::breakStart, u"breakStart"_s, u"☕ ПЕРЕРВА"_s},
            {TripAction::breakEnd, u"breakEnd"_s, u"▶️ КІНЕЦЬ ПЕРЕРВИ"_s},
            {TripAction::trafficJam, u"trafficJam"_s, u"🚦 ЗАТОР"_s},
        };
        for (const auto &[action, name, label] : rows)
            QTest::newRow(qPrintable(name)) << action << name << label;
    }

    // Besides the two lookups, this sends every listed action through its stored form. The record
    // has no coordinates or change values, so it also shows that blanks survive the trip.
    void tripActionLabelsAndNames()
    {
        QFETCH(TripAction, action);
        QFETCH(QString, name);
        QFETCH(QString, label);

        QCOMPARE(enumName(action), name);
        QCOMPARE(TripActions::label(action), S::u(label));
        const TripActionRecord record{.action = action, .timestamp = tripStart};
        QCOMPARE(record.toJson().value(u"label").toString(), S::u(label));
        // The way back rests on the stored action name alone; the label is written for readers of
        // the JSON and ignored by fromJson.
        QCOMPARE(TripActionRecord::fromJson(record.toJson(), tripNow), record);
    }

    void actionJsonWritesChangeValuesOnlyWhenPresent_data()
    {
        QTest::addColumn<QString>("previousValue");
        QTest::addColumn<QString>("newValue");
        QTest::addColumn<QStringList>("extraKeys");

        QTest::newRow("no change") << QString() << QString() << QStringList();
        QTest::newRow("previous only") << u"AA1"_s << QString() << QStringList{u"previousValue"_s};
        QTest::newRow("new only") << QString() << u"BB2"_s << QStringList{u"newValue"_s};
        QTest::newRow("both") << u"AA1"_s << u"BB2"_s
                              << QStringList{u"newValue"_s, u"previousValue"_s};
    }

    // An empty change value leaves its key out altogether instead of writing an empty text, and a
    // missing key reads back as empty, so the record still compares equal.
    void actionJsonWritesChangeValuesOnlyWhenPresent()
    {
        QFETCH(QString, previousValue);
        QFETCH(QString, newValue);
        QFETCH(QStringList, extraKeys);

        TripActionRecord record = swapAction();
        record.previousValue = previousValue;
        record.newValue = newValue;
        const QJsonObject json = record.toJson();

        // These four keys are written for an action whether or not it changed anything.
        QStringList expected{u"action"_s, u"coordinates"_s, u"label"_s, u"timestamp"_s};
        expected += extraKeys;
        // The extra keys belong in the middle of the sorted order: with both present it runs
        // action, coordinates, label, newValue, previousValue, timestamp. Without the sort the
        // lists would differ although the keys match.
        expected.sort();
        QCOMPARE(sortedKeys(json), expected);
        QCOMPARE(json.value(u"action").toString(), u"swapChassis"_s);
        // Ten minutes after the 10:00 start, written with milliseconds and no zone suffix.
        QCOMPARE(json.value(u"timestamp").toString(), u"2025-02-03T10:10:00.000"_s);
        QCOMPARE(TripActionRecord::fromJson(json, tripNow), record);
    }

    void actionFromJsonReadsDefensively_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<TripAction>("action");
        QTest::addColumn<QString>("coordinates");
        QTest::addColumn<bool>("timeIsNow");

        // Each row below copies this object and spoils one thing, so a failure points to a single
        // field. The timestamp has no milliseconds, unlike the written form, and must be read all
        // the same.
        const QJsonObject base{{u"action"_s, u"gateOut"_s},
                               {u"timestamp"_s, u"2025-02-03T10:00:00"_s},
                               {u"coordinates"_s, u"1, 2"_s}};
        QTest::newRow("well formed") << base << TripAction::gateOut << u"1, 2"_s << false;
        QJsonObject unknown = base;
        // A name that matches no action falls back to shiftStart, and the other fields are still
        // read.
        unknown[u"action"_s] = u"teleport"_s;
        QTest::newRow("unknown action") << unknown << TripAction::shiftStart << u"1, 2"_s << false;
        QJsonObject scoped = base;
        // Only the bare name matches. With a scope in front it counts as unknown, even though it
        // ends in a valid action name.
        scoped[u"action"_s] = u"TripActions::gateOut"_s;
        QTest::newRow("scoped action name")
            << scoped << TripAction::shiftStart << u"1, 2"_s << false;
        QJsonObject labelOnly = base;
        labelOnly.remove(u"action"_s);
        // This is the label of gateOut, so a reader that consulted labels would return gateOut
        // here and not the shiftStart fallback.
        labelOnly[u"label"_s] = u"📤 ВІДБУВ"_s;
        QTest::newRow("label is not read")
            << labelOnly << TripAction::shiftStart << u"1, 2"_s << false;
        QJsonObject noTime = base;
        noTime.remove(u"timestamp"_s);
        QTest::newRow("no timestamp") << noTime << TripAction::gateOut << u"1, 2"_s << true;
        QJsonObject badTime = base;
        // A timestamp is read from text only; a number counts as missing and gives the current
        // time passed in.
        badTime[u"timestamp"_s] = 1738576800;
        QTest::newRow("numeric timestamp") << badTime << TripAction::gateOut << u"1, 2"_s << true;
        QJsonObject nullCoordinates = base;
        nullCoordinates[u"coordinates"_s] = QJsonValue::Null;
        QTest::newRow("null coordinates")
            << nullCoordinates << TripAction::gateOut << QString() << false;
        QTest::newRow("empty object")
            << QJsonObject() << TripAction::shiftStart << QString() << true;
    }

    // No row stores a change value, so both must come out empty whatever else is wrong with the
    // object.
    void actionFromJsonReadsDefensively()
    {
        QFETCH(QJsonObject, json);
        QFETCH(TripAction, action);
        QFETCH(QString, coordinates);
        QFETCH(bool, timeIsNow);

        const TripActionRecord record = TripActionRecord::fromJson(json, tripNow);

        QCOMPARE(record.action, action);
        QCOMPARE(record.coordinates, coordinates);
        QCOMPARE(record.timestamp, timeIsNow ? tripNow : tripStart);
        QCOMPARE(record.previousValue, QString());
        QCOMPARE(record.newValue, QString());
    }

    // Minutes are cut toward zero, not rounded down: 3599 s gives 59, and an end 90 s before the
    // start gives -1 where rounding down would give -2. A negative duration is kept, not raised to
    // zero.
    void durationMinutesDropsTheRemainder_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("minutes");

        QTest::newRow("59 min 59 s") << qint64(59 * 60 + 59) << qint64(59);
        QTest::newRow("exactly an hour") << qint64(3600) << qint64(60);
        QTest::newRow("same moment") << qint64(0) << qint64(0);
        QTest::newRow("end 30 s before start") << qint64(-30) << qint64(0);
        QTest::newRow("end 90 s before start") << qint64(-90) << qint64(-1);
    }

    // Trips and shifts must follow the same rule, both in the method and in the number they write
    // out.
    void durationMinutesDropsTheRemainder()
    {
        QFETCH(qint64, seconds);
        QFETCH(qint64, minutes);

        TripReport trip = sampleTrip();
        trip.endedAt = trip.startedAt.addSecs(seconds);
        QCOMPARE(trip.durationMinutes(), minutes);
        QCOMPARE(trip.toJson().value(u"durationMinutes").toInteger(), minutes);

        ShiftReport shift = sampleShift();
        shift.shiftEndedAt = shift.shiftStartedAt.addSecs(seconds);
        QCOMPARE(shift.durationMinutes(), minutes);
        QCOMPARE(shift.toJson().value(u"durationMinutes").toInteger(), minutes);
    }

    // Billable minutes are terminal minutes less pauses, held between 0 and 9999: 30 less 45 gives
    // 0. The flag follows the billable minutes, not the terminal ones, and needs more than 60, so
    // 80 less 20 gives exactly 60 and leaves it off.
    void waitTimesFollowFromTerminalAndPauses_data()
    {
        QTest::addColumn<int>("terminal");
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("billable");
        QTest::addColumn<bool>("over60");

        QTest::newRow("no arrival") << 0 << 0 << 0 << false;
        QTest::newRow("pauses exceed terminal time") << 30 << 45 << 0 << false;
        QTest::newRow("exactly 60") << 80 << 20 << 60 << false;
        QTest::newRow("61") << 61 << 0 << 61 << true;
        QTest::newRow("held at 9999") << 20000 << 5 << 9999 << true;
        // The difference of these two limits is 4294967295, which does not fit in an int. The
        // subtraction has to be done in a wider type before the result is held at 9999.
        QTest::newRow("extreme values do not overflow")
            << std::numeric_limits<int>::max() << std::numeric_limits<int>::min() << 9999 << true;
    }

    void waitTimesFollowFromTerminalAndPauses()
    {
        QFETCH(int, terminal);
        QFETCH(int, pause);
        QFETCH(int, billable);
        QFETCH(bool, over60);

        // Replaces the wait times the sample already has. The two inputs are kept exactly as
        // given, even 20000; only the derived minutes are held to the range.
        const TripReport trip = sampleTrip().withWaitTimes(terminal, pause);
        QCOMPARE(trip.terminalMinutes, terminal);
        QCOMPARE(trip.pauseExcludedMinutes, pause);
        QCOMPARE(trip.billableWaitMinutes, billable);
        QCOMPARE(trip.over60Min, over60);
        QCOMPARE(trip.tripId, sampleTrip().tripId);
    }

    void tripJsonRoundTrips()
    {
        const TripReport trip = sampleTrip();
        const QJsonObject json = trip.toJson();

        // The rig is not nested: its six numbers are keys of the trip itself. The list has to stay
        // in sorted order, as sortedKeys returns it.
        QCOMPARE(
            sortedKeys(json),
            QStringList({u"actions"_s, u"billableWaitMinutes"_s, u"chassisInternal"_s,
                         u"chassisPlate"_s, u"companyId"_s, u"containerNo"_s, u"driverId"_s,
                         u"durationMinutes"_s, u"endedAt"_s, u"over60Min"_s,
                         u"pauseExcludedMinutes"_s, u"sealNo"_s, u"startedAt"_s,
                         u"terminalMinutes"_s, u"tripId"_s, u"truckInternal"_s, u"truckPlate"_s}));
        // 3 h and 125 s are 10925 s, which is 182 whole minutes with 5 s dropped.
        QCOMPARE(json.value(u"durationMinutes").toInteger(), 182);
        QCOMPARE(json.value(u"billableWaitMinutes").toInteger(), 75);
        QCOMPARE(json.value(u"over60Min").toBool(), true);
        QCOMPARE(json.value(u"actions").toArray().size(), 3);
        QCOMPARE(TripReport::fromJson(json, tripNow), trip);

        // Through its stored text too, as the offline queue keeps it.
        const QJsonObject stored = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
        QCOMPARE(TripReport::fromJson(stored, tripNow), trip);
    }

    // Unlike an action's change values or a shift's card number, a trip's blank fields are written
    // too, so all 17 keys are present. A missing key would read as undefined, which does not equal
    // the empty text, empty array or false expected here.
    void tripJsonWritesEveryKeyOfAnEmptyTrip()
    {
        const QJsonObject json = TripReport{}.toJson();
        QCOMPARE(json.size(), 17);
        QCOMPARE(json.value(u"truckPlate"), QJsonValue(QString()));
        QCOMPARE(json.value(u"actions"), QJsonValue(QJsonArray()));
        QCOMPARE(json.value(u"over60Min"), QJsonValue(false));
    }

    // Damages most fields at once, each in its own way. A bad value may cost only its own field,
    // and the read must neither fail as a whole nor disturb the fields left intact.
    void tripFromJsonReadsDefensively()
    {
        QJsonObject json = sampleTrip().toJson();
        json.remove(u"startedAt"_s);
        json[u"endedAt"_s] = u"not a time"_s;
        json[u"tripId"_s] = 42;
        json[u"sealNo"_s] = QJsonValue::Null;
        json[u"truckPlate"_s] = true;
        // Entries that are not objects are skipped, so of these three only the swap action in the
        // middle remains.
        json[u"actions"_s] = QJsonArray{u"gateIn"_s, swapAction().toJson(), 7};
        // The fraction is cut off, not rounded, so this reads as 95.
        json[u"terminalMinutes"_s] = 95.9;
        json[u"pauseExcludedMinutes"_s] = u"oops"_s;
        // Far outside the range of int, where a plain cast would be undefined behaviour, so the
        // reader has to stop at the largest int.
        json[u"billableWaitMinutes"_s] = 1e300;
        // The text is not taken for a boolean, so the flag reads false.
        json[u"over60Min"_s] = u"true"_s;
        json[u"durationMinutes"_s] = -5;

        const TripReport trip = TripReport::fromJson(json, tripNow);

        QCOMPARE(trip.startedAt, tripNow);
        QCOMPARE(trip.endedAt, tripNow);
        QCOMPARE(trip.tripId, u"42"_s);
        QCOMPARE(trip.rig.seal.number, QString());
        QCOMPARE(trip.rig.truck.plate, QString());
        QCOMPARE(trip.actions, QList<TripActionRecord>{swapAction()});
        QCOMPARE(trip.terminalMinutes, 95);
        QCOMPARE(trip.pauseExcludedMinutes, 0);
        // The stored billable minutes are taken as they are: fromJson neither works them out from
        // the other two fields nor applies the 9999 limit of withWaitTimes.
        QCOMPARE(trip.billableWaitMinutes, std::numeric_limits<int>::max());
        QCOMPARE(trip.over60Min, false);
        QCOMPARE(trip.rig.chassis.plate, sampleTrip().rig.chassis.plate);
    }

    // Both times fall back to the same moment, which is why the duration comes out as exactly 0.
    void tripFromEmptyJsonTakesDefaults()
    {
        const TripReport trip = TripReport::fromJson({}, tripNow);
        QCOMPARE(trip.tripId, QString());
        QVERIFY(trip.actions.isEmpty());
        QCOMPARE(trip.terminalMinutes, 0);
        QCOMPARE(trip.over60Min, false);
        QCOMPARE(trip.durationMinutes(), 0);
    }

    void shiftJsonWritesCardOnlyWhenPresent_data()
    {
        QTest::addColumn<QString>("cardNumber");
        QTest::addColumn<bool>("hasKey");

        QTest::newRow("with card") << u"C-0042"_s << true;
        QTest::newRow("without card") << QString() << false;
    }

    void shiftJsonWritesCardOnlyWhenPresent()
    {
        QFETCH(QString, cardNumber);
        QFETCH(bool, hasKey);

        ShiftReport shift = sampleShift();
        shift.cardNumber = cardNumber;
        const QJsonObject json = shift.toJson();
        QCOMPARE(json.contains(u"cardNumber"), hasKey);
        // Seven keys are always written; the card number is the eighth and is left out when empty.
        QCOMPARE(json.size(), hasKey ? 8 : 7);
    }

    void shiftEventCountMatchesEvents_data()
    {
        QTest::addColumn<int>("events");

        QTest::newRow("empty shift") << 0;
        QTest::newRow("one crossing") << 1;
        QTest::newRow("five crossings") << 5;
    }

    // The count is written from the list itself. Reading everything back must also leave the list
    // of unreadable positions empty.
    void shiftEventCountMatchesEvents()
    {
        QFETCH(int, events);

        ShiftReport shift = sampleShift();
        shift.events.clear();
        // Entries and exits take turns, and the index serves as the minute, which keeps the
        // crossings distinct.
        for (int i = 0; i < events; ++i)
            shift.events.append(crossing(i % 2 ? GateEventType::exit : GateEventType::entry, i));
        const QJsonObject json = shift.toJson();
        QCOMPARE(json.value(u"eventCount").toInt(), events);
        QCOMPARE(json.value(u"events").toArray().size(), events);

        QList<qsizetype> unreadable;
        QCOMPARE(ShiftReport::fromJson(json, tripNow, &unreadable), shift);
        QVERIFY(unreadable.isEmpty());
    }

    // One crossing that cannot be read costs that crossing, not the report.
    void shiftFromJsonLeavesOutWhatItCannotRead()
    {
        QJsonObject json = sampleShift().toJson();
        QJsonArray events = json.value(u"events").toArray();
        // The array is now entry, stray text, exit, so the exit has moved from index 1 to index 2.
        events.insert(1, u"stray"_s);
        json[u"events"_s] = events;
        // A wrong stored count must not matter, as the events are taken from the array itself.
        json[u"eventCount"_s] = 99;
        QList<qsizetype> unreadable;
        QCOMPARE(ShiftReport::fromJson(json, tripNow, &unreadable), sampleShift());
        // Positions are counted from 1 over the stored array, so the stray text at index 1 is
        // reported as 2.
        QCOMPARE(unreadable, QList<qsizetype>{2});

        // A crossing whose distance is not a number is dropped whole, not kept with a default
        // distance. This is the exit at index 2, so position 3 joins the stray text at position 2
        // and only the entry is left.
        QJsonObject broken = events.at(2).toObject();
        broken[u"distanceMeters"_s] = u"far"_s;
        events[2] = broken;
        json[u"events"_s] = events;
        // Emptied so that the next check sees only what the second read reports.
        unreadable.clear();
        const ShiftReport read = ShiftReport::fromJson(json, tripNow, &unreadable);
        QCOMPARE(read.events, QList<GateCrossingEvent>{sampleShift().events.first()});
        QCOMPARE(read.driverId, sampleShift().driverId);
        QCOMPARE(unreadable, (QList<qsizetype>{2, 3}));
    }

    void shiftFromJsonFillsMissingFields()
    {
        // The list of unreadable positions may be left out of the call. The id comes as a number
        // and must turn into all twelve digits, not a short form such as 3.80501e+11. Events that
        // are not an array give an empty list.
        const ShiftReport read = ShiftReport::fromJson(
            {{u"driverId"_s, 380501234567.0}, {u"events"_s, u"none"_s}}, tripNow);

        QCOMPARE(read.driverId, u"380501234567"_s);
        QCOMPARE(read.companyId, QString());
        QCOMPARE(read.cardNumber, QString());
        QVERIFY(read.events.isEmpty());
        QCOMPARE(read.shiftStartedAt, tripNow);
        QCOMPARE(read.shiftEndedAt, tripNow);
    }

    // A sent result takes its count from the report's events, two in the sample. One that was not
    // sent is told its count and holds no report, so a caller has to check for the report before
    // using it.
    void shiftCloseResultCarriesTheReportOnlyWhenSent()
    {
        const ShiftCloseResult sent = ShiftCloseResult::sent(sampleShift(), u"Зміну закрито"_s);
        QVERIFY(sent.ok);
        QCOMPARE(sent.count, 2);
        QCOMPARE(sent.report, std::optional<ShiftReport>(sampleShift()));

        const ShiftCloseResult kept = ShiftCloseResult::notSent(2, u"Дані збережено локально"_s);
        QVERIFY(!kept.ok);
        QCOMPARE(kept.count, 2);
        QCOMPARE(kept.message, u"Дані збережено локально"_s);
        QVERIFY(!kept.report);
    }
};

// Nothing here needs a window, so a core application is enough. The moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTripRecords)
#include "tst_trip_records.moc"
