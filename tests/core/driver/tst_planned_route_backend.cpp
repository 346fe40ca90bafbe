#include "core/app/app_root.h"
#include "core/app/driver_controller_services.h"
#include "core/driver/driver_gate_model.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/location_hub_view.h"
#include "core/driver/planned_route_sheet_model.h"
#include "core/driver/shift_scene.h"
#include "core/place_services/manual_gate_dialog_model.h"
#include "core/place_services/place_pick_lists_loader.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/trips/route_progress_math.h"
#include "local_backend.h"
#include "scripted_position_source.h"
#include "scripted_rig_prompts.h"
#include "scripted_shift.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString routeDriverPhone = u"31611600044"_s;
const GeoPoint routeRoadPoint{51.8851, 4.2867};
// The entry pin of the last stop; its exit pin lies far off, so a truck well away has left.
const GeoPoint charlieEntry{51.95, 4.05};
const GeoPoint charlieExit = offsetBy(charlieEntry, 0, -3000);

// A stop as the backend holds it: place, status and order.
struct StoredStop
{
    QString name;
    QString status;
    int sortOrder = 0;

    friend bool operator==(const StoredStop &, const StoredStop &) = default;
};

char *toString(const StoredStop &stop)
{
    return QTest::toString(u"%1 %2 %3"_s.arg(stop.name, stop.status).arg(stop.sortOrder));
}

using StoredStops = QList<StoredStop>;

QStringList stopNames(const QList<PlannedStop> &stops)
{
    QStringList names;
    for (const PlannedStop &stop : stops)
        names << stop.locationName + u' ' + stop.status;
    return names;
}

} // namespace

// The driver's planned route over the local backend: stops A, B and C that a planner put on the
// route, an automatic entry at C and its undo as a mistake, the exit that leaves the driver
// waiting for a task, a route that cannot be read and a stop added twice in a row.
class TestPlannedRouteBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    QString m_token;
    std::shared_ptr<VirtualClock> m_clock;
    std::shared_ptr<ScriptedPositionSource> m_positions;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<DriverScreenController> m_screen;

    [[nodiscard]] bool settleUntil(const std::function<bool()> &done,
                                   std::chrono::milliseconds span = 30s)
    {
        for (auto passed = 0ms; passed < span; passed += 100ms) {
            if (QTest::qWaitFor(done, 10))
                return true;
            m_clock->advance(100ms);
        }
        return done();
    }

    [[nodiscard]] StoredStops storedStops() const
    {
        QSqlQuery query(m_backend->database().connection());
        StoredStops stops;
        if (!query.exec(
                u"SELECT location_name, status, sort_order FROM planned_stops"
                " WHERE driver_phone = '%1' ORDER BY sort_order, id"_s.arg(routeDriverPhone)))
            return {{u"query failed"_s, {}, -1}};
        while (query.next())
            stops << StoredStop{query.value(0).toString(), query.value(1).toString(),
                                query.value(2).toInt()};
        return stops;
    }

    void insertStop(const QString &name, int sortOrder)
    {
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO planned_stops (company_id, driver_phone, location_name, location_id,"
            " location_type, sort_order, created_by, status) VALUES"
            " ('acme', '%1', '%2', '%3', 'terminal', %4, 'planner', 'pending')"_s
                .arg(routeDriverPhone, name, GateLoader::slug(name))
                .arg(sortOrder)));
    }

    [[nodiscard]] QList<PlannedStop> routeStops() const { return m_screen->routeDisplay().stops; }

    void insertCharliePins()
    {
        QVERIFY(m_backend->database().exec(
            u"DELETE FROM terminals WHERE location_id = 'charlie-terminal'"_s));
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO terminals (gate_id, location_id, location_name, gate_role, coordinates,"
            " company_id, popularity, confirm_count) VALUES"
            " ('charlie-terminal_entry', 'charlie-terminal', 'Charlie Terminal', 'entry', '%1',"
            " 'acme', 5, 3),"
            " ('charlie-terminal_exit', 'charlie-terminal', 'Charlie Terminal', 'exit', '%2',"
            " 'acme', 5, 3)"_s.arg(charlieEntry.toText(), charlieExit.toText())));
    }

    // The screen with an open shift on the road, its route A, B, C loaded.
    [[nodiscard]] bool openShiftWithRoute()
    {
        m_root = TestRoot{.backend = m_backend->rootUrl(),
                          .anonKey = m_backend->anonKey(),
                          .preferences = std::make_shared<MemoryPreferenceStore>(),
                          .clock = m_clock,
                          .positionSource = m_positions,
                          .sessionToken = m_token}
                     .build();
        const AuthSession session(routeDriverPhone, u"acme"_s, u"Dan"_s, {u"driver"_s}, {});
        m_screen = std::make_unique<DriverScreenController>(
            session, ControllerServices::driverScreen(*m_root));
        m_positions->enqueueAnswer(
            {PositionFix{routeRoadPoint.lat, routeRoadPoint.lng, 5, 0, m_clock->now()}});
        m_screen->startShift();
        return settleUntil([this] {
            return m_screen->shiftActive() && m_screen->tripStatus() && routeStops().size() == 3;
        });
    }

    // The truck stops at the entry pin of the last stop, or drives well away from it, until
    // the engine has confirmed one crossing; true when it is of that direction there, with its
    // notice in *notice.
    [[nodiscard]] bool cross(GateDirection direction, CrossingNotice *notice = nullptr)
    {
        QSignalSpy notices(m_screen.get(), &DriverScreenController::crossingNoticeShown);
        const bool entry = direction == GateDirection::in;
        const GeoPoint at = entry ? offsetBy(charlieEntry, 0, 3) : offsetBy(charlieEntry, 3000, 0);
        for (int fix = 0; fix < 20 && notices.isEmpty(); ++fix) {
            m_clock->advance(1s);
            m_positions->pushFix(PositionFix{at.lat, at.lng, 5, entry ? 0 : 10.0, m_clock->now()});
            std::ignore = QTest::qWaitFor([&notices] { return !notices.isEmpty(); }, 50);
        }
        if (notices.size() != 1)
            return false;
        const CrossingNotice noticed = notices.first().first().value<CrossingNotice>();
        if (notice)
            *notice = noticed;
        return noticed.event.direction == direction
            && noticed.event.locationId == u"charlie-terminal";
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"planned_route"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        m_token = m_backend->signInNewUser(routeDriverPhone, u"acme"_s, u"driver"_s);
        QVERIFY(!m_token.isEmpty());
    }
    void init()
    {
        QVERIFY(m_backend->database().exec(u"DELETE FROM planned_stops"_s));
        QVERIFY(m_backend->database().exec(u"DELETE FROM live_status"_s));
        insertStop(u"Alpha Terminal"_s, 1);
        insertStop(u"Bravo Terminal"_s, 2);
        insertStop(u"Charlie Terminal"_s, 3);
        insertCharliePins();
        m_clock = std::make_shared<VirtualClock>();
        m_positions = std::make_shared<ScriptedPositionSource>(*m_clock);
        QVERIFY(openShiftWithRoute());
    }
    void cleanup()
    {
        m_screen.reset();
        m_root.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An entry at the last stop passes A and B and marks C arrived; the driver's "mistake"
    // puts back all three as they were, not only C.
    void aFalseEntryPutsBackEveryStopItChanged()
    {
        const StoredStops before{{u"Alpha Terminal"_s, u"pending"_s, 1},
                                 {u"Bravo Terminal"_s, u"pending"_s, 2},
                                 {u"Charlie Terminal"_s, u"pending"_s, 3}};
        QCOMPARE(storedStops(), before);

        CrossingNotice entry;
        QVERIFY(cross(GateDirection::in, &entry));
        QVERIFY(settleUntil([this] {
            return storedStops() == StoredStops{{u"Charlie Terminal"_s, u"arrived"_s, 3}};
        }));
        QCOMPARE(stopNames(routeStops()), QStringList{u"Charlie Terminal arrived"_s});
        QVERIFY(!m_screen->scene().visitedPlannedStopId.isEmpty());

        m_screen->reportCrossingMistake(entry);
        QVERIFY(settleUntil([&] { return storedStops() == before; }));
        QVERIFY(settleUntil([this] { return routeStops().size() == 3; }));
        QCOMPARE(stopNames(routeStops()),
                 (QStringList{u"Alpha Terminal pending"_s, u"Bravo Terminal pending"_s,
                              u"Charlie Terminal pending"_s}));
        QVERIFY(m_screen->scene().visitedPlannedStopId.isEmpty());
        // The route's head is the destination again.
        QCOMPARE(m_screen->scene().destinationName, u"Alpha Terminal"_s);
    }

    // The exit from the last stop completes it; the next reload shows the driver waiting for a
    // task since the time of that reload.
    void theExitFromTheLastStopLeavesTheDriverWaiting()
    {
        QVERIFY(cross(GateDirection::in));
        QVERIFY(settleUntil([this] { return storedStops().size() == 1; }));
        QVERIFY(cross(GateDirection::out));
        QVERIFY(settleUntil([this] { return storedStops().isEmpty(); }));
        QVERIFY(routeStops().isEmpty());
        QVERIFY(!m_screen->scene().destinationActive);

        QVERIFY(settleUntil([this] {
            return m_screen->statusBarInput().tripState == TripStates::TripState::awaitingTask;
        }));
        const std::optional<QDateTime> since
            = RouteProgressMath::parseAwaitSince(m_screen->tripStatus()->addressGps);
        QVERIFY(since);
        QVERIFY(*since <= m_clock->now());
        QVERIFY(*since >= m_clock->now().addSecs(-15));
        QVERIFY(settleUntil([this] {
            QSqlQuery query(m_backend->database().connection());
            return query.exec(u"SELECT trip_state, address_gps FROM live_status"_s) && query.next()
                && query.value(0).toString() == u"awaitingTask"_s
                && query.value(1).toString().contains(u"await_since="_s);
        }));
    }

    // An exit found false puts back the stop it completed, visited again.
    void aFalseExitPutsBackTheStopItCompleted()
    {
        QVERIFY(cross(GateDirection::in));
        QVERIFY(settleUntil([this] {
            return storedStops() == StoredStops{{u"Charlie Terminal"_s, u"arrived"_s, 3}};
        }));
        CrossingNotice exit;
        QVERIFY(cross(GateDirection::out, &exit));
        QVERIFY(settleUntil([this] { return storedStops().isEmpty(); }));

        m_screen->reportCrossingMistake(exit);
        QVERIFY(settleUntil([this] {
            return storedStops() == StoredStops{{u"Charlie Terminal"_s, u"arrived"_s, 3}};
        }));
        QVERIFY(settleUntil([this] {
            return stopNames(routeStops()) == QStringList{u"Charlie Terminal arrived"_s};
        }));
        QCOMPARE(m_screen->scene().visitedPlannedStopId, routeStops().constFirst().id);
    }

    // A crossing reported as a mistake while another driver action is being sent is not taken
    // back: the gate state stands, and so does everything it did to the route.
    void aMistakeTheCorrectionRefusesKeepsTheRoute_data()
    {
        QTest::addColumn<GateDirection>("direction");
        QTest::newRow("entry") << GateDirection::in;
        QTest::newRow("exit") << GateDirection::out;
    }
    void aMistakeTheCorrectionRefusesKeepsTheRoute()
    {
        QFETCH(GateDirection, direction);
        // The entry at the last stop passes the two before it; the exit completes it.
        CrossingNotice last;
        QVERIFY(cross(GateDirection::in, &last));
        StoredStops stored{{u"Charlie Terminal"_s, u"arrived"_s, 3}};
        if (direction == GateDirection::out) {
            QVERIFY(settleUntil([&] { return storedStops() == stored; }));
            QVERIFY(cross(GateDirection::out, &last));
            stored.clear();
        }
        QVERIFY(settleUntil([&] { return storedStops() == stored; }));
        const QStringList route
            = stored.isEmpty() ? QStringList() : QStringList{u"Charlie Terminal arrived"_s};
        QVERIFY(settleUntil([&] { return stopNames(routeStops()) == route; }));
        // The trip's start is on its way to the backend.
        ScriptedRigDialogPrompts dialogs;
        dialogs.trucks = {TakeTruckResult{.plate = u"BX-402-K"_s, .internal = u"T12"_s}};
        ScriptedRigPrompts questions;
        m_screen->setPrompts(nullptr, &dialogs, &questions);
        m_screen->toggleTrip();
        QVERIFY(m_screen->busy());

        m_screen->reportCrossingMistake(last);

        QVERIFY(!settleUntil([&] { return storedStops() != stored; }, 5s));
        QCOMPARE(stopNames(routeStops()), route);
        QCOMPARE(m_screen->gateModel().state(true).gateAction, std::optional(direction));
        m_screen->setPrompts(nullptr, nullptr, nullptr);
    }

    // A route that cannot be read is not an empty one: the stops stay, with a notice, and the
    // next add still refuses the place that is already last.
    void aFailedReadKeepsTheRoute()
    {
        QSignalSpy notices(&m_screen->routeModel(), &DriverRouteModel::noticeRaised);
        QVERIFY(m_backend->database().exec(
            u"ALTER TABLE planned_stops RENAME TO planned_stops_away"_s));
        QVERIFY(settleUntil([&notices] { return !notices.isEmpty(); }, 25s));
        QCOMPARE(routeStops().size(), 3);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().value<RouteNotice>().kind, RouteNotice::Kind::loadFailed);

        auto adding = m_screen->routeModel().addStopAhead({.name = u"Charlie Terminal"_s}, {});
        QVERIFY(!QCoro::waitFor(adding));
        QCOMPARE(notices.last().first().value<RouteNotice>().kind,
                 RouteNotice::Kind::duplicateLast);
        QVERIFY(m_backend->database().exec(
            u"ALTER TABLE planned_stops_away RENAME TO planned_stops"_s));
        QCOMPARE(storedStops().size(), 3);
        // The route is read again: a stop planned meanwhile shows.
        insertStop(u"Delta Terminal"_s, 4);
        QVERIFY(settleUntil([this] { return routeStops().size() == 4; }, 25s));
        QCOMPARE(stopNames(routeStops()).constLast(), u"Delta Terminal pending"_s);
        QCOMPARE(notices.size(), 2);
    }

    // Waalhaven Container Depot, a warehouse with two gate pins and two firms: a firm picked for
    // a stop ahead, and another picked in the route sheet, are stops at the depot under the
    // firms' names; the depot's profile and both pins keep their name and kind.
    void aFirmPickedForAStopRenamesNoPlace()
    {
        for (const QString &sql :
             {u"DELETE FROM location_profiles WHERE location_id = 'waalhaven-container-depot'"_s,
              u"DELETE FROM terminals WHERE location_id = 'waalhaven-container-depot'"_s,
              u"DELETE FROM location_firms WHERE location_id = 'waalhaven-container-depot'"_s,
              u"INSERT INTO location_profiles (location_id, display_name, location_type)"
              " VALUES ('waalhaven-container-depot', 'Waalhaven Container Depot', 'warehouse')"_s,
              u"INSERT INTO terminals (gate_id, location_id, location_name, gate_role,"
              " coordinates, company_id, location_type) VALUES"
              " ('waalhaven-container-depot_entry', 'waalhaven-container-depot',"
              " 'Waalhaven Container Depot', 'entry', '51.8801, 4.4302', 'acme', 'warehouse'),"
              " ('waalhaven-container-depot_exit', 'waalhaven-container-depot',"
              " 'Waalhaven Container Depot', 'exit', '51.8822, 4.4340', 'acme', 'warehouse')"_s,
              u"INSERT INTO location_firms (firm_id, location_id, firm_name, company_id,"
              " popularity) VALUES"
              " ('wcd_rijnmond', 'waalhaven-container-depot', 'Rijnmond Chassis Service',"
              " 'acme', 2),"
              " ('wcd_north-sea', 'waalhaven-container-depot', 'North Sea Reefer Repair',"
              " 'acme', 1)"_s})
            QVERIFY2(m_backend->database().exec(sql), qPrintable(sql));
        const auto placeRows = [this] {
            QSqlQuery query(m_backend->database().connection());
            QStringList rows;
            query.exec(u"SELECT 'profile ' || display_name || ' ' || location_type"
                       " FROM location_profiles WHERE location_id = 'waalhaven-container-depot'"
                       " UNION ALL SELECT gate_id || ' ' || location_name FROM terminals"
                       " WHERE location_id = 'waalhaven-container-depot' ORDER BY 1"_s);
            while (query.next())
                rows << query.value(0).toString();
            return rows;
        };
        const QStringList before = placeRows();
        QCOMPARE(before.size(), 3);
        DataSender &sender = m_root->dataSender();
        const GateLoader &places = m_root->places();
        auto loading = loadPlacePickLists(&sender, &m_root->placeSuggestions());
        const PlacePickLists offered = QCoro::waitFor(loading);
        QCOMPARE(offered.firms.size(), 2);
        // The firm as the place picker answers it: chosen where the two share the depot.
        const auto firmPick = [&](const QString &firmName) {
            const ManualGateDialogModel picker({m_root->placeSuggestions(), places},
                                               {.mode = ManualGateDialogModel::Mode::destination,
                                                .knownNames = offered.knownNames,
                                                .firms = offered.firms,
                                                .gates = offered.gates});
            const std::optional<ManualGateDialogModel::Pick> picked
                = picker.pick(u"Waalhaven Container Depot"_s);
            std::optional<LocationFirm> firm;
            for (const LocationFirm &candidate : picked->firmChoice) {
                if (candidate.firmName == firmName)
                    firm = candidate;
            }
            return picker.result(*picked, firm);
        };

        auto adding
            = m_screen->routeModel().addStopAhead(firmPick(u"Rijnmond Chassis Service"_s), offered);
        QVERIFY(QCoro::waitFor(adding));
        PlannedRouteSheetModel sheet(
            {sender, places, *m_clock, m_root->driverSounds(), m_root->placeSuggestions()},
            {.companyId = u"acme"_s,
             .actingPhone = routeDriverPhone,
             .driverPhone = routeDriverPhone,
             .stops = routeStops()});
        auto sheetLoading = sheet.loadPickLists();
        QCoro::waitFor(sheetLoading);
        auto sheetAdding = sheet.add(firmPick(u"North Sea Reefer Repair"_s));
        QCoro::waitFor(sheetAdding);

        QCOMPARE(storedStops().mid(3),
                 (StoredStops{{u"Rijnmond Chassis Service"_s, u"pending"_s, 4},
                              {u"North Sea Reefer Repair"_s, u"pending"_s, 5}}));
        // Both stops are the depot, of the depot's kind.
        QSqlQuery atDepot(m_backend->database().connection());
        QVERIFY(atDepot.exec(u"SELECT count(*) || ' ' || string_agg(DISTINCT location_type, ',')"
                             " FROM planned_stops"
                             " WHERE location_id = 'waalhaven-container-depot'"_s)
                && atDepot.next());
        QCOMPARE(atDepot.value(0).toString(), u"2 warehouse"_s);
        QCOMPARE(placeRows(), before);
    }

    // A new stop goes to the end with the next order; the same place right after is refused.
    void aPlaceAddedTwiceInARowIsRefused()
    {
        QSignalSpy notices(&m_screen->routeModel(), &DriverRouteModel::noticeRaised);
        auto adding = m_screen->routeModel().addStopAhead({.name = u"Delta Terminal"_s}, {});
        QVERIFY(QCoro::waitFor(adding));
        QCOMPARE(storedStops().constLast(), (StoredStop{u"Delta Terminal"_s, u"pending"_s, 4}));
        QCOMPARE(routeStops().size(), 4);

        auto again = m_screen->routeModel().addStopAhead({.name = u"Delta Terminal"_s}, {});
        QVERIFY(!QCoro::waitFor(again));
        QCOMPARE(storedStops().size(), 4);
        QCOMPARE(notices.size(), 1);
        const RouteNotice refused = notices.first().first().value<RouteNotice>();
        QCOMPARE(refused.kind, RouteNotice::Kind::duplicateLast);
        QCOMPARE(
            refused.text(),
            u"⚠️ «Delta Terminal» уже остання — не двічі підряд"_s);
    }
};

QTEST_GUILESS_MAIN(TestPlannedRouteBackend)
#include "tst_planned_route_backend.moc"
