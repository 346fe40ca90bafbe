/*
 * Checks two answers a plain route value gives without any controller or backend: the minutes left
 * on the route and the target for navigation. Each data function builds displays from the same
 * two-stop route and changes only the fields its row is about. The matching test passes in a fixed
 * time and, where a position is needed, a lambda that stands in for the entry lookup and records
 * the key it was asked for. That recorded key shows which place the display chose, not just what
 * came back.
 */
#include "core/driver/driver_route_display.h"
#include "core/places/gate_loader.h"
#include "core/trips/day_times.h"

#include <QTest>

using namespace Qt::StringLiterals;

// QTest columns and QFETCH carry values through the meta-type system, so a custom type used as a
// column has to be declared here, outside the unnamed namespace.
Q_DECLARE_METATYPE(DriverRouteDisplay)
Q_DECLARE_METATYPE(std::optional<NavigationTarget>)

namespace {

// A fixed UTC instant keeps elapsed times, such as 20 minutes in a terminal, independent of the
// machine's clock and time zone.
const QDateTime routeNow = QDateTime(QDate(2026, 5, 12), QTime(10, 0), Qt::UTC);

// Only the name identifies the place; locationId stays at its default, so the tests expect the
// lookup key to be the slug of the name.
PlannedStop routeStop(const QString &name, const QString &status = u"pending"_s)
{
    PlannedStop stop;
    stop.id = name;
    stop.locationName = name;
    stop.status = status;
    return stop;
}

DriverRouteDisplay twoStopRoute()
{
    return {.shiftOpen = true,
            .stops = {routeStop(u"Alpha Terminal"_s), routeStop(u"Bravo Terminal"_s)}};
}

} // namespace

// The route's estimate for the location hub and the place the navigation action heads for.
class TestDriverRouteDisplay : public QObject
{
    Q_OBJECT

    GateLoader m_places;

private Q_SLOTS:
    void eta_data()
    {
        QTest::addColumn<DriverRouteDisplay>("display");
        QTest::addColumn<std::optional<int>>("minutes");
        // 30 minutes at each stop and 20 on the road between them: 30 + 20 + 30 = 80.
        QTest::newRow("two stops on the road") << twoStopRoute() << std::optional(80);
        DriverRouteDisplay inside = twoStopRoute();
        inside.inside = true;
        inside.lastGateLocation = u"Alpha Terminal"_s;
        inside.stops[0].status = u"arrived"_s;
        // 20 of the first stop's 30 minutes are used up, so 10 + 20 + 30 = 60 remain.
        inside.terminalStartedAt = routeNow.addSecs(-20 * 60LL);
        QTest::newRow("20 minutes into the first stop") << inside << std::optional(60);
        DriverRouteDisplay closed = twoStopRoute();
        closed.shiftOpen = false;
        // No estimate is an empty optional, which differs from an estimate of 0 minutes.
        QTest::newRow("shift closed") << closed << std::optional<int>();
        QTest::newRow("no stops") << DriverRouteDisplay{.shiftOpen = true} << std::optional<int>();
    }
    void eta()
    {
        QFETCH(DriverRouteDisplay, display);
        QFETCH(std::optional<int>, minutes);
        QCOMPARE(display.etaMinutes(NoDayTimes(), routeNow), minutes);
    }

    // On the road the estimate counts the way from the truck to the first stop's entry: about
    // 25 km (0.225° of latitude) at 40 km/h is 38 minutes before the two stops' 80.
    void etaCountsTheWayToTheFirstStop_data()
    {
        QTest::addColumn<std::optional<GeoPoint>>("truck");
        QTest::addColumn<bool>("entryKnown");
        QTest::addColumn<int>("minutes");
        const GeoPoint far{51.725, 4.5};
        QTest::newRow("25 km away") << std::optional(far) << true << 38 + 80;
        QTest::newRow("no position") << std::optional<GeoPoint>() << true << 80;
        QTest::newRow("no entry pin") << std::optional(far) << false << 80;
    }
    void etaCountsTheWayToTheFirstStop()
    {
        QFETCH(std::optional<GeoPoint>, truck);
        QFETCH(bool, entryKnown);
        QFETCH(int, minutes);
        DriverRouteDisplay display = twoStopRoute();
        display.driverPoint = truck;
        QString asked;
        const auto entry = [&asked, entryKnown](const QString &key) -> std::optional<GeoPoint> {
            asked = key;
            return entryKnown ? std::optional(GeoPoint{51.95, 4.5}) : std::nullopt;
        };
        QCOMPARE(display.etaMinutes(NoDayTimes(), routeNow, entry), std::optional(minutes));
        // The key is checked only with a truck position; without one the test leaves open whether
        // the lookup is called.
        if (truck)
            QCOMPARE(asked, GateLoader::slug(u"Alpha Terminal"));
    }

    // Inside: the place and where the truck entered; on the road: the destination at its entry
    // position, else the first stop; without a place nothing.
    void navigation_data()
    {
        QTest::addColumn<DriverRouteDisplay>("display");
        QTest::addColumn<QString>("label");
        QTest::addColumn<std::optional<double>>("lat");
        QTest::addColumn<QString>("askedKey");
        DriverRouteDisplay inside = twoStopRoute();
        inside.inside = true;
        inside.lastGateLocation = u"Delta Terminal"_s;
        // This latitude differs from the 52.0 the lookup returns, so the row shows which source
        // was used; the empty key expects no lookup at all.
        inside.insidePoint = GeoPoint{51.1, 4.1};
        QTest::newRow("inside") << inside << u"Delta Terminal"_s << std::optional(51.1)
                                << QString();
        DriverRouteDisplay heading = twoStopRoute();
        heading.destinationName = u"Echo Terminal"_s;
        // The key is deliberately not the slug of the name, so a key rebuilt from the name would
        // fail. The two stops remain in the route, which shows that the destination goes before
        // the first stop.
        heading.destinationKey = u"echo-key"_s;
        QTest::newRow("destination")
            << heading << u"Echo Terminal"_s << std::optional(52.0) << u"echo-key"_s;
        QTest::newRow("first stop") << twoStopRoute() << u"Alpha Terminal"_s << std::optional(52.0)
                                    << GateLoader::slug(u"Alpha Terminal");
    }
    void navigation()
    {
        QFETCH(DriverRouteDisplay, display);
        QFETCH(QString, label);
        QFETCH(std::optional<double>, lat);
        QFETCH(QString, askedKey);
        QString asked;
        const std::optional<NavigationTarget> target = display.navigationTarget(
            [&asked](const QString &key) {
                asked = key;
                return std::optional(GeoPoint{52.0, 4.5});
            },
            m_places);
        // QVERIFY leaves the function on failure, so the dereferences below never touch an empty
        // optional.
        QVERIFY(target);
        QCOMPARE(target->label, label);
        QCOMPARE(target->lat, lat);
        QCOMPARE(asked, askedKey);
    }
    void noPlaceNoNavigation()
    {
        // Neither inside, nor a destination, nor a stop: every source of a place is absent.
        const DriverRouteDisplay nowhere{.shiftOpen = true};
        QVERIFY(!nowhere.navigationTarget([](const QString &) { return std::nullopt; }, m_places));
    }
};

QTEST_GUILESS_MAIN(TestDriverRouteDisplay)
#include "tst_driver_route_display.moc"
