/*
 * Follows gate pins from raw rows to destination matching. GateLoader::fromTerminalRows reads maps
 * of loosely typed values, drops unusable rows, fills in ids, names and roles, merges close
 * neighbours and removes exits that look misplaced. The merge rules are also tested directly
 * through mergeNearbyDuplicates, with pins that skip the parsing. Later tests cover the coordinate
 * averager, the filter for mergeable names, and KeyedGate, whose precomputed answers must equal
 * those of GateLoader. Positions are laid out in metres around one origin. The loader member is
 * shared by the tests, so its profile names and hook are reset after each run.
 */
#include "core/places/gate_coordinate_averager.h"
#include "core/places/gate_loader.h"
#include "core/places/geo_point.h"
#include "core/places/keyed_gate.h"
#include "core/places/pin_territory.h"

#include <QGeoCoordinate>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Merge and misplacement distances in the tests below are measured from this point.
const QGeoCoordinate origin(51.95, 4.05);

// A point the given metres from the origin, northwards by default.
QGeoCoordinate away(double meters, double azimuth = 0)
{
    // The azimuth is in degrees clockwise from north: 90 is east and 180 is south. So away(20) and
    // away(20, 180) are each 20 m from the origin but 40 m from each other.
    return origin.atDistanceAndAzimuth(meters, azimuth);
}

QString coordinatesText(const QGeoCoordinate &point)
{
    // Seventeen significant digits carry a double through text and back unchanged. With fewer, the
    // merge test that goes through text could miss its tolerance of 1e-12 degrees.
    return QString::number(point.latitude(), 'g', 17) + u", "_s
        + QString::number(point.longitude(), 'g', 17);
}

// Builds a row as fromTerminalRows takes it, with the position as text. Use this to test parsing
// and the steps after it, and pin() to test merging alone.
QVariantMap pinRow(const QString &place, const QString &role, const QGeoCoordinate &point,
                   int popularity, const QString &gateId)
{
    return {{u"locationName"_s, place},
            {u"gateRole"_s, role},
            {u"coordinates"_s, coordinatesText(point)},
            {u"popularity"_s, popularity},
            {u"gateId"_s, gateId}};
}

// Builds a finished gate without going through the parser. The name is the same for every role, so
// tests that need pins kept apart must vary the role, the place or the distance.
GateDefinition pin(const QString &gateId, GateRole role, const QGeoCoordinate &point,
                   int popularity, const QString &locationId = u"euromax"_s)
{
    return {.gateId = gateId,
            .name = u"Euromax — В'їзд"_s,
            .lat = point.latitude(),
            .lng = point.longitude(),
            .locationId = locationId,
            .role = role,
            .popularity = popularity};
}

// Keeps the order of the list, so a comparison of ids also checks the order of the result.
QStringList gateIds(const QList<GateDefinition> &gates)
{
    QStringList ids;
    for (const GateDefinition &gate : gates)
        ids.append(gate.gateId);
    return ids;
}

} // namespace

class TestGatePins : public QObject
{
    Q_OBJECT

    GateLoader m_places;

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row. Without it, the hook and
    // the profile names set by one row would leak into later ones.
    void cleanup()
    {
        m_places.setLocationProfileNames({});
        m_places.setSamePlaceHook({});
    }

    void distanceIsTheLocationServices()
    {
        const QGeoCoordinate far(52.37, 4.89);
        // The two calculations must agree to a micrometre over roughly 74 km. The metre limits
        // below are probed with points placed by QGeoCoordinate, so a different earth radius in
        // greatCircleMeters would shift them.
        QVERIFY(qAbs(greatCircleMeters({origin.latitude(), origin.longitude()},
                                       {far.latitude(), far.longitude()})
                     - origin.distanceTo(far))
                < 1e-6);
    }

    void rowWithOnlyCoordinatesAndName()
    {
        const QList<GateDefinition> gates = GateLoader::fromTerminalRows(
            {{{u"coordinates"_s, u"51.95, 4.05"_s}, {u"locationName"_s, u" DP World "_s}}});
        // Two values are enough for a complete gate. The name is trimmed, its slug dp-world
        // becomes the place id, a missing role means entry, the gate id joins slug and role, and
        // popularity starts at 1.
        const GateDefinition expected{.gateId = u"dp-world_entry"_s,
                                      .name = u"DP World — В'їзд"_s,
                                      .lat = 51.95,
                                      .lng = 4.05,
                                      .locationId = u"dp-world"_s,
                                      .role = GateRole::entry,
                                      .popularity = 1};
        QCOMPARE(gates, QList<GateDefinition>{expected});
    }

    void coordinates_data()
    {
        QTest::addColumn<QString>("coordinates");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        // Zero for both numbers is treated as no position. A single zero, as in the next row, is a
        // real coordinate and must survive.
        QTest::newRow("both zero") << u"0, 0"_s << false << 0.0 << 0.0;
        QTest::newRow("latitude zero") << u"0, 4.05"_s << true << 0.0 << 4.05;
        QTest::newRow("no comma") << u"51.95"_s << false << 0.0 << 0.0;
        // Values after the second are ignored instead of making the row invalid.
        QTest::newRow("three numbers") << u"51.95, 4.05, 12"_s << true << 51.95 << 4.05;
        QTest::newRow("not a number") << u"51.95, east"_s << false << 0.0 << 0.0;
        QTest::newRow("not finite") << u"nan, 4.05"_s << false << 0.0 << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0 << 0.0;
    }
    void coordinates()
    {
        QFETCH(QString, coordinates);
        QFETCH(bool, kept);
        QFETCH(double, lat);
        QFETCH(double, lng);
        const QList<GateDefinition> gates = GateLoader::fromTerminalRows(
            {{{u"coordinates"_s, coordinates}, {u"locationName"_s, u"Euromax"_s}}});
        QCOMPARE(gates.size(), kept ? 1 : 0);
        // The table holds filler zeros for dropped rows, and first() may not be called on an empty
        // list.
        if (kept) {
            QCOMPARE(gates.first().lat, lat);
            QCOMPARE(gates.first().lng, lng);
        }
    }

    void unusableRowsDropped_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("kept");
        // Every row gets the same valid position, so a row can be dropped only because of its name
        // or id.
        const QString at = u"51.95, 4.05"_s;
        QTest::newRow("plate as name")
            << QVariantMap{{u"coordinates"_s, at}, {u"locationName"_s, u"AA1234BB"_s}} << false;
        QTest::newRow("generic base as name")
            << QVariantMap{{u"coordinates"_s, at}, {u"locationName"_s, u"База"_s}} << false;
        QTest::newRow("gate number as name")
            << QVariantMap{{u"coordinates"_s, at}, {u"locationName"_s, u"Gate 3"_s}} << false;
        // The name alone would be accepted, as the coordinate tests show. The place id is what
        // rules this row out.
        QTest::newRow("junk seed id") << QVariantMap{{u"coordinates"_s, at},
                                                     {u"locationName"_s, u"Euromax"_s},
                                                     {u"locationId"_s, u"base-fleet"_s}}
                                      << false;
        QTest::newRow("no name") << QVariantMap{{u"coordinates"_s, at},
                                                {u"locationName"_s, u"  "_s}}
                                 << false;
        // With no locationName in the row, terminalName supplies the place name.
        QTest::newRow("terminal name instead")
            << QVariantMap{{u"coordinates"_s, at}, {u"terminalName"_s, u"Euromax"_s}} << true;
    }
    void unusableRowsDropped()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, kept);
        QCOMPARE(GateLoader::fromTerminalRows({row}).size(), kept ? 1 : 0);
    }

    void roleWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<GateRole>("role");
        QTest::newRow("parking with a cyrillic first letter") << u"Пarking"_s << GateRole::parking;
        QTest::newRow("parking in capitals") << u"PARKING"_s << GateRole::parking;
        QTest::newRow("entry") << u"Entry"_s << GateRole::entry;
        // This spelling uses the modifier letter apostrophe, while the gate names in these tests
        // use the plain one. Both forms occur, so the word has to be recognised with this
        // character too.
        QTest::newRow("cyrillic entry") << u"вʼїзд"_s << GateRole::entry;
        // An empty role falls back to entry, in line with a row that has no role at all.
        QTest::newRow("empty") << QString() << GateRole::entry;
        QTest::newRow("out") << u" out "_s << GateRole::exit;
        QTest::newRow("queue, cyrillic") << u"Черга"_s << GateRole::queue;
        QTest::newRow("dock as block") << u"блок"_s << GateRole::dock;
        QTest::newRow("own kind") << u"Свій"_s << GateRole::custom;
        QTest::newRow("inspection") << u"інспекція"_s << GateRole::inspection;
        QTest::newRow("office") << u"office"_s << GateRole::office;
    }
    void roleWords()
    {
        QFETCH(QString, word);
        QFETCH(GateRole, role);
        QCOMPARE(GateLoader::parseRole(word), role);
    }

    void namesAndLabels_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("pointLabel");
        QTest::newRow("custom with label") << u"custom"_s << u"Ваги"_s << u"DP World — Ваги"_s
                                           << std::optional<QString>(u"Ваги"_s);
        // A label that is just a gate number is too vague for the name, so the name falls back to
        // the words for the custom role. The label itself is still kept in pointLabel.
        QTest::newRow("custom with a gate number")
            << u"custom"_s << u"gate 2"_s << u"DP World — Свій тип"_s
            << std::optional<QString>(u"gate 2"_s);
        // An empty label becomes an absent optional, not an optional holding an empty string.
        QTest::newRow("custom without label")
            << u"custom"_s << QString() << u"DP World — Свій тип"_s << std::optional<QString>();
        // A usable label takes the place of the role word in the name, also for roles other than
        // custom, and is trimmed in both places.
        QTest::newRow("entry with label")
            << u"entry"_s << u" North gate "_s << u"DP World — North gate"_s
            << std::optional<QString>(u"North gate"_s);
        QTest::newRow("exit") << u"exit"_s << QString() << u"DP World — Виїзд"_s
                              << std::optional<QString>();
        QTest::newRow("inspection") << u"inspection"_s << QString() << u"DP World — Інспекція"_s
                                    << std::optional<QString>();
    }
    void namesAndLabels()
    {
        QFETCH(QString, role);
        QFETCH(QString, label);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, pointLabel);
        const QList<GateDefinition> gates = GateLoader::fromTerminalRows({{
            {u"coordinates"_s, u"51.95, 4.05"_s},
            {u"locationName"_s, u"DP World"_s},
            {u"gateRole"_s, role},
            {u"point_label"_s, label},
        }});
        QCOMPARE(gates.size(), 1);
        QCOMPARE(gates.first().name, name);
        QCOMPARE(gates.first().pointLabel, pointLabel);
    }

    void countersAndIds()
    {
        // Going through QJsonObject gives the numbers the variant types that JSON data would have.
        // The row also mixes numbers with numeric text and camel case with underscore keys, all of
        // which must be read.
        const QVariantMap row = QJsonObject{
            {u"coordinates"_s, u"51.95, 4.05"_s},
            {u"locationName"_s, u"DP World"_s},
            {u"locationId"_s, u" dpw "_s},
            {u"gateId"_s, u" g-1 "_s},
            {u"popularity"_s, 7},
            {u"confirmCount"_s, u"x"_s},
            {u"confirm_count"_s, u"3"_s},
            {u"reject_count"_s, 2},
            {u"unique_drivers"_s, u"4"_s},
        }.toVariantMap();
        const GateDefinition gate = GateLoader::fromTerminalRows({row}).value(0);
        QCOMPARE(gate.gateId, u"g-1"_s);
        QCOMPARE(gate.locationId, u"dpw"_s);
        QCOMPARE(gate.popularity, 7);
        // The value x under confirmCount is not a number, so the reader goes on to confirm_count
        // and finds 3. An unreadable first spelling must not hide a good second one.
        QCOMPARE(gate.confirmCount, 3);
        QCOMPARE(gate.rejectCount, 2);
        QCOMPARE(gate.uniqueDrivers, 4);

        QVariantMap decimal = row;
        // The text 5.0 is not an integer, so popularity drops to its default of 1. It is neither
        // cut to 5 nor left at the 7 of the copied row.
        decimal.insert(u"popularity"_s, u"5.0"_s);
        QCOMPARE(GateLoader::fromTerminalRows({decimal}).value(0).popularity, 1);
    }

    void threeEntriesInALineMergeIntoTheSeed()
    {
        const QGeoCoordinate north = away(20);
        const QGeoCoordinate south = away(20, 180);
        // The outer two are 40 m apart, beyond the merge limit, but both are 20 m from the middle
        // pin. That pin becomes the seed because its popularity is highest, although it is not
        // first in the list.
        const QList<GateDefinition> gates = GateLoader::fromTerminalRows({
            pinRow(u"Euromax"_s, u"entry"_s, north, 5, u"e5"_s),
            pinRow(u"Euromax"_s, u"entry"_s, origin, 10, u"e10"_s),
            pinRow(u"Euromax"_s, u"entry"_s, south, 1, u"e1"_s),
        });
        QCOMPARE(gates.size(), 1);
        const GateDefinition merged = gates.first();
        QCOMPARE(merged.gateId, u"e10"_s);
        QCOMPARE(merged.popularity, 16);
        // The position is the mean weighted by popularity. In metres north of the origin that is
        // (10 * 0 + 5 * 20 - 1 * 20) / 16 = 5.
        const double lat = (10 * origin.latitude() + 5 * north.latitude() + south.latitude()) / 16;
        const double lng
            = (10 * origin.longitude() + 5 * north.longitude() + south.longitude()) / 16;
        QVERIFY(qAbs(merged.lat - lat) < 1e-12);
        QVERIFY(qAbs(merged.lng - lng) < 1e-12);
    }

    // Popularity acts as a weight within limits: 0 counts as 1, so a new pin still has a say, and
    // 2000 counts as 999.
    void mergeWeightsAreClamped()
    {
        const GateDefinition quiet = pin(u"quiet"_s, GateRole::entry, origin, 0);
        GateDefinition busy = pin(u"busy"_s, GateRole::entry, away(30, 90), 2000);
        busy.confirmCount = 4;
        busy.rejectCount = 1;
        busy.uniqueDrivers = 3;
        GateDefinition quietCounted = quiet;
        quietCounted.confirmCount = 2;
        quietCounted.uniqueDrivers = 5;
        const QList<GateDefinition> merged
            = GateLoader::mergeNearbyDuplicates({quietCounted, busy});
        QCOMPARE(merged.size(), 1);
        QCOMPARE(merged.first().gateId, u"busy"_s);
        // The clamp applies to the weights alone. The stored popularity is the plain sum, 0 +
        // 2000.
        QCOMPARE(merged.first().popularity, 2000);
        QCOMPARE(merged.first().confirmCount, 6);
        QCOMPARE(merged.first().rejectCount, 1);
        // Confirmations and rejections are added up, but for unique drivers the larger count is
        // taken: 5, not 5 + 3.
        QCOMPARE(merged.first().uniqueDrivers, 5);
        // The weights add up to 1 + 999 = 1000, so the merged pin lands 29.97 m along the 30 m
        // towards the busy one.
        QVERIFY(qAbs(merged.first().lng - (quiet.lng + 999 * busy.lng) / 1000) < 1e-12);
    }

    void mergeDistance_data()
    {
        QTest::addColumn<double>("meters");
        QTest::addColumn<int>("pins");
        // This row and the next bracket the merge limit of 35 m from both sides. They stay 10 cm
        // away from it so that rounding in the distance cannot flip the result.
        QTest::newRow("34.9 m") << 34.9 << 1;
        QTest::newRow("35.1 m") << 35.1 << 2;
    }
    void mergeDistance()
    {
        QFETCH(double, meters);
        QFETCH(int, pins);
        const QList<GateDefinition> merged
            = GateLoader::mergeNearbyDuplicates({pin(u"a"_s, GateRole::entry, origin, 3),
                                                 pin(u"b"_s, GateRole::entry, away(meters), 2)});
        QCOMPARE(merged.size(), pins);
    }

    void onlyTheSeedDistanceCounts()
    {
        // c is 30 m from b but 60 m from the seed a: it opens a cluster of its own.
        const QList<GateDefinition> merged = GateLoader::mergeNearbyDuplicates({
            pin(u"c"_s, GateRole::entry, away(60, 90), 1),
            pin(u"a"_s, GateRole::entry, origin, 10),
            pin(u"b"_s, GateRole::entry, away(30, 90), 5),
        });
        // Pin a comes first although c leads the input, because seeds are taken by falling
        // popularity.
        QCOMPARE(gateIds(merged), (QStringList{u"a"_s, u"c"_s}));
    }

    // For exits the busiest pin is kept exactly as it was. Position, popularity 7 and
    // confirmations stay untouched, and the quieter pin 10 m away disappears without adding its 3.
    void exitsMergeWithoutMoving()
    {
        GateDefinition busy = pin(u"busy"_s, GateRole::exit, away(10), 7);
        busy.confirmCount = 2;
        const GateDefinition quiet = pin(u"quiet"_s, GateRole::exit, origin, 3);
        QCOMPARE(GateLoader::mergeNearbyDuplicates({quiet, busy}), QList<GateDefinition>{busy});
    }

    void rolesAndPlacesNeverMerge()
    {
        // All popularities are equal, so input order decides the seed. The last pin, 3 m away with
        // the same role and place, is absorbed by the first. The two pins at 5 m stay, one because
        // of its role and the other because of its place.
        const QList<GateDefinition> merged = GateLoader::mergeNearbyDuplicates({
            pin(u"entry"_s, GateRole::entry, origin, 1),
            pin(u"parking"_s, GateRole::parking, away(5), 1),
            pin(u"other place"_s, GateRole::entry, away(5), 1, u"ect"_s),
            pin(u"entry 2"_s, GateRole::entry, away(3), 1),
        });
        QCOMPARE(gateIds(merged), (QStringList{u"entry"_s, u"parking"_s, u"other place"_s}));
    }

    void misplacedExits_data()
    {
        QTest::addColumn<double>("meters");
        QTest::addColumn<int>("exitPopularity");
        QTest::addColumn<bool>("kept");
        // The entry pin has popularity 5. An exit this close has to be strictly more popular to
        // stay, so equality is not enough.
        QTest::newRow("150 m, equally popular") << 150.0 << 5 << false;
        QTest::newRow("150 m, less popular") << 150.0 << 2 << false;
        QTest::newRow("150 m, more popular") << 150.0 << 6 << true;
        // At this distance the exit is kept even with the lowest popularity in the table.
        QTest::newRow("200 m") << 200.0 << 1 << true;
    }
    void misplacedExits()
    {
        QFETCH(double, meters);
        QFETCH(int, exitPopularity);
        QFETCH(bool, kept);
        // The ECT Delta exit is 20 m from the Euromax entry and less popular. It would be dropped
        // if entries of other places were taken into account.
        const QList<GateDefinition> gates = GateLoader::fromTerminalRows({
            pinRow(u"Euromax"_s, u"exit"_s, away(meters), exitPopularity, u"out"_s),
            pinRow(u"Euromax"_s, u"entry"_s, origin, 5, u"in"_s),
            pinRow(u"ECT Delta"_s, u"exit"_s, away(20, 90), 1, u"ect out"_s),
        });
        QCOMPARE(gateIds(gates).contains(u"out"_s), kept);
        // An exit whose place has no entry pin always stays.
        QVERIFY(gateIds(gates).contains(u"ect out"_s));
    }

    void averagePosition()
    {
        // Without existing pins the new position comes back unchanged, so an exact comparison is
        // possible here.
        const GeoPoint alone = GateCoordinateAverager::average({}, 51.9, 4.1);
        QCOMPARE(alone, (GeoPoint{51.9, 4.1}));
        const GateDefinition existing{.gateId = u"g"_s, .lat = 52.0, .lng = 4.3};
        const GeoPoint midpoint = GateCoordinateAverager::average({existing}, 51.9, 4.1);
        QVERIFY(qAbs(midpoint.lat - 51.95) < 1e-12);
        QVERIFY(qAbs(midpoint.lng - 4.2) < 1e-12);
        // Each existing pin and the new point weigh the same: (52.0 + 52.0 + 51.7) / 3 = 51.9 and
        // (4.3 + 4.3 + 4.0) / 3 = 4.2.
        const GeoPoint mean = GateCoordinateAverager::average({existing, existing}, 51.7, 4.0);
        QVERIFY(qAbs(mean.lat - 51.9) < 1e-12);
        QVERIFY(qAbs(mean.lng - 4.2) < 1e-12);
    }

    void mergeCandidateNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("candidate");
        QTest::newRow("too short") << u"ab"_s << false;
        // A name made up of role words says nothing about the place, so it must not be offered for
        // merging, whether the words are separate, run together or Cyrillic.
        QTest::newRow("role words") << u"gate in"_s << false;
        QTest::newRow("cyrillic role word") << u" Паркінг "_s << false;
        QTest::newRow("bare role word") << u"gateout"_s << false;
        QTest::newRow("place") << u"Euromax"_s << true;
    }
    void mergeCandidateNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, candidate);
        QCOMPARE(PinTerritory::isLocationMergeCandidateName(name), candidate);
    }

    // The precomputed comparisons must answer exactly as the rules they stand for.
    void keyedGateAgreesWithTheRules_data()
    {
        QTest::addColumn<bool>("withHook");
        QTest::newRow("without hook") << false;
        QTest::newRow("with alias hook") << true;
    }
    // Compares each gate with each place twice, once through KeyedGate and once through the
    // GateLoader rule. The expected value is computed, not written down, so a change to the rule
    // must be matched in KeyedGate or this test fails.
    void keyedGateAgreesWithTheRules()
    {
        QFETCH(bool, withHook);
        if (withHook) {
            m_places.setSamePlaceHook([](QStringView a, QStringView b) {
                const auto isAlias = [](QStringView text) {
                    return text.compare(u"Waalhaven Gate", Qt::CaseInsensitive) == 0
                        || text == u"rwg";
                };
                // The hook links two different spellings and stays silent on identical ones, so
                // plain equality has to be found without it.
                return isAlias(a) && isAlias(b) && a != b;
            });
        }
        // The profile gives the rwg place a second name. Its pin is labelled just 7, and the plaza
        // query below carries this profile name with an unrelated key.
        m_places.setLocationProfileNames({{u"rwg"_s, u"Maasvlakte Plaza"_s}});
        // The gates cover the awkward shapes: a missing place id, a name without a role part, a
        // label that is a bare number, and a key ending in a digit.
        const QList<GateDefinition> gates{
            {.gateId = u"dp-world_entry"_s,
             .name = u"DP World — В'їзд"_s,
             .locationId = u"dp-world"_s},
            {.gateId = u"rwg_exit"_s, .name = u"7 — Виїзд"_s, .locationId = u"rwg"_s},
            {.gateId = u"apm_entry"_s, .name = u"Maasvlakte APM Terminals — В'їзд"_s},
            {.gateId = u"ect1_dock"_s, .name = u"ECT1 — Док"_s, .locationId = u"ect1"_s},
            {.gateId = u"bare"_s, .name = u"Euromax"_s},
            // The label of the rwg pin under another place: its own display name.
            {.gateId = u"seven_entry"_s, .name = u"7 — В'їзд"_s, .locationId = u"dp-world"_s},
        };
        // The queries vary key and display name separately, down to both being empty. The key
        // ect12 starts with the pin key ect1, which puts a numbered neighbour through both paths.
        const QList<std::pair<QString, QString>> places{
            {u"dpworld"_s, QString()},           {u"dp-world"_s, u" DP World "_s},
            {u"x"_s, u"APM Terminals"_s},        {u"rwg"_s, QString()},
            {u"plaza"_s, u"Maasvlakte Plaza"_s}, {u"ect12"_s, u"ECT12"_s},
            {u"euro"_s, u"Euromax"_s},           {QString(), QString()},
            {u"other"_s, u"Somewhere"_s},        {u"wg"_s, u"Waalhaven Gate"_s},
        };
        // Counts the loose matches so that the check after the loops can show the table is
        // meaningful. With 6 gates and 10 places there are 60 comparisons, and the count must lie
        // strictly between 6 and 60. If every answer were the same, agreement would prove little.
        int loose = 0;
        for (const KeyedGate &keyed : KeyedGate::of(gates, m_places)) {
            // The rule gets the key that KeyedGate worked out, so the test compares the matching
            // itself and not two ways of finding the key.
            const GateLoader::GatePlace place{keyed.locationKey(), keyed.gate().name,
                                              m_places.displayLocationNameFromGate(keyed.gate())};
            for (const auto &[key, display] : places) {
                const PlaceQuery query = PlaceQuery::of(key, display);
                const bool expected = m_places.gateMatchesDestination(place, key, display);
                QCOMPARE(keyed.matchesDestination(query, m_places), expected);
                // The strict comparison takes no loader, so neither the profile names nor the hook
                // can affect it.
                QCOMPARE(keyed.matchesStrictly(query),
                         GateLoader::locationKeysMatchStrict(keyed.locationKey(), key,
                                                             keyed.label(), display));
                loose += expected ? 1 : 0;
            }
        }
        // The table holds matches and misses of both kinds, and one match only the hook makes.
        QVERIFY(loose > gates.size() && loose < gates.size() * places.size());
        // The rwg pin and this query share no spelling that matches, so the result must follow the
        // hook: false in the first row and true in the second.
        QCOMPARE(KeyedGate(gates[1], m_places)
                     .matchesDestination(PlaceQuery::of(u"wg", u"Waalhaven Gate"), m_places),
                 withHook);
    }
};

QTEST_GUILESS_MAIN(TestGatePins)
#include "tst_gate_pins.moc"
