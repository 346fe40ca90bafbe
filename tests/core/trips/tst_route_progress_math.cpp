/*
 * Checks the calculations behind a board of drivers' routes: minutes left to drive and handle,
 * their wording, the waiting-since tag kept inside a free text, and the choice and order of board
 * rows. The calls get the current moment as an argument, so one fixed time makes the results
 * repeatable. Table-driven checks come in pairs: a slot ending in _data fills the rows, and the
 * slot with the same name without that ending runs once for each row. Small helpers build stops
 * and drivers, so that a case spells out just the fields it depends on.
 */
#include "core/trips/day_times.h"
#include "core/trips/route_progress_math.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Makes the type known to Qt's meta-type system, through which the estimates table stores a
// position in a column and QFETCH reads it back.
Q_DECLARE_METATYPE(RoutePosition)

namespace {

// A day with measured times of some places and legs.
class MeasuredDay final : public DayTimes
{
public:
    // The two averages apply to the whole day, the two hashes to single places and legs. An unset
    // average or an absent key means "not measured", which is different from a measured 0.
    std::optional<int> terminal;
    std::optional<int> road;
    QHash<QString, int> dwellByPlace;
    QHash<QString, int> roadByLeg; // "from→to"

    [[nodiscard]] std::optional<int> avgTerminalMinutes() const override { return terminal; }
    [[nodiscard]] std::optional<int> avgRoadMinutes() const override { return road; }
    [[nodiscard]] std::optional<int> dwellFor(const QString &placeKey) const override
    {
        const auto found = dwellByPlace.constFind(placeKey);
        return found == dwellByPlace.cend() ? std::nullopt : std::optional(*found);
    }
    // The key is directional: a time stored for "a→b" is not found for "b→a". The arrow here has
    // to match the one used when filling roadByLeg, otherwise the lookup misses and the leg
    // silently counts as unmeasured.
    [[nodiscard]] std::optional<int> roadFor(const QString &fromKey,
                                             const QString &toKey) const override
    {
        const auto found = roadByLeg.constFind(fromKey + u"→"_s + toKey);
        return found == roadByLeg.cend() ? std::nullopt : std::optional(*found);
    }
};

// With no locationId the stop is known by its name alone, and several cases below depend on that:
// "ECT Delta" has to match the place id "ect-delta", and "RWG" itself serves as a leg key.
PlannedStop stop(const QString &id, const QString &name, int sortOrder,
                 const QString &status = u"pending"_s, const QString &locationId = {})
{
    PlannedStop planned;
    planned.id = id;
    planned.locationName = name;
    planned.locationId = locationId;
    planned.sortOrder = sortOrder;
    planned.status = status;
    return planned;
}

// The phone number doubles as the driver id, which is also the key of the stops hash in boardRows.
LiveDriverStatus driver(const QString &phone, TripState state, const QString &name = {})
{
    LiveDriverStatus status;
    status.driverId = phone;
    status.driverName = name;
    status.rig.truck.plate = u"AB-12"_s;
    status.tripState = state;
    return status;
}

// A time without a time zone is local time, so the checks that write it into a UTC tag and read it
// back also cover that conversion.
const QDateTime now(QDate(2026, 1, 5), QTime(10, 0));

} // namespace

class TestRouteProgressMath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no measured times a stop counts 30 minutes and a leg between two stops 20. Three
    // remaining stops thus give 3 * 30 + 2 * 20 = 130. The remaining count sets the number of
    // stops when the position lists none; otherwise the listed open stops do, except that a
    // remaining count of 0 gives 0 at once.
    void estimates_data()
    {
        QTest::addColumn<int>("remaining");
        QTest::addColumn<RoutePosition>("position");
        QTest::addColumn<int>("minutes");
        const PlannedStop ect = stop(u"1"_s, u"ECT Delta"_s, 1);
        const PlannedStop rwg = stop(u"2"_s, u"RWG"_s, 2);
        const PlannedStop ectArrived = stop(u"1"_s, u"ECT Delta"_s, 1, u"arrived"_s);
        QTest::newRow("no remaining stop, even with an active one")
            << 0 << RoutePosition{.stops = {ect}} << 0;
        QTest::newRow("no stops, one remaining") << 1 << RoutePosition{} << 30;
        QTest::newRow("no stops, two remaining") << 2 << RoutePosition{} << 80;
        QTest::newRow("no stops, three remaining") << 3 << RoutePosition{} << 130;
        QTest::newRow("two active stops, no per-place data, not at a terminal")
            << 2 << RoutePosition{.stops = {ect, rwg}} << 80;
        QTest::newRow("every active stop counts, not the remaining count")
            << 1 << RoutePosition{.stops = {ect, rwg}} << 80;
        // The time already spent at the place is taken off the first stop's dwell: 30 - 12 = 18.
        // This needs the current place to be the stop's place, matched here between the id
        // "ect-delta" and the name "ECT Delta".
        QTest::newRow("at the first stop's place for 12 minutes")
            << 1
            << RoutePosition{.stops = {ect},
                             .isAtTerminal = true,
                             .segmentStartedAt = now.addSecs(-12 * 60LL),
                             .currentLocationId = u"ect-delta"_s}
            << 18;
        // An arrived status is enough to count as being there, without isAtTerminal or a current
        // place. 30 - 45 would be negative, so the remainder stops at 0.
        QTest::newRow("there for 45 minutes: nothing left")
            << 1
            << RoutePosition{.stops = {ectArrived}, .segmentStartedAt = now.addSecs(-45 * 60LL)}
            << 0;
        // The segment starts 10 minutes after now, which would make the time spent -10. It counts
        // as 0, so the dwell does not grow to 40.
        QTest::newRow("a visit start in the future: the whole dwell")
            << 1 << RoutePosition{.stops = {ectArrived}, .segmentStartedAt = now.addSecs(600)}
            << 30;
        // Being at some terminal is not enough: the 12 minutes were spent at a different place, so
        // they say nothing about the dwell at this stop.
        QTest::newRow("at another place: the whole dwell")
            << 1
            << RoutePosition{.stops = {ect},
                             .isAtTerminal = true,
                             .segmentStartedAt = now.addSecs(-12 * 60LL),
                             .currentLocationId = u"waalhaven"_s}
            << 30;
        // 25 km at 40 km/h is 37.5 minutes, counted as 38, before the stop's own 30.
        QTest::newRow("25 km from the first stop")
            << 1 << RoutePosition{.stops = {ect}, .metresToFirstStop = 25'000.0} << 38 + 30;
        // 2 km at 40 km/h takes exactly 3 minutes, so the total is 3 + 30 + 20 + 30 = 83.
        QTest::newRow("the way to the first stop comes before the rest of the route")
            << 2 << RoutePosition{.stops = {ect, rwg}, .metresToFirstStop = 2'000.0}
            << 3 + 30 + 20 + 30;
        // The 300 metres are ignored once the driver is at the stop's place; counting them would
        // add travel time to the remaining 18 minutes.
        QTest::newRow("already at the first stop: no way to go")
            << 1
            << RoutePosition{.stops = {ect},
                             .isAtTerminal = true,
                             .segmentStartedAt = now.addSecs(-12 * 60LL),
                             .currentLocationId = u"ect-delta"_s,
                             .metresToFirstStop = 300.0}
            << 18;
        // The done stop adds neither a dwell nor a leg: 18 left at the arrived stop, 20 on the
        // road and 30 at the last one make 68.
        QTest::newRow("a done stop ahead is skipped; the first active stop is shortened")
            << 2
            << RoutePosition{.stops = {stop(u"0"_s, u"RWG"_s, 0, u"done"_s), ectArrived, rwg},
                             .segmentStartedAt = now.addSecs(-12 * 60LL)}
            << 18 + 20 + 30;
    }
    void estimates()
    {
        QFETCH(int, remaining);
        QFETCH(RoutePosition, position);
        QFETCH(int, minutes);
        QCOMPARE(RouteProgressMath::estimateEtaMinutes(NoDayTimes(), remaining, position, now),
                 minutes);
    }

    void estimatesReadTheDaysTimes()
    {
        // The most specific time wins: a place's own dwell or a leg's own road time comes before
        // the day's average. The leg key joins the first stop's location id with the second stop's
        // name, because that stop has no id.
        MeasuredDay day;
        day.terminal = 40;
        day.road = 25;
        day.dwellByPlace.insert(u"ect"_s, 50);
        day.roadByLeg.insert(u"ect→RWG"_s, 15);
        const RoutePosition position{.stops
                                     = {stop(u"1"_s, u"ECT Delta"_s, 1, u"pending"_s, u"ect"_s),
                                        stop(u"2"_s, u"RWG"_s, 2), stop(u"3"_s, u"APM"_s, 3)}};
        // 50 at ECT (its own), 15 to RWG (the leg), 40 there (the day's), 25 on (the day's), 40.
        QCOMPARE(RouteProgressMath::estimateEtaMinutes(day, 3, position, now), 170);
        // Without listed stops there is no place to look up, so only the averages remain: 40 + 25
        // + 40 = 105.
        QCOMPARE(RouteProgressMath::estimateEtaMinutes(day, 2, {}, now), 105);
    }

    // Below an hour the text has minutes alone; from 60 on it has hours, and the minutes follow
    // only if they are not zero. So 120 becomes two hours with nothing after, while 125 keeps its
    // 5. A missing estimate becomes a dash.
    void etaTexts_data()
    {
        QTest::addColumn<std::optional<int>>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<int>() << u"—"_s;
        QTest::newRow("45") << std::optional(45) << u"~45 хв"_s;
        QTest::newRow("59") << std::optional(59) << u"~59 хв"_s;
        QTest::newRow("60") << std::optional(60) << u"~1г"_s;
        QTest::newRow("65") << std::optional(65) << u"~1г 5хв"_s;
        QTest::newRow("120") << std::optional(120) << u"~2г"_s;
        QTest::newRow("125") << std::optional(125) << u"~2г 5хв"_s;
    }
    void etaTexts()
    {
        QFETCH(std::optional<int>, minutes);
        QFETCH(QString, text);
        QCOMPARE(RouteProgressMath::formatEta(minutes), text);
    }

    // The text holds at most one tag after writing: an older one is taken out wherever it stands,
    // the notes keep their order, and the new tag goes to the end behind a semicolon. Without
    // notes there is no leading semicolon.
    void awaitTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tagged");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("a note and an older tag")
            << u"gate 7; await_since=2026-01-05T08:00:00.000Z"_s
            << u"gate 7;await_since=2026-01-05T09:30:00.125Z"_s << u"gate 7"_s;
        QTest::newRow("empty text")
            << QString() << u"await_since=2026-01-05T09:30:00.125Z"_s << QString();
        QTest::newRow("only a tag, any case")
            << u"AWAIT_SINCE = 2026-01-05T08:00:00Z"_s << u"await_since=2026-01-05T09:30:00.125Z"_s
            << QString();
        QTest::newRow("a tag between two notes")
            << u"a;await_since=2026-01-05T08:00:00Z;b"_s
            << u"a;b;await_since=2026-01-05T09:30:00.125Z"_s << u"a;b"_s;
    }
    void awaitTags()
    {
        QFETCH(QString, text);
        QFETCH(QString, tagged);
        QFETCH(QString, stripped);
        const QDateTime since(QDate(2026, 1, 5), QTime(9, 30, 0, 125), Qt::UTC);
        // The time goes in as local time while the expected tag is in UTC with milliseconds, so a
        // missing conversion would show wherever local time differs from UTC.
        QCOMPARE(RouteProgressMath::withAwaitSince(text, since.toLocalTime()), tagged);
        QCOMPARE(RouteProgressMath::stripAwaitSince(text), stripped);
        // QDateTime compares moments, so this holds whichever time zone the parsed value is
        // expressed in. The 125 milliseconds have to survive the round trip.
        QCOMPARE(RouteProgressMath::parseAwaitSince(tagged), since);
    }

    void awaitTagTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QDateTime>>("since");
        QTest::newRow("with blanks around the sign")
            << u"x; await_since = 2026-01-05T08:00:00.000Z"_s
            << std::optional(QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
        QTest::newRow("no tag") << u"gate 7"_s << std::optional<QDateTime>();
        // A tag whose time can't be read gives the same result as no tag at all, not an invalid
        // QDateTime.
        QTest::newRow("unreadable time") << u"await_since=2026-99"_s << std::optional<QDateTime>();
    }
    void awaitTagTimes()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QDateTime>, since);
        QCOMPARE(RouteProgressMath::parseAwaitSince(text), since);
    }

    // Runs the whole path from live statuses and planned stops to sorted rows, then looks at the
    // values each kind of row carries.
    void boardRows()
    {
        LiveDriverStatus waiting = driver(u"31611111111"_s, TripState::awaitingTask, u"Ivan"_s);
        waiting.addressGps = RouteProgressMath::withAwaitSince({}, now.addSecs(-20 * 60LL));
        LiveDriverStatus longWaiting = driver(u"31622222222"_s, TripState::shiftActive);
        longWaiting.addressGps = RouteProgressMath::withAwaitSince({}, now.addSecs(-50 * 60LL));
        const LiveDriverStatus oneStop = driver(u"31633333333"_s, TripState::withContainer);
        const LiveDriverStatus twoStops = driver(u"31644444444"_s, TripState::coupled);
        const LiveDriverStatus onlyDone = driver(u"31655555555"_s, TripState::coupled);
        // Each of these is left out for a different reason: an id starting with "pc:", an id made
        // for an unavailable driver, the unavailable state, an id without a phone number, and the
        // idle state.
        const QList<LiveDriverStatus> skipped{
            driver(u"pc:AB-12"_s, TripState::coupled),
            driver(LiveDriverStatus::unavailableDriverId(u"brenmoor"_s, u"31666666666"_s),
                   TripState::shiftActive),
            driver(u"31677777777"_s, TripState::unavailable),
            driver(u"no phone"_s, TripState::shiftActive),
            driver(u"31688888888"_s, TripState::idle),
        };
        QHash<QString, QList<PlannedStop>> stops;
        stops.insert(u"31633333333"_s, {stop(u"a"_s, u"ECT"_s, 1)});
        // The stops are given in reverse on purpose: the row has to put them in sortOrder, which
        // makes "b" the first.
        stops.insert(u"31644444444"_s, {stop(u"c"_s, u"APM"_s, 2), stop(u"b"_s, u"RWG"_s, 1)});
        stops.insert(u"31655555555"_s, {stop(u"d"_s, u"RWG"_s, 1, u"done"_s)});

        // The skipped drivers come first and the kept ones are mixed up, so the expected order
        // can't come from the input order.
        const QList<RouteProgressRow> rows = RouteProgressMath::buildRows(
            NoDayTimes(), skipped + QList{twoStops, waiting, oneStop, onlyDone, longWaiting}, stops,
            now);
        QStringList order;
        for (const RouteProgressRow &row : rows)
            order.append(row.phone());
        // Waiting first, the longest first; then the driver without an open stop (not waiting,
        // yet scored like one who waits 0 minutes); then the fewest remaining stops.
        QCOMPARE(order,
                 (QStringList{u"31622222222"_s, u"31611111111"_s, u"31655555555"_s,
                              u"31633333333"_s, u"31644444444"_s}));

        QVERIFY(rows.at(0).awaiting); // an open shift without stops
        QCOMPARE(rows.at(0).awaitingMinutes(now), 50);
        QCOMPARE(rows.at(0).displayName(), u"+31622222222"_s);
        QCOMPARE(rows.at(1).displayName(), u"Ivan"_s);
        QCOMPARE(rows.at(1).etaMinutes, std::nullopt);
        QVERIFY(!rows.at(2).awaiting);
        QCOMPARE(rows.at(2).boardSortScore(now), 100'000.0);
        QCOMPARE(rows.at(3).etaMinutes, std::optional(30));
        // An open stop costs 10,000 points and each minute of the estimate one more, so the number
        // of stops outweighs the minutes: one stop with 30 minutes gives -10,030. Higher scores
        // stand higher on the board.
        QCOMPARE(rows.at(3).boardSortScore(now), -10'000.0 - 30);
        QCOMPARE(rows.at(4).stops.first().id, u"b"_s);
        QCOMPARE(rows.at(4).remainingCount(), 2);
        QCOMPARE(rows.at(4).etaMinutes, std::optional(80));
        QCOMPARE(rows.at(4).truckLabel, u"AB-12"_s);
    }

    // Covers the fallbacks of a row that is filled by hand: a dash for a missing name and phone, 0
    // minutes for a wait that starts in the future, and a phone reduced to its digits.
    void rowGetters()
    {
        RouteProgressRow row;
        QCOMPARE(row.displayName(), u"—"_s);
        row.awaitSince = now.addSecs(300);
        QCOMPARE(row.awaitingMinutes(now), 0);
        row.phoneKey = u"+31 6-12"_s;
        QCOMPARE(row.phone(), u"31612"_s);
        row.stops = {stop(u"1"_s, u"ECT"_s, 1), stop(u"2"_s, u"RWG"_s, 2)};
        // No estimate was set on this row, and a missing one counts as 90 minutes: -2 * 10,000 -
        // 90.
        QCOMPARE(row.boardSortScore(now), -20'000.0 - 90);
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The moc output is included below because
// the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestRouteProgressMath)
#include "tst_route_progress_math.moc"
