/*
 * Checks how a driver's shift and gate state are written as bar-separated text in a preference
 * store and read back. Each record has its own key, made from a prefix and the driver id. The
 * round-trip tests save a state, compare the raw text where the layout matters, and load it again.
 * The tests of stored text put a string under the key directly, bypassing the save, to show what
 * loading makes of short, older or damaged records. Fields are found by position, so adding,
 * dropping or reordering one changes the meaning of records already on a device.
 */
#include "core/driver/driver_state_storage.h"
#include "memory_preference_store.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString driverId = u"+31611500001"_s;

// The texts carry no offset, so Qt reads them as local time, and the records hold the same form.
// The expected strings therefore do not depend on the time zone of the machine running the tests.
QDateTime localTime(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

} // namespace

// The two "|"-joined records that carry a driver's open shift over a restart.
class TestDriverStateStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The id goes in with its plus sign, neither trimmed nor escaped. A changed prefix or id form
    // would leave an open shift behind under its old key.
    void keysAreTheDriverIdUnchanged()
    {
        QCOMPARE(DriverStateStorage::driverKey(driverId), u"driver_state_v1_+31611500001"_s);
        QCOMPARE(DriverStateStorage::gateKey(driverId), u"gate_state_v1_+31611500001"_s);
    }

    void aDriverStateReadsBackAsSaved()
    {
        MemoryPreferenceStore store;
        const DriverLocalState state{.shiftActive = true,
                                     .rig = {.truck = {u"AB123C"_s, u"T7"_s},
                                             .chassis = {u"CH-88"_s, u"C2"_s},
                                             .container = {u"MSCU1234567"_s},
                                             .seal = {u"S998"_s}},
                                     .lastGateAction = u"IN"_s,
                                     .lastGateLocation = u"Delta Terminal"_s,
                                     .terminalStartedAt = localTime(u"2026-03-04T08:15:30.250"_s),
                                     .shiftStartedAt = localTime(u"2026-03-04T06:00:00.000"_s)};

        QVERIFY(DriverStateStorage::save(store, driverId, state));

        // Eleven fields: the shift flag, two each for truck and chassis, one each for container
        // and seal, the last gate action and its place, then the terminal and shift start times.
        // Times keep their milliseconds, even when these are zero.
        QCOMPARE(store.string(DriverStateStorage::driverKey(driverId)),
                 u"1|AB123C|T7|CH-88|C2|MSCU1234567|S998|IN|Delta Terminal|"
                 "2026-03-04T08:15:30.250|2026-03-04T06:00:00.000"_s);
        QCOMPARE(DriverStateStorage::load(store, driverId), state);
    }

    void aGateStateReadsBackAsSaved_data()
    {
        QTest::addColumn<GatePersistedState>("state");
        QTest::addColumn<QString>("stored");
        QTest::newRow("inside, every field")
            << GatePersistedState{.gateAction = u"IN"_s,
                                  .location = u"Delta Terminal"_s,
                                  .clockStartedAt = localTime(u"2026-03-04T08:15:30.250"_s),
                                  .lat = 51.9512345,
                                  .lng = 4.05,
                                  .insideName = u"Delta Yard"_s,
                                  .destination = u"Euromax"_s,
                                  .fromManualTap = true,
                                  .preservedClockStartedAt
                                  = localTime(u"2026-03-04T07:00:00.000"_s),
                                  .lastAutoOutGateId = u"anchor_out_delta"_s,
                                  .onRoadStartedAt = localTime(u"2026-03-04T06:30:00.000"_s),
                                  .onRoadFromLocation = u"Depot"_s,
                                  .visitedPlannedStopId = u"stop-7"_s}
            << u"IN|Delta Terminal|2026-03-04T08:15:30.250|51.9512345|4.05|Delta Yard|Euromax|1|"
               "2026-03-04T07:00:00.000|anchor_out_delta|2026-03-04T06:30:00.000|Depot|stop-7"_s;
        // All thirteen fields are written even when empty, so later ones keep their positions. The
        // missing coordinates stay empty instead of becoming 0, which would read back as a real
        // position, while the flag is written as 0.
        QTest::newRow("no inside position: empty number fields")
            << GatePersistedState{.gateAction = u"OUT"_s, .location = u"Depot"_s}
            << u"OUT|Depot||||||0|||||"_s;
    }
    void aGateStateReadsBackAsSaved()
    {
        QFETCH(GatePersistedState, state);
        QFETCH(QString, stored);
        MemoryPreferenceStore store;

        QVERIFY(DriverStateStorage::saveGateState(store, driverId, state));

        // The raw text is compared as well as the loaded state: a save and a load that changed the
        // layout together would still agree with each other, yet no longer read older records.
        QCOMPARE(store.string(DriverStateStorage::gateKey(driverId)), stored);
        QCOMPARE(DriverStateStorage::loadGateState(store, driverId), state);
    }

    void storedDriverStates_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<DriverLocalState>>("loaded");
        // Trailing empty parts count: seven bars make eight parts. Fields beyond the end of the
        // text keep their defaults.
        QTest::newRow("eight parts: the shift and the truck, nothing of the gate")
            << u"1|AB123C|T7|||||"_s
            << std::optional(
                   DriverLocalState{.shiftActive = true, .rig = {.truck = {u"AB123C"_s, u"T7"_s}}});
        // Seven parts are the least that load. The container is the sixth, so the four bars after
        // the plate stand for an empty truck number and an empty chassis pair.
        QTest::newRow("the first seven fields of an older record")
            << u"0|AB123C||||MSCU1|"_s
            << std::optional(DriverLocalState{
                   .rig = {.truck = {.plate = u"AB123C"_s}, .container = {u"MSCU1"_s}}});
        // The broken bar is ordinary text here: it neither splits the field nor turns into a plain
        // bar on loading.
        QTest::newRow("written with a broken bar for a typed one")
            << u"1|||||||IN|Yard ¦ North||2026-03-04T06:00:00.000"_s
            << std::optional(
                   DriverLocalState{.shiftActive = true,
                                    .lastGateAction = u"IN"_s,
                                    .lastGateLocation = u"Yard ¦ North"_s,
                                    .shiftStartedAt = localTime(u"2026-03-04T06:00:00.000"_s)});
        // The C++ literal holds a single backslash. Followed by an ordinary letter it is kept as
        // text, so such a place name survives loading.
        QTest::newRow("a backslash of an older record stays")
            << u"0|||||||OUT|Depot\\North"_s
            << std::optional(DriverLocalState{.lastGateAction = u"OUT"_s,
                                              .lastGateLocation = u"Depot\\North"_s});
        // Five bars give six parts, one short of the minimum, so the whole record is refused
        // although its flag and truck could be read.
        QTest::newRow("six parts do not load")
            << u"1|AB123C|T7|||"_s << std::optional<DriverLocalState>();
        QTest::newRow("empty text") << QString() << std::optional<DriverLocalState>();
        // A bad field falls back to its default without costing the rest of the record: "true" is
        // not 1, so the shift is off, and month 13 gives no time, yet the gate action and place
        // still load.
        QTest::newRow("a flag other than 1 is off, unreadable times are none")
            << u"true|||||||IN|Depot|yesterday|2026-13-45T99:00:00"_s
            << std::optional(
                   DriverLocalState{.lastGateAction = u"IN"_s, .lastGateLocation = u"Depot"_s});
    }
    void storedDriverStates()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<DriverLocalState>, loaded);
        MemoryPreferenceStore store;
        // Written straight under the key, so the text reaches the loader exactly as the row gives
        // it.
        store.setString(DriverStateStorage::driverKey(driverId), stored);

        QCOMPARE(DriverStateStorage::load(store, driverId), loaded);
    }

    void storedGateStates_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<GatePersistedState>>("loaded");
        QTest::newRow("two parts: the action and the place, the rest empty")
            << u"IN|Delta Terminal"_s
            << std::optional(
                   GatePersistedState{.gateAction = u"IN"_s, .location = u"Delta Terminal"_s});
        // All thirteen positions with two left empty: the ninth, the preserved clock start, and
        // the eleventh, the start of the road time. Both load as unset, and the fields after them
        // stay in place.
        QTest::newRow("every field of an older record, plain bars")
            << u"IN|Delta Terminal|2026-03-04T08:15:30.250|51.95|4.05|Delta Yard|Euromax|1||"
               "anchor_out_delta||Depot|stop-7"_s
            << std::optional(
                   GatePersistedState{.gateAction = u"IN"_s,
                                      .location = u"Delta Terminal"_s,
                                      .clockStartedAt = localTime(u"2026-03-04T08:15:30.250"_s),
                                      .lat = 51.95,
                                      .lng = 4.05,
                                      .insideName = u"Delta Yard"_s,
                                      .destination = u"Euromax"_s,
                                      .fromManualTap = true,
                                      .lastAutoOutGateId = u"anchor_out_delta"_s,
                                      .onRoadFromLocation = u"Depot"_s,
                                      .visitedPlannedStopId = u"stop-7"_s});
        // Ends after the flag, the eighth field; the four empty parts between the place and the
        // destination are the clock, both coordinates and the inside name.
        QTest::newRow("written with broken bars for typed ones")
            << u"IN|Yard ¦ North|||||Quay ¦ 3|0"_s
            << std::optional(GatePersistedState{.gateAction = u"IN"_s,
                                                .location = u"Yard ¦ North"_s,
                                                .destination = u"Quay ¦ 3"_s});
        // Unlike the driver record, which needs seven parts, a gate record loads from its action
        // alone.
        QTest::newRow("one part") << u"OUT"_s
                                  << std::optional(GatePersistedState{.gateAction = u"OUT"_s});
        // The coordinates are read independently: blanks around 51.5 are ignored, and "east"
        // leaves only the longitude unset.
        QTest::newRow("numbers with blanks read, unreadable ones are none")
            << u"IN|Depot|| 51.5 |east"_s
            << std::optional(
                   GatePersistedState{.gateAction = u"IN"_s, .location = u"Depot"_s, .lat = 51.5});
        // Splitting an empty string still yields one empty part, so this case has to be told apart
        // from the single action above, which does load.
        QTest::newRow("empty text") << QString() << std::optional<GatePersistedState>();
    }
    void storedGateStates()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<GatePersistedState>, loaded);
        MemoryPreferenceStore store;
        store.setString(DriverStateStorage::gateKey(driverId), stored);

        QCOMPARE(DriverStateStorage::loadGateState(store, driverId), loaded);
    }

    void nothingStoredIsNone()
    {
        // The store is const, so this compiles only as long as both loads can work on a store they
        // may not modify.
        const MemoryPreferenceStore store;
        QCOMPARE(DriverStateStorage::load(store, driverId), std::nullopt);
        QCOMPARE(DriverStateStorage::loadGateState(store, driverId), std::nullopt);
    }

    // Whatever a driver types or a geocoder returns comes back exactly, and moves no field.
    void typedTextsReadBackExactly_data()
    {
        QTest::addColumn<QString>("text");
        // Left as it is, this bar would split the place in two and push each later field one
        // position on.
        QTest::newRow("a bar inside") << u"Yard | North"_s;
        QTest::newRow("a bar at either end") << u"|Yard|"_s;
        QTest::newRow("a broken bar stays itself") << u"Yard ¦ North"_s;
        // The text holds one backslash followed by a bar. A scheme that marked bars with a
        // backslash but left typed backslashes alone could not tell this apart from its own mark.
        QTest::newRow("a backslash before a bar") << u"Gate \\| 2"_s;
        // Here the typed backslash ends up right before the separator, or at the end of the
        // record, and must not swallow the bar that closes the field.
        QTest::newRow("a backslash at the end") << u"Depot\\"_s;
    }
    void typedTextsReadBackExactly()
    {
        QFETCH(QString, text);
        MemoryPreferenceStore store;
        // The text sits in the plate, the seal and the gate's place, with fixed values after them;
        // if it added or lost a separator, the action or the shift's start would land in the wrong
        // field.
        const DriverLocalState driver{.shiftActive = true,
                                      .rig = {.truck = {.plate = text}, .seal = {text}},
                                      .lastGateAction = u"IN"_s,
                                      .lastGateLocation = text,
                                      .shiftStartedAt = localTime(u"2026-03-04T06:00:00.000"_s)};
        // The same idea for the gate: the latitude and the tap flag lie between the typed texts
        // and would reveal a shift, and the stop id puts the text in the very last field.
        const GatePersistedState gate{.gateAction = u"IN"_s,
                                      .location = text,
                                      .lat = 51.95,
                                      .insideName = text,
                                      .destination = text,
                                      .fromManualTap = true,
                                      .onRoadFromLocation = text,
                                      .visitedPlannedStopId = text};

        QVERIFY(DriverStateStorage::save(store, driverId, driver));
        // Both records are saved before either is loaded, so one overwriting the other under the
        // shared driver id would show up below.
        QVERIFY(DriverStateStorage::saveGateState(store, driverId, gate));

        QCOMPARE(DriverStateStorage::load(store, driverId), driver);
        QCOMPARE(DriverStateStorage::loadGateState(store, driverId), gate);
    }
};

QTEST_GUILESS_MAIN(TestDriverStateStorage)
#include "tst_driver_state_storage.moc"
