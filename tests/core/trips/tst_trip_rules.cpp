/*
 * Feeds fixed values to functions that get all their input as arguments: the search for a parked
 * chassis, the parsing of coordinate texts, the distance and its wording, and the yard name for a
 * log entry. Each slot ending in _data fills a table, and Qt Test runs the slot of the same name
 * once per row, fetching the cells by column name. The tests share one GateLoader, which none of
 * them fills.
 */
#include "core/places/gate_loader.h"
#include "core/trips/cargo_yard_for_log.h"
#include "core/trips/chassis_parked_guard.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sets just the fields that the chassis search is tested on; the others keep their defaults.
LiveDriverStatus statusRow(const QString &driverId, const QString &plate, const QString &internal,
                           const QString &coordinates)
{
    LiveDriverStatus row;
    row.driverId = driverId;
    row.rig.chassis.plate = plate;
    row.rig.chassis.internal = internal;
    row.coordinates = coordinates;
    return row;
}

} // namespace

// Makes the struct known to Qt's meta-type system, through which a test table keeps its cells.
Q_DECLARE_METATYPE(CargoYardContext)

// The pure rules of the driver's rig operations: where a parked chassis stands, and the place a
// container pickup or drop is logged at.
class TestTripRules : public QObject
{
    Q_OBJECT

    GateLoader m_places;

private Q_SLOTS:
    // Every row is searched for board number C7 and plate ab-12, with " 50.0, 3.0 " as the
    // fallback. The expected texts carry no outer blanks, so both a found position and the
    // fallback must come back trimmed.
    void parkedCoordinates_data()
    {
        QTest::addColumn<QList<LiveDriverStatus>>("rows");
        QTest::addColumn<QString>("coordinates");
        // Plate and board number are empty here, so only the id can match: pc: followed by the
        // plate, whatever its case.
        QTest::newRow("by parked id")
            << QList{statusRow(u"pc:AB-12"_s, {}, {}, u" 51.9, 4.1 "_s)} << u"51.9, 4.1"_s;
        // The id pc:X names another chassis, so the match rests on the plate, compared without
        // outer blanks and case.
        QTest::newRow("by plate in another case")
            << QList{statusRow(u"pc:X"_s, u" ab-12 "_s, {}, u"51.9, 4.1"_s)} << u"51.9, 4.1"_s;
        QTest::newRow("by board number")
            << QList{statusRow(u"pc:Y"_s, {}, u"c7"_s, u"51.9, 4.1"_s)} << u"51.9, 4.1"_s;
        // Both rows match. The first has only blanks for a position, so the search must go on
        // instead of falling back.
        QTest::newRow("a blank position is skipped, a later row wins")
            << QList{statusRow(u"pc:AB-12"_s, u"AB-12"_s, {}, u"  "_s),
                     statusRow(u"pc:Z"_s, u"AB-12"_s, {}, u"52.0, 4.2"_s)}
            << u"52.0, 4.2"_s;
        // Plate and board number both match, but the id lacks the pc: prefix, so the row does not
        // describe a parked chassis.
        QTest::newRow("a driver's row with the chassis is never used")
            << QList{statusRow(u"31612345678"_s, u"AB-12"_s, u"C7"_s, u"52.0, 4.2"_s)}
            << u"50.0, 3.0"_s;
        QTest::newRow("no row: the fallback") << QList<LiveDriverStatus>{} << u"50.0, 3.0"_s;
    }
    void parkedCoordinates()
    {
        QFETCH(QList<LiveDriverStatus>, rows);
        QFETCH(QString, coordinates);
        QCOMPARE(ChassisParkedGuard::resolveParkedCoordinates(u"C7"_s, u"ab-12"_s, rows,
                                                              u" 50.0, 3.0 "_s),
                 coordinates);
    }

    void coordinateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<GeoPoint>>("point");
        // A cell must have exactly the type of its column, so the point is wrapped in an optional.
        const std::optional<GeoPoint> rotterdam = GeoPoint{51.95, 4.05};
        QTest::newRow("comma and blank") << u"51.95, 4.05"_s << rotterdam;
        QTest::newRow("semicolon alone") << u"51.95;4.05"_s << rotterdam;
        QTest::newRow("blank alone") << u" 51.95 4.05 "_s << rotterdam;
        QTest::newRow("three numbers: the first two") << u"51.95, 4.05, 12"_s << rotterdam;
        // Both limits are inclusive: 90 and 180 pass, while 91 and -181 below give no point.
        QTest::newRow("the bounds themselves") << u"90, 180"_s << std::optional(GeoPoint{90, 180});
        QTest::newRow("latitude beyond 90") << u"91, 4"_s << std::optional<GeoPoint>();
        QTest::newRow("longitude beyond 180") << u"51, -181"_s << std::optional<GeoPoint>();
        QTest::newRow("a single number") << u"51.95"_s << std::optional<GeoPoint>();
        QTest::newRow("not a number") << u"north, 4.05"_s << std::optional<GeoPoint>();
        QTest::newRow("empty") << QString() << std::optional<GeoPoint>();
    }
    void coordinateTexts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<GeoPoint>, point);
        QCOMPARE(ChassisParkedGuard::parseCoordinates(text), point);
    }

    void distanceToTheParkedChassis()
    {
        const std::optional<double> meters
            = ChassisParkedGuard::distanceMeters(u"51.95; 4.05"_s, 51.96, 4.05);
        QVERIFY(meters);
        // The longitudes are equal, so only 0.01 degree of latitude counts: at about 111.2 km per
        // degree that is 1112 m. The margin of 2 m leaves room for the earth radius used.
        QVERIFY(qAbs(*meters - 1112) < 2);
        QCOMPARE(ChassisParkedGuard::distanceMeters(u"here"_s, 51.96, 4.05), std::nullopt);
    }

    void distanceTexts_data()
    {
        QTest::addColumn<double>("meters");
        QTest::addColumn<QString>("text");
        QTest::newRow("metres rounded") << 12.4 << u"12 м"_s;
        // The unit is chosen before rounding: 999.5 is below 1000 and stays in metres, although it
        // is then written as 1000.
        QTest::newRow("half a metre up") << 999.5 << u"1000 м"_s;
        QTest::newRow("a kilometre from 1000 m") << 1000.0 << u"1.0 км"_s;
        QTest::newRow("one decimal") << 1234.0 << u"1.2 км"_s;
        // 1049 m is 1.049 km, which one decimal turns into 1.0.
        QTest::newRow("rounded down below 1.05 km") << 1049.0 << u"1.0 км"_s;
    }
    void distanceTexts()
    {
        QFETCH(double, meters);
        QFETCH(QString, text);
        QCOMPARE(ChassisParkedGuard::formatDistanceUk(meters), text);
    }

    // The values of a context are, in order: whether an inside anchor exists, its place, the
    // direction of the last gate, the label of that gate and the status label. The rows go down
    // the order of preference.
    void cargoYard_data()
    {
        QTest::addColumn<CargoYardContext>("context");
        QTest::addColumn<QString>("yard");
        // An entry puts the gate's place before the other two, and the direction suffix after the
        // dash is cut from its label.
        QTest::newRow("the place just entered")
            << CargoYardContext{true, u"Waalhaven"_s, GateDirection::in, u"ECT Delta — В'їзд"_s,
                                u"Maasvlakte"_s}
            << u"ECT Delta"_s;
        QTest::newRow("after an exit the engine's inside place wins over the label")
            << CargoYardContext{true, u"Waalhaven"_s, GateDirection::out, u"ECT Delta"_s,
                                u"Maasvlakte"_s}
            << u"Waalhaven"_s;
        // Waalhaven is still filled in but must be ignored, because the flag says there is no
        // anchor.
        QTest::newRow("without an inside anchor: the status label")
            << CargoYardContext{false, u"Waalhaven"_s, GateDirection::out, u"ECT Delta"_s,
                                u" Maasvlakte "_s}
            << u"Maasvlakte"_s;
        QTest::newRow("else the last gate place")
            << CargoYardContext{false, {}, GateDirection::out, u"ECT Delta — Виїзд"_s, {}}
            << u"ECT Delta"_s;
        // An empty result, not a placeholder text, stands for an unknown yard.
        QTest::newRow("nothing known") << CargoYardContext{} << QString();
    }
    void cargoYard()
    {
        QFETCH(CargoYardContext, context);
        QFETCH(QString, yard);
        QCOMPARE(cargoYardForLog(m_places, context), yard);
    }
};

QTEST_GUILESS_MAIN(TestTripRules)
#include "tst_trip_rules.moc"
