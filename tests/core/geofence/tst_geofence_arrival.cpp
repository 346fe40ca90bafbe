/*
 * Feeds the geofence engine scripted stops near entry pins and checks which pin it picks, when a
 * stop becomes a crossing and what holds a crossing back. Each test builds its own ScriptedShift
 * from a list of pins, starts away from the tested spot, then pushes fixes and reads the crossings
 * and statuses collected in its bed. Time is virtual, so the tests set the spacing of the fixes on
 * which a confirmation depends. Where just the choice of a pin matters, a test asks
 * arrivalCandidate directly and needs no confirmation.
 */
#include "scripted_shift.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The stops at pins are offsets from this point. The last argument of offsetBy is metres east,
// negative for west; the one before it moves along the north-south axis.
constexpr GeoPoint entryAt{52.1, 4.6};

// The four counters of a pin that vary between the tests, kept together so that one data column
// can carry them.
struct Trust
{
    int popularity;
    int confirmCount;
    int rejectCount;
    int uniqueDrivers;
};

// A pin with this trust or with lowTrust can be arrived at; the filter test shows that the low one
// gets a shorter reach at a later stop of the route.
constexpr Trust highTrust{5, 3, 0, 2};
constexpr Trust lowTrust{1, 1, 0, 2};
// Three rejections and no confirmation: such a pin is no candidate even 1 m away at the head of
// the route.
constexpr Trust rejectedTrust{1, 0, 3, 0};

// Builds the ids the tests compare literally: "Kade Noord" as an entry gives the location
// kade-noord and the gate kade-noord_entry. The suffix keeps the ids apart when one place has two
// pins of the same role, as in kade-noord_entry_2.
GateDefinition pin(const QString &place, GateRole role, GeoPoint at, Trust trust = highTrust,
                   const QString &suffix = {})
{
    GateDefinition gate;
    gate.locationId = GateLoader::slug(place);
    gate.gateId
        = gate.locationId + u'_' + (role == GateRole::entry ? u"entry"_s : u"exit"_s) + suffix;
    // The role is part of the pin's name, while the engine's statuses name the place without it,
    // as in "Kade Noord".
    gate.name = place + (role == GateRole::entry ? u" — В'їзд"_s : u" — Виїзд"_s);
    gate.lat = at.lat;
    gate.lng = at.lng;
    gate.role = role;
    gate.popularity = trust.popularity;
    gate.confirmCount = trust.confirmCount;
    gate.rejectCount = trust.rejectCount;
    gate.uniqueDrivers = trust.uniqueDrivers;
    return gate;
}

// Kade Noord: an entry pin and an exit pin 450 m east of it.
QList<GateDefinition> kadeNoord(Trust trust = highTrust)
{
    return {pin(u"Kade Noord"_s, GateRole::entry, entryAt, trust),
            pin(u"Kade Noord"_s, GateRole::exit, offsetBy(entryAt, 0, 450), trust)};
}

using Kind = GeofenceStatus::Kind;

// The status after the first stopped fix at a pin. Seeing it a second time means that the count
// began again.
const GeofenceStatus counting{.kind = Kind::entryConfirmationStarted, .count = 1, .needed = 3};

} // namespace

// Lets Trust travel through the test data as a column. The macro specialises a Qt template, so it
// stands outside the unnamed namespace and after the complete type.
Q_DECLARE_METATYPE(Trust)

// Arrival: which entry pin a stopped truck arrives at, and when it counts as arrived.
class TestGeofenceArrival : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Confirmation needs both three fixes and five seconds, counted from the first stopped fix.
    // Three fixes 1.7 s apart span 2 × 1.7 = 3.4 s, so the count is full but the time is not; the
    // fourth brings 5.1 s and the crossing.
    void stoppedFixesConfirmOnlyOnceTheyLastFiveSeconds()
    {
        ScriptedShift shift(kadeNoord());
        shift.startAt(offsetBy(entryAt, 0, -300));
        // About 3.2 m from the pin: 1 m on one axis and 3 m on the other.
        const GeoPoint atPin = offsetBy(entryAt, 1, -3);
        for (int fix = 0; fix < 3; ++fix) {
            shift.bed.clock.advance(1700ms);
            shift.push(shift.fixAt(atPin));
        }
        QVERIFY(shift.bed.crossings.isEmpty());
        QCOMPARE(shift.bed.statuses.last(),
                 (GeofenceStatus{.kind = Kind::entryStopCounting,
                                 .count = 3,
                                 .needed = 3,
                                 .seconds = 3.4,
                                 .neededSeconds = 5}));
        shift.bed.clock.advance(1700ms);
        shift.push(shift.fixAt(atPin));
        QCOMPARE(shift.bed.crossings.size(), 1);
    }

    void twoEntryPinsNearTheTruckConfirmInFourSeconds_data()
    {
        QTest::addColumn<bool>("twinPin");
        QTest::newRow("one entry pin") << false;
        QTest::newRow("two entry pins 20 m apart") << true;
    }
    // The three fixes come at 1, 3 and 5 s, so they span exactly 4 s. That is too short beside a
    // single pin, which needs 5 s, and just enough beside two.
    void twoEntryPinsNearTheTruckConfirmInFourSeconds()
    {
        QFETCH(bool, twinPin);
        QList<GateDefinition> gates = kadeNoord();
        if (twinPin)
            gates.append(pin(u"Kade Noord"_s, GateRole::entry, offsetBy(entryAt, 0, 20), highTrust,
                             u"_2"_s));
        ScriptedShift shift(gates);
        shift.startAt(offsetBy(entryAt, 0, -300));
        // Halfway between the twin pins along the east axis, so both are equally near, about 10 m
        // away.
        const GeoPoint between = offsetBy(entryAt, 2, 10);
        for (int fix = 0; fix < 3; ++fix) {
            // The first step lies before the stop and adds nothing to its length; the two steps of
            // 2 s make the 4 s.
            shift.bed.clock.advance(fix == 0 ? 1000ms : 2000ms);
            shift.push(shift.fixAt(between));
        }
        QCOMPARE(shift.bed.crossings.size(), twinPin ? 1 : 0);
    }

    void filtersDecideWhichPinsMayConfirm_data()
    {
        QTest::addColumn<Trust>("trust");
        QTest::addColumn<QStringList>("routeNames");
        QTest::addColumn<QStringList>("headNames");
        QTest::addColumn<double>("metersFromPin");
        QTest::addColumn<QString>("gateId");
        QTest::addColumn<bool>("yardArrival");
        const QStringList route{u"Kade Noord"_s, u"Kade Zuid"_s};
        const QString entry = u"kade-noord_entry"_s;
        // The place at the head of the route may be reached from farther off: at 30 m a low-trust
        // pin is accepted for the head and refused for a later stop, which passes at 10 m.
        QTest::newRow("low trust, route head, 30 m")
            << lowTrust << route << QStringList(u"Kade Noord"_s) << 30.0 << entry << false;
        QTest::newRow("low trust, later stop, 30 m")
            << lowTrust << route << QStringList(u"Kade Zuid"_s) << 30.0 << QString() << false;
        QTest::newRow("low trust, later stop, 10 m")
            << lowTrust << route << QStringList(u"Kade Zuid"_s) << 10.0 << entry << false;
        // A well-trusted pin 5 m away is still refused, since its place is not among the names of
        // the route.
        QTest::newRow("off the route, 5 m")
            << highTrust << QStringList(u"Kade Zuid"_s) << QStringList(u"Kade Zuid"_s) << 5.0
            << QString() << false;
        QTest::newRow("rejected pin, route head, 1 m")
            << rejectedTrust << route << QStringList(u"Kade Noord"_s) << 1.0 << QString() << false;
        // Without a route a stopped truck arrives at the place whose yard it is in.
        QTest::newRow("no route, low trust, 30 m")
            << lowTrust << QStringList() << QStringList() << 30.0 << entry << true;
        // The reach of a yard is far wider than that of a pin, and the arrival is still given the
        // place's entry pin.
        QTest::newRow("no route, 1 km away")
            << highTrust << QStringList() << QStringList() << 1000.0 << entry << true;
    }
    // An empty gateId in the data means that no candidate is expected; yardArrival is then not
    // compared.
    void filtersDecideWhichPinsMayConfirm()
    {
        QFETCH(Trust, trust);
        QFETCH(QStringList, routeNames);
        QFETCH(QStringList, headNames);
        QFETCH(double, metersFromPin);
        QFETCH(QString, gateId);
        QFETCH(bool, yardArrival);
        ScriptedShift shift(kadeNoord(trust));
        shift.startAt(offsetBy(entryAt, 0, -3000));
        shift.engine->setRouteAllowlist(routeNames, headNames, {}, {});
        // The fix is handed over as a question and not pushed, so the result shows the filters
        // alone, without counting fixes or seconds.
        const auto candidate
            = shift.engine->arrivalCandidate(shift.fixAt(offsetBy(entryAt, metersFromPin, 0)));
        QCOMPARE(candidate ? candidate->gate.gateId : QString(), gateId);
        if (candidate)
            QCOMPARE(candidate->yardArrival, yardArrival);
    }

    // A place with an entry pin and no exit pin accepts 11 m and refuses 15 m, even with high
    // trust and at the head of the route. Kade Noord, which has both pins, is accepted at 30 m as
    // the head with low trust.
    void compactPlaceKeepsATightRadiusEvenForTheRouteHead()
    {
        ScriptedShift shift({pin(u"Kade Zuid"_s, GateRole::entry, entryAt)});
        shift.startAt(offsetBy(entryAt, 0, -3000));
        shift.engine->setRouteAllowlist({u"Kade Zuid"_s}, {u"Kade Zuid"_s}, {}, {});
        QVERIFY(!shift.engine->arrivalCandidate(shift.fixAt(offsetBy(entryAt, 15, 0))));
        QVERIFY(shift.engine->arrivalCandidate(shift.fixAt(offsetBy(entryAt, 11, 0))));
    }

    void confirmedYardWithoutAnEntryPinStandsInAtTheTruck()
    {
        // This yard lies about 13 km from the pins of Kade Noord, so none of them competes with
        // it.
        const LocationBoundary yard = rectangularYard(u"loods-west"_s, {52.2, 4.7}, 200, 300);
        ScriptedShift shift(kadeNoord(), {yard});
        shift.startAt(offsetBy(entryAt, 0, -300));
        const GeoPoint inYard = offsetBy({52.2, 4.7}, 100, 150);
        shift.next(inYard);
        const auto candidate = shift.engine->arrivalCandidate(shift.fixAt(inYard));
        QVERIFY(candidate);
        // The gate is made up for the yard: its id is "boundary:" plus the location id, and its
        // coordinates are those of the fix, not of a stored pin.
        QCOMPARE(candidate->gate.gateId, u"boundary:loods-west"_s);
        QCOMPARE(candidate->gate.locationId, u"loods-west"_s);
        QCOMPARE((GeoPoint{candidate->gate.lat, candidate->gate.lng}), inYard);
        QVERIFY(candidate->yardArrival);
        QVERIFY(
            shift.engine->isInsideConfirmedYardBoundary(u"loods-west"_s, inYard.lat, inYard.lng));
        // With an empty location id the check still finds the yard, so a caller need not know
        // which one the truck is in.
        QVERIFY(shift.engine->isInsideConfirmedYardBoundary({}, inYard.lat, inYard.lng));
    }

    void triggeredPinCountsAgainOnlyAfterTheTruckLeftIt()
    {
        ScriptedShift shift(kadeNoord());
        shift.startAt(offsetBy(entryAt, 0, -300));
        // The driver said a stop here was an exit: the entry pin is not to trigger again at once.
        shift.engine->commitAskedGateRole({.direction = GateDirection::out,
                                           .locationName = u"Kade Noord"_s,
                                           .lat = entryAt.lat,
                                           .lng = entryAt.lng,
                                           .gateId = u"kade-noord_entry"_s});
        // Drops whatever the commit itself reported, so that the checks below see just what the
        // stop brings.
        shift.bed.crossings.clear();
        const qsizetype before = shift.bed.statuses.size();
        shift.standAt(offsetBy(entryAt, 1, -3), 10);
        QVERIFY(shift.bed.crossings.isEmpty());
        const QList<GeofenceStatus> statuses = shift.statusesSince(before);
        // The pin is still picked and reported at 3 m (√10 ≈ 3.2, rounded). The hold therefore
        // acts after the choice, where the counting would start.
        QVERIFY(std::ranges::any_of(statuses, [](const GeofenceStatus &status) {
            return status.kind == Kind::arrivalCandidate && status.place == u"Kade Noord"_s
                && qRound(status.meters) == 3;
        }));
        QVERIFY(std::ranges::none_of(statuses, [](const GeofenceStatus &status) {
            return status.kind == Kind::entryConfirmationStarted
                || status.kind == Kind::entryStopCounting;
        }));

        // One driving fix 40 m west of the pin ends the hold. Seven fixes a second apart then span
        // 6 s, enough for the usual five.
        shift.next(offsetBy(entryAt, 0, -40), 5, 5);
        shift.standAt(offsetBy(entryAt, 1, -3), 7);
        QCOMPARE(shift.bed.crossings.size(), 1);
    }

    void placeJustLeftTakesNoYardArrival_data()
    {
        QTest::addColumn<int>("secondsAfterLeaving");
        QTest::addColumn<double>("eastFirstMeters");
        QTest::addColumn<double>("stopEastMeters");
        QTest::addColumn<bool>("arrives");
        // Leaving blocks a yard arrival at the same place until 10 minutes have passed or the
        // truck has been far away, here 3 km. A stop 3 m from the entry pin is not blocked at all.
        QTest::newRow("stop 1 km on, at once") << 0 << 0.0 << 1000.0 << false;
        QTest::newRow("stop 1 km on, after 9 min") << 540 << 0.0 << 1000.0 << false;
        QTest::newRow("stop 1 km on, after 10 min") << 600 << 0.0 << 1000.0 << true;
        QTest::newRow("stop 1 km on, back from 3 km") << 0 << 3000.0 << 1000.0 << true;
        QTest::newRow("stop at its entry pin, at once") << 0 << 0.0 << 3.0 << true;
    }
    void placeJustLeftTakesNoYardArrival()
    {
        QFETCH(int, secondsAfterLeaving);
        QFETCH(double, eastFirstMeters);
        QFETCH(double, stopEastMeters);
        QFETCH(bool, arrives);
        ScriptedShift shift(kadeNoord());
        shift.startAt(offsetBy(entryAt, 0, 400));
        // Marks the place as just left. The coordinates passed are those of the entry pin, while
        // the truck stands 400 m east of it.
        shift.engine->applyManualGateCrossing(GateDirection::out, u"kade-noord"_s, u"Kade Noord"_s,
                                              entryAt.lat, entryAt.lng);
        shift.bed.clock.advance(std::chrono::seconds(secondsAfterLeaving));
        if (eastFirstMeters > 0)
            shift.next(offsetBy(entryAt, 0, eastFirstMeters), 5, 14);
        // Each row gets the same eight fixes, and the rows that arrive show that these suffice. A
        // missing crossing is thus due to the block and not to a short stop.
        shift.standAt(offsetBy(entryAt, 0, stopEastMeters), 8);
        QCOMPARE(shift.bed.crossings.size(), arrives ? 1 : 0);
        if (arrives)
            QCOMPARE(shift.bed.crossings[0].gateId, u"kade-noord_entry"_s);
    }

    // At a place with an entry pin alone, a confirmed stop raises a question. The event carries
    // direction in and askRole, but until the answer comes no inside anchor is set and nothing is
    // saved for the shift.
    void questionAtACompactPlaceWaitsForTheAnswer()
    {
        ScriptedShift shift({pin(u"Kade Zuid"_s, GateRole::entry, entryAt)});
        shift.startAt(offsetBy(entryAt, 0, -300));
        shift.standAt(offsetBy(entryAt, 1, -3), 6);
        QCOMPARE(shift.bed.crossings.size(), 1);
        const GateCrossingUiEvent question = shift.bed.crossings.first();
        QVERIFY(question.askRole);
        QCOMPARE(question.direction, GateDirection::in);
        QCOMPARE(shift.bed.statuses.last(),
                 (GeofenceStatus{.kind = Kind::roleQuestion, .place = u"Kade Zuid"_s}));
        QVERIFY(shift.engine->awaitingRoleChoice());
        QVERIFY(!shift.engine->hasInsideAnchor());
        QVERIFY(shift.bed.savedBuffer().isEmpty());

        // While it is open nothing moves; a cancel only closes it.
        shift.standAt(offsetBy(entryAt, 1, -3), 5);
        QCOMPARE(shift.bed.crossings.size(), 1);
        // An empty direction stands for cancel: the question closes without a crossing or an
        // anchor.
        shift.engine->commitAskedGateRole({.direction = std::nullopt});
        QVERIFY(!shift.engine->awaitingRoleChoice());
        QCOMPARE(shift.bed.crossings.size(), 1);
        QVERIFY(!shift.engine->hasInsideAnchor());
    }

    void unansweredQuestionLapsesAfter45Seconds()
    {
        ScriptedShift shift({pin(u"Kade Zuid"_s, GateRole::entry, entryAt)});
        shift.startAt(offsetBy(entryAt, 0, -300));
        shift.standAt(offsetBy(entryAt, 1, -3), 6);
        QVERIFY(shift.engine->awaitingRoleChoice());
        // The question opens with the sixth fix, 5 s after the first. No fix is pushed from here
        // on, so the clock alone makes it lapse between 44 and 46 s.
        shift.bed.clock.advance(44s);
        QVERIFY(shift.engine->awaitingRoleChoice());
        shift.bed.clock.advance(2s);
        QVERIFY(!shift.engine->awaitingRoleChoice());
    }

    void sameRouteInAnotherOrderKeepsTheCount_data()
    {
        QTest::addColumn<QStringList>("newRoute");
        QTest::addColumn<GeofenceStatus>("status");
        // Both lists name the same two places once spaces, blanks, repeats and order are set
        // aside, so the second fix counts as 2 of 3 after 1 s.
        QTest::newRow("same stops, reordered, repeated, blank")
            << QStringList({u" Kade Zuid"_s, u"Kade Noord"_s, u"Kade Noord"_s, u" "_s})
            << GeofenceStatus{.kind = Kind::entryStopCounting,
                              .count = 2,
                              .needed = 3,
                              .seconds = 1,
                              .neededSeconds = 5};
        // A new place makes it another route, and the same second fix counts as the first again.
        QTest::newRow("another stop added")
            << QStringList({u"Kade Noord"_s, u"Kade Zuid"_s, u"Kade West"_s}) << counting;
    }
    void sameRouteInAnotherOrderKeepsTheCount()
    {
        QFETCH(QStringList, newRoute);
        QFETCH(GeofenceStatus, status);
        ScriptedShift shift(kadeNoord());
        shift.startAt(offsetBy(entryAt, 0, -3000));
        shift.engine->setRouteAllowlist({u"Kade Noord"_s, u"Kade Zuid"_s}, {u"Kade Noord"_s}, {},
                                        {});
        shift.next(offsetBy(entryAt, 1, -3));
        QCOMPARE(shift.bed.statuses.last(), counting);
        shift.engine->setRouteAllowlist(newRoute, {u"Kade Noord"_s}, {}, {});
        shift.next(offsetBy(entryAt, 1, -3));
        QCOMPARE(shift.bed.statuses.last(), status);
    }
};

QTEST_GUILESS_MAIN(TestGeofenceArrival)
#include "tst_geofence_arrival.moc"
