// The map administration with 5,000 points (4,500 pins of 900 places and 500 fleet rows): a
// refresh reads the fleet, the pins and the alerts, builds the layers and redraws the screen's
// markers; a pan frame drags the map over them. Goals: a refresh within 100 ms, a pan frame
// within 16 ms.
#include "core/l10n/locale_service.h"
#include "core/places/location_alias_registry.h"
#include "core/platform/drawn_map_tile_source.h"
#include "core/positioning/geocoding_service.h"
#include "memory_preference_store.h"
#include "screens/planning/map_admin_screen.h"
#include "screens/widgets/tile_map_view.h"
#include "services/backend/data_sender.h"
#include "virtual_clock.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Builds one synthetic map and times two ways of working it. The backend answers from two lists
// that are filled before the screen exists, so the screen's first load already finds all points.
// Both benchmarks construct their own MapBench: one then moves the virtual clock to bring on
// refreshes, the other sends mouse events to the map widget and paints it into an image. Neither
// touches a network or waits for real time to pass.
constexpr int mapPins = 4500;
constexpr int mapFleetRows = 500;
const GeoPoint mapPort{51.955, 4.06};

// The map's reads in memory, answered at once.
class MapBenchBackend final : public NeutralDataSender
{
public:
    QList<LiveDriverStatus> statuses;
    QList<GateDefinition> gates;

    QCoro::Task<ReadResult<QList<LiveDriverStatus>>> fetchLiveStatuses(LiveStatusQuery) override
    {
        // A copy: GCC 12 moves a member named in a co_return.
        co_return QList<LiveDriverStatus>(statuses);
    }
    QCoro::Task<ReadResult<QList<PlannedStop>>> fetchCompanyPlannedStops(QString, QString) override
    {
        co_return QList<PlannedStop>();
    }
    QCoro::Task<ReadResult<QList<GateDefinition>>> fetchGates() override
    {
        co_return QList<GateDefinition>(gates);
    }
    QCoro::Task<ReadResult<QList<TrafficJamAlert>>> fetchTrafficJams(QString) override
    {
        co_return QList<TrafficJamAlert>();
    }
};

// Spreads points evenly over at most 0.1 degrees of latitude and 0.15 of longitude either side of
// the port. Braces evaluate left to right, so the latitude takes the first draw and the longitude
// the second.
GeoPoint scattered(QRandomGenerator &random)
{
    return {mapPort.lat + (random.generateDouble() - 0.5) * 0.2,
            mapPort.lng + (random.generateDouble() - 0.5) * 0.3};
}

void fill(MapBenchBackend &backend)
{
    // The fixed seed gives the same points on every run, which keeps timings comparable. Pins and
    // fleet rows draw from one sequence, so changing mapPins also moves the fleet rows.
    QRandomGenerator random(11);
    const QList<GateRole> roles{GateRole::entry, GateRole::exit, GateRole::parking,
                                GateRole::office, GateRole::dock};
    for (int i = 0; i < mapPins; ++i) {
        const GeoPoint at = scattered(random);
        GateDefinition pin;
        // Five consecutive pins share a place: pin 7 becomes place-1_2 of place-1, with the role
        // at index 2, parking. Each pin is scattered on its own, so pins of one place are not
        // neighbours.
        pin.gateId = u"place-%1_%2"_s.arg(i / 5).arg(i % 5);
        pin.name = u"Terminal %1"_s.arg(i / 5);
        pin.locationId = u"place-%1"_s.arg(i / 5);
        pin.role = roles.at(i % roles.size());
        pin.lat = at.lat;
        pin.lng = at.lng;
        backend.gates.append(pin);
    }
    for (int i = 0; i < mapFleetRows; ++i) {
        const GeoPoint at = scattered(random);
        LiveDriverStatus row;
        // Every fifth row has an id made from its chassis and carries no truck plate: row 4 is
        // pc:CH-4, while row 5 is 31610000005 with plate TR-5. That gives 100 such rows among 400
        // ordinary ones.
        row.driverId = i % 5 == 4 ? u"pc:CH-%1"_s.arg(i) : u"316%1"_s.arg(10000000 + i);
        row.companyId = u"acme"_s;
        row.rig.truck.plate = i % 5 == 4 ? QString() : u"TR-%1"_s.arg(i);
        row.rig.chassis.plate = u"CH-%1"_s.arg(i);
        row.rig.container.number = i % 2 ? u"MSCU%1"_s.arg(1000000 + i) : QString();
        row.tripState = TripState::coupled;
        row.coordinates
            = QString::number(at.lat, 'f', 6) + u", "_s + QString::number(at.lng, 'f', 6);
        row.updatedAt = QDateTime(QDate(2026, 3, 10), QTime(14, 0)).addSecs(-i);
        backend.statuses.append(row);
    }
}

// The screen over the backend in memory, on the both layers, loaded once.
struct MapBench
{
    // Order matters here: members are built from top to bottom, so preferences must come before
    // aliases and locale, and network before geocoding. The screen stands last and is therefore
    // destroyed before the services it was given.
    MapBenchBackend backend;
    VirtualClock clock;
    QNetworkAccessManager network;
    GeocodingService geocoding{network, QUrl()};
    MemoryPreferenceStore preferences;
    LocationAliasRegistry aliases{preferences};
    LocaleService locale{preferences};
    DrawnMapTileSource tiles;
    std::unique_ptr<MapAdminScreen> screen;

    MapBench()
    {
        fill(backend);
        screen = std::make_unique<MapAdminScreen>(
            MapAdminOpening{.companyId = u"acme"_s, .userPhone = u"31600000001"_s},
            MapAdminScreen::Services{
                {backend, geocoding, aliases, clock}, {{backend, locale}, clock}, tiles});
        screen->resize(1280, 800);
        screen->controller().setLayerMode(MapLayerMode::both);
        screen->show();
        QCoreApplication::processEvents();
    }
};

void BM_RefreshOfAMapWith5000Points(benchmark::State &state)
{
    MapBench bench;
    MapAdminController &map = bench.screen->controller();
    // A map that failed to load would give a flattering time, so the run stops here instead. All
    // pins must be there, but up to 100 of the 5,000 markers may be missing.
    if (map.scene().gates.size() != mapPins || bench.screen->shownMarkers().size() < 4900) {
        state.SkipWithError("unexpected map");
        return;
    }
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop counts runs
        // No refresh is called directly: moving the virtual clock on by a whole interval makes the
        // next one due.
        bench.clock.advance(MapAdminController::refreshInterval);
        benchmark::DoNotOptimize(bench.screen->shownMarkers().size());
    }
    state.counters["markers"] = double(bench.screen->shownMarkers().size());
}
BENCHMARK(BM_RefreshOfAMapWith5000Points)->Unit(benchmark::kMillisecond);

void BM_PanFrameOfAMapWith5000Points(benchmark::State &state)
{
    MapBench bench;
    TileMapView *map = bench.screen->map();
    map->setView(mapPort, 12);
    QImage frame(map->size(), QImage::Format_ARGB32_Premultiplied);
    // sendEvent delivers synchronously, so the widget has handled the move before the frame is
    // painted. The left button counts as held in every event but the release, which makes the
    // moves a drag.
    const auto send = [map](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, map->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(map, &event);
    };
    // A square of 40 steps of 8 pixels: its tiles are drawn in the first round, before the
    // timing, and then kept.
    const QList<QPointF> steps{{8, 0}, {0, 8}, {-8, 0}, {0, -8}};
    QPointF pointer(map->width() / 2.0, map->height() / 2.0);
    qint64 step = 0;
    const auto panOneFrame = [&] {
        // Ten frames go each way before the direction turns: step 25 gives 25 / 10 = 2, a move
        // left, and step 40 gives 4 % 4 = 0, right again. The pointer thus stays within 80 pixels
        // of the centre on each axis.
        pointer += steps.at(int(step++ / 10 % steps.size()));
        send(QEvent::MouseMove, pointer);
        map->render(&frame);
    };
    send(QEvent::MouseButtonPress, pointer);
    // One whole square leaves the pointer where it started and step at 40, so timing begins at the
    // start of a side with the button still down.
    while (step < 40)
        panOneFrame();
    QCoreApplication::processEvents();
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the loop counts runs
        panOneFrame();
    send(QEvent::MouseButtonRelease, pointer);
    state.counters["markers"] = double(bench.screen->shownMarkers().size());
}
BENCHMARK(BM_PanFrameOfAMapWith5000Points)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen while QApplication is constructed, so the variable must be set
    // before it. A value given by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
