#include "claims_token.h"
#include "core/app/app_root.h"
#include "core/app/driver_controller_services.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/driver_state_storage.h"
#include "core/driver/location_hub_view.h"
#include "core/models/common/json_fields.h"
#include "core/places/location_alias_registry.h"
#include "core/places/terminal_suggestions_service.h"
#include "scripted_driver_prompts.h"
#include "scripted_position_source.h"
#include "services/backend/data_sender.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString wiringDriverPhone = u"31611700007"_s;
const GeoPoint roadPoint{51.8851, 4.2867};

// What the driver screen reads and writes of the route and the places: the driver's stops, the
// saved place names, the merged aliases and the company's journal as a test sets them, and the
// stops, location profiles and jams it was sent. Every other write is stored.
class RouteWiringBackend final : public NeutralDataSender
{
public:
    QList<PlannedStop> stops;
    QStringList savedNames;
    QList<LocationAlias> aliases;
    QList<QJsonObject> journal;
    QStringList profiles;
    QList<RoutesBackend::TrafficJamReport> jams;

    void addStopAt(const QString &name)
    {
        PlannedStop stop;
        stop.id = u"stop-%1"_s.arg(++m_nextId);
        stop.locationName = name;
        stop.locationId = GateLoader::slug(name);
        stop.status = u"pending"_s;
        stop.sortOrder = int(stops.size()) + 1;
        stops << stop;
    }

    QCoro::Task<ReadResult<QList<PlannedStop>>> fetchPlannedStops(QString, QString) override
    {
        co_return QList<PlannedStop>(stops);
    }
    QCoro::Task<bool> addPlannedStop(NewPlannedStop stop) override
    {
        addStopAt(stop.locationName);
        co_return true;
    }
    QCoro::Task<ReadResult<QStringList>> fetchSavedTerminalNames() override
    {
        co_return QStringList(savedNames);
    }
    QCoro::Task<ReadResult<QList<LocationAlias>>>
    fetchLocationAliases(std::chrono::milliseconds) override
    {
        co_return QList<LocationAlias>(aliases);
    }
    QCoro::Task<ReadResult<QList<QJsonObject>>> fetchTerminalEvents(QString) override
    {
        co_return QList<QJsonObject>(journal);
    }
    QCoro::Task<bool> upsertLocationProfile(QString name, QString id, QString type) override
    {
        profiles << QStringList{name, id, type}.join(u'|');
        co_return true;
    }
    QCoro::Task<QString> reportTrafficJam(TrafficJamReport report, std::chrono::minutes) override
    {
        jams << report;
        co_return u"jam-1"_s;
    }
    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent) override
    {
        co_return WriteResult{true, 201};
    }
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus) override
    {
        co_return WriteResult{true, 201};
    }

private:
    int m_nextId = 0;
};

// A journal row of the company's day, `ago` before the clock's time.
QJsonObject journalRow(const QDateTime &now, std::chrono::minutes ago, const QString &event,
                       const QString &place, const QString &meta = {})
{
    return {{u"event_type"_s, event},
            {u"event_time"_s, JsonFields::localIsoMicrosText(now.addSecs(-60 * ago.count()))},
            {u"driver_phone"_s, u"31611700099"_s},
            {u"terminal_name"_s, place},
            {u"address_gps"_s, meta}};
}

} // namespace

// What the driver gives and what the backend knows reach where the screen's built controller
// sends them: the place names and aliases read at the start, a stop added ahead with its new
// place's profile and the alias question, the route's estimate from the day's measured times,
// and a jam placed at the destination.
class TestDriverRouteWiring : public QObject
{
    Q_OBJECT

    std::shared_ptr<VirtualClock> m_clock;
    std::shared_ptr<ScriptedPositionSource> m_positions;
    std::shared_ptr<RouteWiringBackend> m_backend;
    std::shared_ptr<MemoryPreferenceStore> m_preferences;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<DriverScreenController> m_screen;
    ScriptedDriverPrompts *m_prompts = nullptr;

    void settle(std::chrono::milliseconds span = 1s)
    {
        for (auto passed = 0ms; passed < span; passed += 100ms) {
            m_clock->advance(100ms);
            QCoreApplication::processEvents();
        }
    }

    // The screen as the program builds it; with an open shift on the road when asked.
    DriverScreenController &open(bool shiftOpen)
    {
        if (shiftOpen)
            DriverStateStorage::save(
                *m_preferences, wiringDriverPhone,
                {.shiftActive = true, .shiftStartedAt = m_clock->now().addSecs(-3600)});
        m_root = TestRoot{.preferences = m_preferences,
                          .clock = m_clock,
                          .positionSource = m_positions,
                          .sessionToken = tokenFor({u"acme"_s}),
                          .dataSender = m_backend}
                     .build();
        const AuthSession session(wiringDriverPhone, u"acme"_s, u"Dan"_s, {u"driver"_s}, {});
        m_screen = std::make_unique<DriverScreenController>(
            session, ControllerServices::driverScreen(*m_root));
        m_prompts = new ScriptedDriverPrompts;
        m_prompts->setParent(m_screen.get());
        m_screen->setPrompts(m_prompts, nullptr, nullptr);
        settle();
        return *m_screen;
    }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_shared<VirtualClock>();
        m_positions = std::make_shared<ScriptedPositionSource>(*m_clock);
        m_backend = std::make_shared<RouteWiringBackend>();
        m_preferences = std::make_shared<MemoryPreferenceStore>();
    }
    void cleanup()
    {
        m_prompts = nullptr;
        m_screen.reset();
        m_root.reset();
    }

    // At its start, with the shift closed too, the screen reads the place names it offers and
    // the names merged as one place on the other devices.
    void theStartReadsThePlaceNamesAndTheAliases()
    {
        m_backend->savedNames = {u"Alpha Terminal"_s, u"Kade Noord"_s};
        m_backend->aliases
            = {{.locationId = u"alpha-terminal"_s, .aliasName = u"APM Alpha"_s},
               {.locationId = u"alpha-terminal"_s, .aliasName = u"Alpha Terminal"_s}};
        DriverScreenController &screen = open(false);
        QVERIFY(!screen.shiftActive());

        QCOMPARE(m_root->placeSuggestions().knownDbNames(),
                 (QStringList{u"Alpha Terminal"_s, u"Kade Noord"_s}));
        QVERIFY(m_root->locationAliases().samePlace(u"APM Alpha", u"Alpha Terminal"));
    }

    // A stop added ahead at a place no list knows gets its location profile first; a known
    // place does not, nor a firm picked at a known place (its profile names the place and all of
    // its pins). Once added, the driver is asked whether the place is one he named otherwise; a
    // stop refused as the last one again asks nothing and writes nothing.
    void aStopAheadStoresItsNewPlaceAndAsksAboutItsName_data()
    {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("route");
        QTest::addColumn<LocationPickResult>("pick");
        QTest::addColumn<QStringList>("profiles");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QStringList>("aliasQuestions");
        const LocationPickResult rwg{.name = u"RWG Terminal"_s};
        QTest::newRow("a place no list knows")
            << QStringList{u"Kade Noord"_s} << QStringList{u"Kade Noord"_s} << rwg
            << QStringList{u"RWG Terminal|rwg-terminal|terminal"_s} << true
            << QStringList{u"RWG Terminal: RWG"_s};
        QTest::newRow("a place the backend knows")
            << QStringList{u"Kade Noord"_s, u"RWG Terminal"_s} << QStringList{u"Kade Noord"_s}
            << rwg << QStringList{} << true << QStringList{u"RWG Terminal: RWG"_s};
        QTest::newRow("a firm at a known place")
            << QStringList{u"Kade Noord"_s} << QStringList{u"Kade Noord"_s}
            << LocationPickResult{.name = u"Rijnmond Chassis Service"_s,
                                  .locationId = u"waalhaven-container-depot"_s}
            << QStringList{} << true << QStringList{};
        QTest::newRow("the last stop again")
            << QStringList{u"Kade Noord"_s} << QStringList{u"RWG Terminal"_s} << rwg
            << QStringList{} << false << QStringList{};
    }
    void aStopAheadStoresItsNewPlaceAndAsksAboutItsName()
    {
        QFETCH(QStringList, saved);
        QFETCH(QStringList, route);
        QFETCH(LocationPickResult, pick);
        QFETCH(QStringList, profiles);
        QFETCH(bool, added);
        QFETCH(QStringList, aliasQuestions);
        m_backend->savedNames = saved;
        for (const QString &name : std::as_const(route))
            m_backend->addStopAt(name);
        DriverScreenController &screen = open(true);
        QVERIFY(screen.shiftActive());
        TerminalSuggestionsService &suggestions = m_root->placeSuggestions();
        for (const QString &name :
             {u"RWG"_s, u"Shell Botlek"_s, u"Moerdijk Parking"_s, u"Waalhaven Depot"_s})
            suggestions.remember(name);
        QCOMPARE(screen.routeDisplay().stops.size(), route.size());
        // What the place picker offered.
        const PlacePickLists offered{
            .visitedNames = suggestions.memoryNames(),
            .knownNames = suggestions.knownDbNames(),
            .firms = {{.firmId = u"f1"_s,
                       .locationId = u"waalhaven-container-depot"_s,
                       .firmName = u"Rijnmond Chassis Service"_s},
                      {.firmId = u"f2"_s,
                       .locationId = u"waalhaven-container-depot"_s,
                       .firmName = u"North Sea Reefer Repair"_s}},
        };

        auto adding = screen.routeModel().addStopAhead(pick, offered);
        const bool stored = QCoro::waitFor(adding);
        settle();

        QCOMPARE(stored, added);
        QCOMPARE(m_backend->profiles, profiles);
        QCOMPARE(screen.routeDisplay().stops.size(), route.size() + (added ? 1 : 0));
        QStringList asked;
        for (const auto &[name, offers] : std::as_const(m_prompts->aliasQuestions))
            asked << name + u": "_s + offers.join(u", "_s);
        QCOMPARE(asked, aliasQuestions);
    }

    // The estimate of the rest of the route takes the company's times of the day once they
    // are counted: without them 30 minutes at a place and 20 on the road; with a visit of
    // 45 minutes at the first place and a drive of 50 to the second, 45 + 50 + 45.
    void theRouteEstimateTakesTheDaysMeasuredTimes_data()
    {
        QTest::addColumn<bool>("measured");
        QTest::addColumn<int>("eta");
        QTest::newRow("no times today") << false << 80;
        QTest::newRow("the day's times") << true << 140;
    }
    void theRouteEstimateTakesTheDaysMeasuredTimes()
    {
        QFETCH(bool, measured);
        QFETCH(int, eta);
        m_backend->addStopAt(u"Alpha Terminal"_s);
        m_backend->addStopAt(u"Bravo Terminal"_s);
        if (measured) {
            const QDateTime now = m_clock->now();
            // Newest first, as the backend hands the journal out.
            m_backend->journal = {
                journalRow(now, 100min, u"🛣 ON_ROAD_END"_s, u"Bravo Terminal"_s,
                           u"from=Alpha Terminal; to=Bravo Terminal; duration_min=50"_s),
                journalRow(now, 150min, u"📤 АВТО ВИЇЗД"_s, u"Alpha Terminal"_s),
                journalRow(now, 195min, u"📥 АВТО В'ЇЗД"_s, u"Alpha Terminal"_s),
            };
        }
        DriverScreenController &screen = open(true);
        QCOMPARE(screen.routeDisplay().stops.size(), 2);

        // The driver's reload counts the day again.
        QSignalSpy reloaded(&screen, &DriverScreenController::reloaded);
        QSignalSpy failed(&screen, &DriverScreenController::reloadFailed);
        screen.softReload();
        QVERIFY(QTest::qWaitFor([&] {
            settle(100ms);
            return reloaded.size() + failed.size() == 1;
        }));

        QCOMPARE(screen.locationHubInput().etaMinutes, std::optional<int>(eta));
    }

    // A jam reported on the road, away from any gate, is placed at the place the driver heads
    // for.
    void aJamOnTheRoadIsPlacedAtTheDestination()
    {
        m_backend->addStopAt(u"Bravo Terminal"_s);
        DriverScreenController &screen = open(true);
        QCOMPARE(screen.routeDisplay().destinationName, u"Bravo Terminal"_s);
        m_positions->enqueueAnswer(
            {PositionFix{roadPoint.lat, roadPoint.lng, 5, 0, m_clock->now()}});

        screen.reportTrafficJam();
        settle();

        QCOMPARE(m_backend->jams.size(), 1);
        QCOMPARE(m_backend->jams.first().locationName, u"Bravo Terminal"_s);
        QCOMPARE(m_backend->jams.first().locationId, GateLoader::slug(u"Bravo Terminal"_s));
    }
};

QTEST_GUILESS_MAIN(TestDriverRouteWiring)
#include "tst_driver_route_wiring.moc"
