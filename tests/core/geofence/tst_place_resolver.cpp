/*
 * Asks the engine directly which place a position belongs to and whether an entry remembered from
 * earlier still stands. Before each test init builds a shift with two terminals close together,
 * one place with a drawn yard and a depot with a generic name, and starts it far from them. The
 * tests then put single positions to the engine, with no drive in between, and look at the key,
 * the name, the note and the gate returned.
 */
#include "scripted_shift.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The other points are offsets in metres from this one: Terminal Oost is 60 m away, near enough to
// compete for a position, while Loods West at 5 km and the depot at 10 km stand clear of it.
constexpr GeoPoint kadeNoordEntry{52.1, 4.6};
const GeoPoint terminalOostEntry = offsetBy(kadeNoordEntry, 0, 60);
const GeoPoint loodsWestCorner = offsetBy(kadeNoordEntry, 5000, 0);
const GeoPoint depotEntry = offsetBy(kadeNoordEntry, 0, 10000);

} // namespace

// Naming the place at a position, and whether a remembered entry still holds after a restart.
class TestPlaceResolver : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedShift> m_shift;

    [[nodiscard]] PositionFix fixAt(GeoPoint at, double accuracy) const
    {
        return m_shift->fixAt(at, accuracy, 0);
    }
    // The remembered place is Kade Noord in each call; the position, its accuracy, the stored
    // point of entry and the manual mark are what varies.
    [[nodiscard]] InsideResumeResult resumeAt(GeoPoint at, double accuracy,
                                              std::optional<GeoPoint> storedIn = kadeNoordEntry,
                                              bool fromManualTap = false) const
    {
        // The stored coordinates go in as a pair or not at all, never one without the other.
        return m_shift->engine->reconcileInsideOnResume(
            storedIn ? std::optional(storedIn->lat) : std::nullopt,
            storedIn ? std::optional(storedIn->lng) : std::nullopt, fixAt(at, accuracy),
            u"Kade Noord"_s, fromManualTap, u"kade-noord"_s);
    }

private Q_SLOTS:
    void init()
    {
        // The Loods West pin stands 10 m in from the corner along both sides, so it lies within
        // its own yard of 300 by 400 m.
        m_shift = std::make_unique<ScriptedShift>(
            QList<GateDefinition>{
                placePin(u"Kade Noord"_s, GateRole::entry, kadeNoordEntry),
                placePin(u"Kade Noord"_s, GateRole::exit, offsetBy(kadeNoordEntry, 0, -450)),
                placePin(u"Terminal Oost"_s, GateRole::entry, terminalOostEntry),
                placePin(u"Loods West"_s, GateRole::entry, offsetBy(loodsWestCorner, 10, 10)),
                placePin(u"База Північ"_s, GateRole::entry, depotEntry)},
            QList<LocationBoundary>{rectangularYard(u"loods-west"_s, loodsWestCorner, 300, 400)});
        // 8 km from Kade Noord, and farther still from Loods West, so a test begins with the truck
        // in no place.
        m_shift->startAt(offsetBy(kadeNoordEntry, -8000, 0));
    }
    // An anchor restored in one test goes with its engine and cannot sway the next.
    void cleanup() { m_shift.reset(); }

    void resumeDecidesWhereTheTruckIs_data()
    {
        QTest::addColumn<GeoPoint>("at");
        QTest::addColumn<double>("accuracy");
        QTest::addColumn<InsideResumeResult>("expected");
        const InsideResumeResult stillThere{true, u"kade-noord"_s, u"Kade Noord"_s, std::nullopt};
        QTest::newRow("1 km from the pins: in the yard")
            << offsetBy(kadeNoordEntry, 0, -1000) << 20.0 << stillThere;
        // The same point as in the next row; only the accuracy differs. At 80 m the fix is too
        // poor to end the stay, so the memory is kept and the note gives the figure, while at 20 m
        // it counts as outside.
        QTest::newRow("3 km away with a poor fix: kept")
            << offsetBy(kadeNoordEntry, -3000, 0) << 80.0
            << InsideResumeResult{true, u"kade-noord"_s, u"Kade Noord"_s,
                                  u"Пам'ять IN збережено (GPS 80 м)"_s};
        QTest::newRow("3 km away with a good fix: outside")
            << offsetBy(kadeNoordEntry, -3000, 0) << 20.0 << InsideResumeResult{};
        // The middle of the yard, 5 km from Kade Noord: the truck is placed in the yard it stands
        // in, not in the place remembered.
        QTest::newRow("in another place's drawn yard")
            << offsetBy(loodsWestCorner, 150, 200) << 20.0
            << InsideResumeResult{true, u"loods-west"_s, u"Loods West"_s, std::nullopt};
    }
    void resumeDecidesWhereTheTruckIs()
    {
        QFETCH(GeoPoint, at);
        QFETCH(double, accuracy);
        QFETCH(InsideResumeResult, expected);
        const InsideResumeResult result = resumeAt(at, accuracy);
        // Compared field by field so that a failure names the field that differs.
        QCOMPARE(result.stillInside, expected.stillInside);
        QCOMPARE(result.locationKey, expected.locationKey);
        QCOMPARE(result.displayName, expected.displayName);
        QCOMPARE(result.note, expected.note);
    }

    void manualEntryIsKeptWhereverTheTruckIs()
    {
        // This position and accuracy count as outside in the table above. Here the entry is marked
        // as tapped by hand and has no stored point, and it holds all the same.
        const InsideResumeResult result
            = resumeAt(offsetBy(kadeNoordEntry, -3000, 0), 20, std::nullopt, true);
        QVERIFY(result.stillInside);
        QCOMPARE(result.locationKey, u"kade-noord"_s);
    }

    void resumeAtAPlaceWithoutANameKeepsTheMemory()
    {
        // At the pin of a place named only by a generic depot word: no place to name, but not
        // away from every place either.
        const InsideResumeResult result = resumeAt(depotEntry, 10, std::nullopt);
        QVERIFY(result.stillInside);
        // The remembered key is kept although the depot lies 10 km from Kade Noord.
        QCOMPARE(result.locationKey, u"kade-noord"_s);
        // Unlike the note for a poor fix, this one gives no accuracy: at 10 m the fix is good, and
        // only the missing name stands in the way.
        QCOMPARE(result.note, u"Пам'ять IN збережено"_s);
    }

    void resumeAtAnotherTerminalMovesTheTruckThere()
    {
        // 300 m from the Terminal Oost pin and about 306 m from the one of Kade Noord: being
        // slightly nearer to the other terminal does not move the truck.
        const InsideResumeResult result
            = resumeAt(offsetBy(terminalOostEntry, 300, 0), 10, std::nullopt);
        QVERIFY(result.stillInside);
        QCOMPARE(result.locationKey, u"kade-noord"_s);
        // Now 5 m from the Terminal Oost pin and 65 m from that of Kade Noord, close enough to
        // replace the remembered place.
        const InsideResumeResult atOost = m_shift->engine->reconcileInsideOnResume(
            std::nullopt, std::nullopt, fixAt(offsetBy(terminalOostEntry, 0, 5), 10),
            u"Kade Noord"_s, false, u"kade-noord"_s);
        QVERIFY(atOost.stillInside);
        QCOMPARE(atOost.locationKey, u"terminal-oost"_s);
        QCOMPARE(atOost.displayName, u"Terminal Oost"_s);
        QCOMPARE(atOost.note, std::nullopt);
    }

    void terminalAtAPositionPrefersThePlaceTheTruckIsIn()
    {
        // 5 m from the Terminal Oost pin on the side towards Kade Noord, whose entry is 55 m away;
        // with no place entered the nearer pin decides.
        const GeoPoint nearOost = offsetBy(terminalOostEntry, 0, -5);
        const auto outside = m_shift->engine->resolveTerminalAtPosition(nearOost.lat, nearOost.lng);
        QVERIFY(outside);
        QCOMPARE(outside->locationKey, u"terminal-oost"_s);
        QVERIFY(outside->gate);
        QVERIFY(qAbs(outside->distanceMeters - 5) < 0.1);

        // From here on the truck counts as inside Kade Noord, and the same position is asked about
        // again.
        m_shift->engine->restoreInsideAnchor(u"Kade Noord"_s, false, kadeNoordEntry.lat,
                                             kadeNoordEntry.lng, u"kade-noord"_s);
        const auto inside = m_shift->engine->resolveTerminalAtPosition(nearOost.lat, nearOost.lng);
        QVERIFY(inside);
        QCOMPARE(inside->locationKey, u"kade-noord"_s);
        QCOMPARE(inside->displayName, u"Kade Noord"_s);
        // The answer came from the place the truck is in and not from a pin, so there is no gate
        // in it.
        QVERIFY(!inside->gate);
    }

    void terminalAtAPositionNeedsAPinNearby_data()
    {
        QTest::addColumn<GeoPoint>("at");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("withPin");
        // At 10 m the answer has both place and gate, at 50 m the place alone, at 200 m neither.
        // The point 50 m away is 78 m from Terminal Oost, so Kade Noord is still the nearer.
        QTest::newRow("10 m from the entry")
            << offsetBy(kadeNoordEntry, -10, 0) << u"kade-noord"_s << true;
        QTest::newRow("50 m from the entry")
            << offsetBy(kadeNoordEntry, -50, 0) << u"kade-noord"_s << false;
        QTest::newRow("200 m from the entry")
            << offsetBy(kadeNoordEntry, -200, 0) << QString() << false;
        QTest::newRow("at a generic depot's pin") << depotEntry << QString() << false;
    }
    void terminalAtAPositionNeedsAPinNearby()
    {
        QFETCH(GeoPoint, at);
        QFETCH(QString, key);
        QFETCH(bool, withPin);
        const auto terminal = m_shift->engine->resolveTerminalAtPosition(at.lat, at.lng);
        // No terminal at all is compared as an empty key, which lets one column cover both
        // outcomes.
        QCOMPARE(terminal ? terminal->locationKey : QString(), key);
        if (terminal)
            QCOMPARE(terminal->gate.has_value(), withPin);
    }

    void occupiedYardNamesThePlaceOfItsPolygon()
    {
        // Inside the yard but about 416 m from its pin, farther than the 200 m at which a pin
        // alone names nothing, so the polygon must give the answer.
        const GeoPoint inYard = offsetBy(loodsWestCorner, 250, 350);
        const auto yard = m_shift->engine->resolveOccupiedYardAtPosition(inYard.lat, inYard.lng);
        QVERIFY(yard);
        QCOMPARE(yard->locationKey, u"loods-west"_s);
        QCOMPARE(yard->displayName, u"Loods West"_s);
        // The gate comes with the yard however far the truck stands from the pin.
        QVERIFY(yard->gate);
        QCOMPARE(yard->gate->gateId, u"loods-west_0"_s);
    }
};

QTEST_GUILESS_MAIN(TestPlaceResolver)
#include "tst_place_resolver.moc"
