/*
 * Checks the plane geometry of boundary rings and the yard lookups built on it. The first half
 * feeds bare rings to the validity, closing, containment and area functions. The second half wraps
 * the same rings in LocationBoundary records and asks which yard holds a point, or whether a point
 * lies in the yard of a given place. Points are (latitude, longitude) pairs treated as plain
 * degrees, so the expected areas are in square degrees. The tests share nothing but two constant
 * rings, so they can run in any order.
 */
#include "core/places/location_boundary_geometry.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Ring = LocationBoundaryGeometry::Ring;

namespace {

// The first corner is not repeated at the end, so closedRing has a point to add. The corners run
// counterclockwise with north up.
const Ring unitSquare{{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// A U-shaped yard opening to the north: two arms around a notch between longitudes 1 and 2
// that reaches down to latitude 1.
const Ring uShapedYard{{0, 0}, {0, 3}, {3, 3}, {3, 2}, {1, 2}, {1, 1}, {3, 1}, {3, 0}};

// The defaults describe a boundary that counts in a lookup: confirmed, of kind yard and with no
// deletion time. A test that wants a boundary ignored changes one of these.
LocationBoundary yard(const QString &locationId, const Ring &ring,
                      LocationBoundaryStatus status = LocationBoundaryStatus::confirmed,
                      LocationBoundaryZoneKind kind = LocationBoundaryZoneKind::yard)
{
    return {.locationId = locationId, .ring = ring, .status = status, .zoneKind = kind};
}

// The given point is the south-west corner and the side is in degrees, so square(3, 3, 3) covers 3
// to 6 on both axes.
Ring square(double lat, double lng, double side)
{
    return {{lat, lng}, {lat, lng + side}, {lat + side, lng + side}, {lat + side, lng}};
}

} // namespace

// Qt Test runs the private slots. A slot ending in _data fills a table, and the slot of the same
// name without the ending then runs once for each row.
class TestBoundaryGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void degenerateRings_data()
    {
        QTest::addColumn<Ring>("ring");
        QTest::newRow("two points") << Ring{{0, 0}, {1, 1}};
        QTest::newRow("three identical points") << Ring{{1, 1}, {1, 1}, {1, 1}};
        // The second and third points are half a nanodegree (5e-10) from the first. As doubles
        // they differ, so an exact comparison would count three corners; the ring must still be
        // refused.
        QTest::newRow("points within a nanodegree") << Ring{{1, 1}, {1 + 5e-10, 1}, {1, 1 - 5e-10}};
        QTest::newRow("empty") << Ring{};
    }
    void degenerateRings()
    {
        QFETCH(Ring, ring);
        QVERIFY(!LocationBoundaryGeometry::isValidRing(ring));
        // The point (1, 1) is a corner of the three non-empty rings, and (0.5, 0.5) lies halfway
        // along the two-point one. Touching a degenerate ring must not count as being inside it.
        QVERIFY(!LocationBoundaryGeometry::contains(ring, 1, 1));
        QVERIFY(!LocationBoundaryGeometry::contains(ring, 0.5, 0.5));
    }

    void closingPoint()
    {
        const Ring closed = LocationBoundaryGeometry::closedRing(unitSquare);
        QCOMPARE(closed.size(), 5);
        QCOMPARE(closed.last(), closed.first());
        // Closing a closed ring must not add a sixth point, so callers need not know which form
        // they hold.
        QCOMPARE(LocationBoundaryGeometry::closedRing(closed), closed);
        // An empty ring has no first point to repeat and stays empty.
        QVERIFY(LocationBoundaryGeometry::closedRing({}).isEmpty());
    }

    void pointInRing_data()
    {
        QTest::addColumn<Ring>("ring");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::addColumn<bool>("inside");
        QTest::newRow("square, centre") << unitSquare << 0.5 << 0.5 << true;
        QTest::newRow("square, beside") << unitSquare << 1.5 << 0.5 << false;
        QTest::newRow("square, left") << unitSquare << 0.5 << -0.1 << false;
        QTest::newRow("U yard, west arm") << uShapedYard << 2.5 << 0.5 << true;
        QTest::newRow("U yard, base") << uShapedYard << 0.5 << 1.5 << true;
        QTest::newRow("U yard, east arm") << uShapedYard << 2.5 << 2.5 << true;
        // The notch lies inside the bounding box of the yard, so a box test alone would wrongly
        // accept this point.
        QTest::newRow("U yard, in the notch") << uShapedYard << 2.0 << 1.5 << false;
        QTest::newRow("U yard, just above the notch floor") << uShapedYard << 1.01 << 1.5 << false;
        QTest::newRow("U yard, just below the notch floor") << uShapedYard << 0.99 << 1.5 << true;
        QTest::newRow("U yard, east of it") << uShapedYard << 0.5 << 3.5 << false;
        // Reading the corners backwards reverses the winding. The answer may not depend on the
        // direction in which the ring was drawn.
        QTest::newRow("U yard drawn clockwise, notch")
            << Ring(uShapedYard.rbegin(), uShapedYard.rend()) << 2.0 << 1.5 << false;
        QTest::newRow("U yard drawn clockwise, arm")
            << Ring(uShapedYard.rbegin(), uShapedYard.rend()) << 2.5 << 2.5 << true;
    }
    void pointInRing()
    {
        QFETCH(Ring, ring);
        QFETCH(double, lat);
        QFETCH(double, lng);
        QFETCH(bool, inside);
        QCOMPARE(LocationBoundaryGeometry::contains(ring, lat, lng), inside);
        // The closing point changes nothing.
        QCOMPARE(LocationBoundaryGeometry::contains(LocationBoundaryGeometry::closedRing(ring), lat,
                                                    lng),
                 inside);
    }

    void areas()
    {
        QCOMPARE(LocationBoundaryGeometry::approxAbsArea(unitSquare), 1.0);
        QCOMPARE(LocationBoundaryGeometry::approxAbsArea(
                     LocationBoundaryGeometry::closedRing(unitSquare)),
                 1.0);
        // The reversed ring would give a signed area of the opposite sign; the absolute value
        // keeps it at 1.
        QCOMPARE(
            LocationBoundaryGeometry::approxAbsArea(Ring(unitSquare.rbegin(), unitSquare.rend())),
            1.0);
        // The 3 by 3 box has area 9, and the notch takes away 2 (latitude 1 to 3, longitude 1 to
        // 2), which leaves 7.
        QCOMPARE(LocationBoundaryGeometry::approxAbsArea(uShapedYard), 7.0);
        QCOMPARE(LocationBoundaryGeometry::approxAbsArea({{0, 0}, {1, 1}}), 0.0);
        QCOMPARE(LocationBoundaryGeometry::approxAbsArea({{1, 1}, {1, 1}, {1, 1}}), 0.0);
    }

    void smallestConfirmedYardWins()
    {
        // At (4.5, 4.5) all five rings contain the point. The two of area 1 would win by size but
        // fall out by status and by kind. Of the rest, terminal and twin have area 9 against 100
        // for port, and the tie goes to the one listed first.
        const QList<LocationBoundary> boundaries{
            yard(u"port"_s, square(0, 0, 10)),
            yard(u"candidate"_s, square(4, 4, 1), LocationBoundaryStatus::candidate),
            yard(u"parking"_s, square(4, 4, 1), LocationBoundaryStatus::confirmed,
                 LocationBoundaryZoneKind::parking),
            yard(u"terminal"_s, square(3, 3, 3)),
            yard(u"twin"_s, square(3, 3, 3)),
        };
        // The empty fallback turns a missing match into a failed comparison of ids instead of an
        // access to an empty optional.
        QCOMPARE(LocationBoundaryGeometry::pickConfirmedYardContaining(boundaries, 4.5, 4.5)
                     .value_or(LocationBoundary{})
                     .locationId,
                 u"terminal"_s);
        QCOMPARE(LocationBoundaryGeometry::pickConfirmedYardContaining(boundaries, 1, 1)
                     .value_or(LocationBoundary{})
                     .locationId,
                 u"port"_s);
        QCOMPARE(LocationBoundaryGeometry::pickConfirmedYardContaining(boundaries, 20, 20),
                 std::nullopt);
    }

    void deletedOrCandidateYardsNeverCount()
    {
        LocationBoundary deleted = yard(u"euromax"_s, unitSquare);
        deleted.deletedAt = QDateTime(QDate(2026, 1, 2), QTime(9, 0));
        // The three entries share one id and one ring around the tested point, so each is ruled
        // out by a single property: its deletion time, its status or its kind.
        const QList<LocationBoundary> boundaries{
            deleted,
            yard(u"euromax"_s, unitSquare, LocationBoundaryStatus::candidate),
            yard(u"euromax"_s, unitSquare, LocationBoundaryStatus::confirmed,
                 LocationBoundaryZoneKind::dock),
        };
        QCOMPARE(LocationBoundaryGeometry::pickConfirmedYardContaining(boundaries, 0.5, 0.5),
                 std::nullopt);
        QVERIFY(!LocationBoundaryGeometry::isInsideConfirmedYardForLocation(boundaries, u"euromax",
                                                                            0.5, 0.5));
    }

    void yardOfAPlace_data()
    {
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("lat");
        QTest::addColumn<bool>("inside");
        // The stored id and the key match after trimming and ignoring case, and also when one is a
        // longer form of the other, whichever side is longer.
        QTest::newRow("same key in other case") << u"euromax"_s << u" Euromax "_s << 0.5 << true;
        QTest::newRow("longer stored key") << u"euromax-terminal"_s << u"Euromax"_s << 0.5 << true;
        QTest::newRow("shorter stored key") << u"ECT"_s << u"ect-delta"_s << 0.5 << true;
        QTest::newRow("outside the ring") << u"euromax"_s << u"euromax"_s << 3.5 << false;
        QTest::newRow("other place") << u"rwg"_s << u"euromax"_s << 0.5 << false;
        // The point is inside the ring here and in the next row, so the blank text alone decides.
        // An empty string is contained in any other, so a plain containment test would accept both
        // rows.
        QTest::newRow("empty key") << u"euromax"_s << u"  "_s << 0.5 << false;
        QTest::newRow("empty stored id") << u" "_s << u"euromax"_s << 0.5 << false;
    }
    void yardOfAPlace()
    {
        QFETCH(QString, storedId);
        QFETCH(QString, key);
        QFETCH(double, lat);
        QFETCH(bool, inside);
        // Longitude stays at 0.5, in the west arm. Latitude 0.5 is then inside the yard, and 3.5
        // is north of its edge at 3.
        QCOMPARE(LocationBoundaryGeometry::isInsideConfirmedYardForLocation(
                     {yard(storedId, uShapedYard)}, key, lat, 0.5),
                 inside);
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The class is declared in a source file,
// so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestBoundaryGeometry)
#include "tst_boundary_geometry.moc"
