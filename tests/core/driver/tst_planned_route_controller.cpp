#include "core/driver/driver_sound_service.h"
#include "core/driver/planned_route_controller.h"
#include "core/trips/trip_controller.h"
#include "geofence_test_bed.h"
#include "memory_route_backend.h"
#include "plain_task.h"
#include "recording_sound_output.h"
#include "scripted_position_source.h"
#include "services/backend/data_sender.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QStringList routeStopTexts(const QList<PlannedStop> &stops)
{
    QStringList texts;
    for (const PlannedStop &stop : stops)
        texts << stop.locationName + u' ' + stop.status;
    return texts;
}

// Takes every trip write, so that a trip the route closes has its report.
class AcceptingTripBackend final : public NeutralDataSender
{
public:
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus) override
    {
        co_return WriteResult{true, 201};
    }
    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent) override
    {
        co_return WriteResult{true, 201};
    }
    QCoro::Task<WriteResult> submitTripReport(TripReport, QString) override
    {
        co_return WriteResult{true, 201};
    }
};

} // namespace

// The planned route over a route held in memory: what an exit completes, what a reload shows
// while a completion is still refused, and when a changed route sounds.
class TestPlannedRouteController : public QObject
{
    Q_OBJECT

    // Stands for the screen too: the trip reports go to it.
    struct Fixture : QObject
    {
        GeofenceTestBed bed;
        ScriptedPositionSource positions{bed.clock};
        std::unique_ptr<CorvaneGeofenceService> engine = bed.engine(positions);
        AcceptingTripBackend tripBackend;
        TripController trip{{tripBackend, positions, bed.preferences, bed.clock}};
        RecordingSoundOutput output;
        DriverSoundService sounds{bed.preferences, output};
        MemoryRouteBackend backend;
        ShiftScene scene{.shiftActive = true};
        QString lastGateLocation;
        QList<TripReport> sentTripReports;
        PlannedRouteController route{services(), scene, host()};

        explicit Fixture(const QStringList &names)
        {
            for (const QString &name : names)
                backend.addStop(name);
            auto loading = route.load();
            QCoro::waitFor(loading);
        }
        PlannedRouteController::Services services()
        {
            return {backend, *engine, trip, sounds, bed.places, bed.clock, bed.preferences};
        }
        PlannedRouteController::Host host()
        {
            return {.situation =
                        [this] {
                            return PlannedRouteController::Situation{.shiftOpen = true,
                                                                     .companyId = u"acme"_s,
                                                                     .driverId = u"31600000002"_s,
                                                                     .lastGateLocation
                                                                     = lastGateLocation};
                        },
                    .persistGateState = [] {},
                    .sendTripReport
                    = [this](TripReport report) { return reportTrip(std::move(report)); },
                    .askAliasMerge = [](const QString &) {}};
        }
        // Starts a trip where the truck stands, answering where it is for the trip's start, its
        // close and the next trip's start; the trip's id, empty when it did not start.
        QString startTripHere()
        {
            const PositionFix here{51.9500, 4.0500, 5, 0, bed.clock.now()};
            for (int request = 0; request < 3; ++request)
                positions.enqueueAnswer({here});
            const TripStart start{.companyId = u"acme"_s,
                                  .driverId = u"31600000002"_s,
                                  .rig = {.truck = {.plate = u"AB-12-CD"_s}}};
            return QCoro::waitFor(trip.startTrip(start)) ? trip.tripIdText() : QString();
        }
        Guarded<> reportTrip(TripReport report)
        {
            sentTripReports.append(std::move(report));
            co_return;
        }
        void enter(const QString &place)
        {
            lastGateLocation = place;
            auto marking = route.markHeadVisited(place);
            QCoro::waitFor(marking);
        }
        void leave()
        {
            auto advancing = route.advanceAfterDeparture();
            QCoro::waitFor(advancing);
        }
    };

private Q_SLOTS:
    // Two stops at the place just left go with one exit; the next place is the destination.
    void anExitCompletesTheStopsAtThePlace()
    {
        Fixture f({u"Alpha Terminal"_s, u"Alpha Terminal"_s, u"Bravo Terminal"_s});
        QSignalSpy notices(&f.route, &PlannedRouteController::noticeRaised);
        f.enter(u"Alpha Terminal"_s);
        QCOMPARE(routeStopTexts(f.route.stops()),
                 (QStringList{u"Alpha Terminal arrived"_s, u"Alpha Terminal pending"_s,
                              u"Bravo Terminal pending"_s}));
        f.leave();
        QCOMPARE(routeStopTexts(f.route.stops()), QStringList{u"Bravo Terminal pending"_s});
        QStringList completed = f.backend.writes.filter(u"complete"_s);
        completed.sort();
        QCOMPARE(completed, (QStringList{u"complete 1"_s, u"complete 2"_s}));
        QCOMPARE(f.scene.destinationName, u"Bravo Terminal"_s);
        QVERIFY(f.scene.visitedPlannedStopId.isEmpty());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(
            notices.first().first().value<RouteNotice>(),
            (RouteNotice{.kind = RouteNotice::Kind::nextStop, .placeName = u"Bravo Terminal"_s}));
    }

    // Leaving the last stop's place closes the open trip, whose report goes to the company, and
    // starts the next one.
    void theTripClosedAtTheExitIsReported()
    {
        Fixture f({u"Alpha Terminal"_s, u"Bravo Terminal"_s});
        const QString firstTrip = f.startTripHere();
        QVERIFY(!firstTrip.isEmpty());
        f.enter(u"Alpha Terminal"_s);
        f.bed.clock.advance(40min);
        f.leave();
        QCOMPARE(f.sentTripReports.size(), 1);
        QCOMPARE(f.sentTripReports.first().tripId, firstTrip);
        QVERIFY(f.trip.isTripOpen());
        QVERIFY(f.trip.tripIdText() != firstTrip);
    }

    // Leaving the yard the shift began at, which is no stop of the route, ends no trip: the
    // trip started there goes on to the route's first stop.
    void anExitFromAPlaceOffTheRouteEndsNoTrip()
    {
        Fixture f({u"Alpha Terminal"_s, u"Bravo Terminal"_s});
        const QString trip = f.startTripHere();
        QVERIFY(!trip.isEmpty());
        f.enter(u"Yard Nine"_s);
        f.bed.clock.advance(10min);
        f.leave();
        QVERIFY(f.sentTripReports.isEmpty());
        QVERIFY(f.trip.isTripOpen());
        QCOMPARE(f.trip.tripIdText(), trip);
        QCOMPARE(f.scene.destinationName, u"Alpha Terminal"_s);
    }

    // An exit from a place on no stop completes nothing and makes the head the destination.
    void anExitFromAnotherPlaceKeepsTheRoute()
    {
        Fixture f({u"Alpha Terminal"_s, u"Bravo Terminal"_s});
        f.lastGateLocation = u"Yard Nine"_s;
        f.leave();
        QCOMPARE(f.route.stops().size(), 2);
        QVERIFY(f.backend.writes.filter(u"complete"_s).isEmpty());
        QCOMPARE(f.scene.destinationName, u"Alpha Terminal"_s);
    }

    // A stop completed here stays hidden while the backend still refuses its completion, and
    // the retries go on until one is taken.
    void aRefusedCompletionStaysHidden()
    {
        Fixture f({u"Alpha Terminal"_s, u"Bravo Terminal"_s});
        f.backend.failWrites = true;
        f.enter(u"Bravo Terminal"_s);
        auto loading = f.route.load();
        QCoro::waitFor(loading);
        QCOMPARE(routeStopTexts(f.route.stops()), QStringList{u"Bravo Terminal arrived"_s});

        f.bed.clock.advance(1s);
        QTRY_COMPARE(f.backend.writes.count(u"complete 1"_s), 2);
        f.backend.failWrites = false;
        f.bed.clock.advance(2s);
        QTRY_COMPARE(f.backend.stops.size(), 1);
        f.bed.clock.advance(10s);
        QCOMPARE(f.backend.writes.count(u"complete 1"_s), 3);
    }

    // The exit moves the route and the trip on at once, the same with the backend fast or as
    // slow as one that does not answer: the completion of the stop left follows behind.
    void theExitDoesNotWaitForTheCompletion()
    {
        Fixture f({u"Alpha Terminal"_s, u"Bravo Terminal"_s});
        QVERIFY(!f.startTripHere().isEmpty());
        f.enter(u"Alpha Terminal"_s);
        f.backend.delayWrites(f.bed.clock, 12s);

        const QCoro::Task<> leaving = plainTask(f.route.advanceAfterDeparture());
        QTRY_VERIFY(leaving.isReady());
        QCOMPARE(f.sentTripReports.size(), 1);
        QVERIFY(f.trip.isTripOpen());
        QCOMPARE(f.scene.destinationName, u"Bravo Terminal"_s);
        QCOMPARE(f.backend.stops.size(), 2);

        f.bed.clock.advance(12s);
        QTRY_COMPARE(f.backend.stops.size(), 1);
    }

    // A stop left while the backend refuses its completion stays owed across a restart: the
    // route read after the restart does not show it again, and its completion is sent until
    // the backend has it.
    void aCompletionOwedAtARestartIsSentAfterIt()
    {
        Fixture f({u"Alpha Terminal"_s, u"Bravo Terminal"_s});
        f.backend.failWrites = true;
        f.enter(u"Alpha Terminal"_s);
        f.leave();
        QCOMPARE(routeStopTexts(f.route.stops()), QStringList{u"Bravo Terminal pending"_s});
        QCOMPARE(f.backend.stops.size(), 2);

        f.backend.failWrites = false;
        ShiftScene scene{.shiftActive = true};
        PlannedRouteController restarted(f.services(), scene, f.host());
        auto loading = restarted.load();
        QCoro::waitFor(loading);

        QCOMPARE(routeStopTexts(restarted.stops()), QStringList{u"Bravo Terminal pending"_s});
        QTRY_COMPARE(f.backend.stops.size(), 1);
        QCOMPARE(f.backend.stops.first().locationName, u"Bravo Terminal"_s);
        // Once the backend has it, nothing more is owed: a later start sends nothing.
        const qsizetype sent = f.backend.writes.count(u"complete 1"_s);
        PlannedRouteController later(f.services(), scene, f.host());
        auto reloading = later.load();
        QCoro::waitFor(reloading);
        QCOMPARE(f.backend.writes.count(u"complete 1"_s), sent);
    }

    // The first load never sounds; a later change does, and an unchanged list does nothing.
    void aChangedRouteSounds()
    {
        Fixture f({u"Alpha Terminal"_s});
        QVERIFY(f.output.played.isEmpty());
        QSignalSpy changes(&f.route, &PlannedRouteController::changed);
        auto unchanged = f.route.load(true);
        QCoro::waitFor(unchanged);
        QVERIFY(changes.isEmpty());
        QVERIFY(f.output.played.isEmpty());

        f.backend.addStop(u"Bravo Terminal"_s);
        auto changed = f.route.load(true);
        QCoro::waitFor(changed);
        QCOMPARE(f.output.played.size(), 1);
        QCOMPARE(f.route.stops().size(), 2);
    }

    // The signature of a list: each stop's id, place, status, order and UTC time.
    void signature()
    {
        PlannedStop stop;
        stop.id = u"7"_s;
        stop.locationName = u"Alpha"_s;
        stop.sortOrder = 2;
        stop.scheduledAt = QDateTime(QDate(2026, 5, 12), QTime(9, 30), Qt::UTC);
        PlannedStop other = stop;
        other.id = u"8"_s;
        other.scheduledAt.reset();
        QCOMPARE(PlannedRouteController::signatureOf({stop, other}),
                 u"7|Alpha|pending|2|2026-05-12T09:30:00Z;8|Alpha|pending|2|"_s);
    }
};

QTEST_GUILESS_MAIN(TestPlannedRouteController)
#include "tst_planned_route_controller.moc"
