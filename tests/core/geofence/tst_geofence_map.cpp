/*
 * Lookups of the geofence map and the yard index are checked against plain loops or geometry that
 * look at every pin or yard. Large seeded random layouts cover the searches, while small layouts
 * made by hand cover ties, repeated ids and the 40 m region where an exit is too close to its
 * entry. Pins are addressed throughout by their position in the list given to setGates, and close
 * pairs exist only after deriveClosePairs has run.
 */
#include "core/geofence/geofence_map.h"
#include "core/places/gate_loader.h"
#include "core/places/location_boundary_geometry.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

GateDefinition pinAt(const QString &key, GateRole role, GeoPoint at, int index = 0)
{
    GateDefinition gate;
    // The id joins key and index, so a test can make two pins share one on purpose: key a with
    // index 0 gives a_0 each time.
    gate.gateId = key + u'_' + QString::number(index);
    gate.name = key + u" — pin"_s;
    gate.lat = at.lat;
    gate.lng = at.lng;
    gate.locationId = key;
    gate.role = role;
    return gate;
}

GeoPoint offset(GeoPoint from, double northMeters, double eastMeters)
{
    // One degree of latitude is about 111,195 m on this sphere. A degree of longitude shrinks with
    // the cosine of the latitude, to about 47 km at 65 degrees, hence the division by it. The flat
    // approximation suits offsets of a few kilometres, as used here.
    const double metersPerDegree = 6371007.2 * M_PI / 180.0;
    return {from.lat + northMeters / metersPerDegree,
            from.lng + eastMeters / (metersPerDegree * std::cos(qDegreesToRadians(from.lat)))};
}

} // namespace

// The engine's map of places: the grid gives the answers of measuring every pin, and the
// tables derived from the pins.
class TestGeofenceMap : public QObject
{
    Q_OBJECT

    GateLoader m_places;

private Q_SLOTS:
    // The same metres span more degrees of longitude the further north they lie, so a search reach
    // that ignores this could pass at the equator and miss pins at 65 degrees.
    void gridFindsWhatMeasuringEveryPinFinds_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::newRow("Rotterdam") << 51.9;
        QTest::newRow("Oulu") << 65.0;
        QTest::newRow("equator") << 0.3;
    }
    void gridFindsWhatMeasuringEveryPinFinds()
    {
        QFETCH(double, latitude);
        // The fixed seed gives the same pins and probes on every run, so a failure can be
        // repeated.
        QRandomGenerator random(7);
        const GeoPoint centre{latitude, 4.0};
        QList<GateDefinition> gates;
        for (int i = 0; i < 600; ++i) {
            const GeoPoint at
                = offset(centre, random.bounded(6000.0) - 3000, random.bounded(6000.0) - 3000);
            // Three pins in a row share a place and take the roles 0, 1 and 2, which makes 200
            // places. Pin 7, for example, is place-2_7 with role 1.
            gates.append(pinAt(u"place-%1"_s.arg(i / 3), GateRole(i % 3), at, i));
        }
        GeofenceMap map(m_places);
        map.setGates(gates);
        for (int probe = 0; probe < 1000; ++probe) {
            const GeoPoint at
                = offset(centre, random.bounded(7000.0) - 3500, random.bounded(7000.0) - 3500);
            const double radius = QList<double>{0, 18, 70, 400, 2500}.at(probe % 5);
            int nearest = -1;
            int nearestExit = -1;
            double nearestMeters = std::numeric_limits<double>::infinity();
            double nearestExitMeters = nearestMeters;
            QSet<int> within;
            for (int pin = 0; pin < gates.size(); ++pin) {
                const double meters = map.pin(pin).metersTo(at);
                // A pin exactly at the radius counts as within. The strict comparisons below keep
                // the earlier pin when two are equally near, and -1 stands when none is in reach;
                // the map has to follow the same rules.
                if (meters > radius)
                    continue;
                within.insert(pin);
                if (meters < nearestMeters) {
                    nearest = pin;
                    nearestMeters = meters;
                }
                if (map.pin(pin).isExit() && meters < nearestExitMeters) {
                    nearestExit = pin;
                    nearestExitMeters = meters;
                }
            }
            QSet<int> found;
            map.forPinsWithin(at, radius, [&found](int pin, double) { found.insert(pin); });
            QCOMPARE(found, within);
            QCOMPARE(map.nearestPin(at, radius), nearest);
            const auto exits = [&map](int pin) { return map.pin(pin).isExit(); };
            // The filter must act during the search: checking only the overall nearest pin would
            // miss an exit that lies behind a nearer entry.
            QCOMPARE(map.nearestPin(at, radius, exits), nearestExit);
        }
    }

    void equallyNearPinsKeepTheEarlierOne()
    {
        const GeoPoint at{51.9, 4.1};
        GeofenceMap map(m_places);
        // Pins 0 and 2 share one spot 10 m east, and pin 1 lies 10 m west. List order decides, not
        // the key, so b wins over a. A radius of 0 still finds a pin at the very point, while 5 m
        // reaches none.
        map.setGates({pinAt(u"b"_s, GateRole::entry, offset(at, 0, 10), 0),
                      pinAt(u"a"_s, GateRole::entry, offset(at, 0, -10), 1),
                      pinAt(u"a"_s, GateRole::entry, offset(at, 0, 10), 2)});
        QCOMPARE(map.nearestPin(at, 20), 0);
        QCOMPARE(map.nearestPin(offset(at, 0, 10), 0), 0);
        QCOMPARE(map.nearestPin(at, 5), -1);
    }

    void pinsAreFoundByTheirGateId()
    {
        const GeoPoint at{51.9, 4.1};
        GeofenceMap map(m_places);
        map.setGates({pinAt(u"a"_s, GateRole::entry, at, 0), pinAt(u"b"_s, GateRole::exit, at, 1),
                      pinAt(u"a"_s, GateRole::entry, offset(at, 0, 50), 0)});
        QCOMPARE(map.indexOfGate(u"b_1"_s), 1);
        // The first of two pins with one id.
        QCOMPARE(map.indexOfGate(u"a_0"_s), 0);
        QCOMPARE(map.indexOfGate(u"c_2"_s), -1);
        QCOMPARE(map.indexOfGate({}), -1);
        QCOMPARE(map.pin(1).gate().gateId, u"b_1"_s);
    }

    void placesWithoutAUsableExitAreCompact_data()
    {
        QTest::addColumn<QList<double>>("exitsEastOfEntry");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("anchorExitsOnly");
        QTest::addColumn<int>("closeExits");
        // Rows at 39 and 41 m bracket the limit for a close pair. In the last row the 20 m exit
        // makes the place compact, but the one at 300 m stays usable, so anchors are not its only
        // way out.
        QTest::newRow("no exit pin") << QList<double>{} << true << true << 0;
        QTest::newRow("exit 39 m from the entry") << QList<double>{39} << true << true << 1;
        QTest::newRow("exit 41 m from the entry") << QList<double>{41} << false << false << 0;
        // A close pair makes the place compact even beside a usable exit pin.
        QTest::newRow("one close exit, one usable") << QList<double>{20, 300} << true << false << 1;
    }
    void placesWithoutAUsableExitAreCompact()
    {
        QFETCH(QList<double>, exitsEastOfEntry);
        QFETCH(bool, compact);
        QFETCH(bool, anchorExitsOnly);
        QFETCH(int, closeExits);
        const GeoPoint entry{51.9, 4.1};
        QList<GateDefinition> gates{pinAt(u"kade"_s, GateRole::entry, entry, 0)};
        for (const double meters : exitsEastOfEntry)
            gates.append(
                pinAt(u"kade"_s, GateRole::exit, offset(entry, 0, meters), int(gates.size())));
        GeofenceMap map(m_places);
        map.setGates(gates);
        // Setting the gates alone marks nothing compact, not even a place without an exit pin. The
        // answer comes from deriveClosePairs, which has to follow setGates.
        QVERIFY(!map.isCompact(u"kade"_s));
        map.deriveClosePairs();
        QCOMPARE(map.isCompact(u"kade"_s), compact);
        int close = 0;
        for (int pin = 0; pin < gates.size(); ++pin)
            close += map.isClosePairExit(pin) ? 1 : 0;
        QCOMPARE(close, closeExits);
        QCOMPARE(map.locationUsesAnchorOutOnly(u"kade"_s), anchorExitsOnly);
    }

    void yardIndexAnswersAsTheGeometry()
    {
        QRandomGenerator random(11);
        QList<LocationBoundary> yards;
        for (int i = 0; i < 40; ++i) {
            LocationBoundary yard;
            // With 40 yards on 25 keys, yards 25 to 39 reuse the first 15, so a place can have
            // several. Key yard-3 has yard 3, confirmed, and yard 28, a candidate because 28
            // divides by 7; only confirmed ones may count.
            yard.locationId = u"yard-%1"_s.arg(i % 25);
            yard.status = i % 7 == 0 ? LocationBoundaryStatus::candidate
                                     : LocationBoundaryStatus::confirmed;
            const GeoPoint centre
                = offset({51.9, 4.1}, random.bounded(3000.0), random.bounded(3000.0));
            for (int corner = 0; corner < 5 + i % 4; ++corner) {
                const GeoPoint at
                    = offset(centre, random.bounded(800.0) - 400, random.bounded(800.0) - 400);
                yard.ring.append({at.lat, at.lng});
            }
            yards.append(yard);
        }
        const YardIndex index(yards);
        for (int probe = 0; probe < 2000; ++probe) {
            // Probes run from -400 to 3400 m, the full reach of yards whose centres lie within 0
            // to 3000 m and whose corners lie up to 400 m away.
            const GeoPoint at
                = offset({51.9, 4.1}, random.bounded(3800.0) - 400, random.bounded(3800.0) - 400);
            QCOMPARE(index.confirmedYardContaining(at),
                     LocationBoundaryGeometry::pickConfirmedYardContaining(yards, at.lat, at.lng));
            // Keys 25 to 29 belong to no yard, so unknown places are asked about too.
            const QString key = u"yard-%1"_s.arg(probe % 30);
            QCOMPARE(index.isInsideConfirmedYardOf(key, at),
                     LocationBoundaryGeometry::isInsideConfirmedYardForLocation(yards, key, at.lat,
                                                                                at.lng));
        }
    }
};

QTEST_GUILESS_MAIN(TestGeofenceMap)
#include "tst_geofence_map.moc"
