// The driver work screen on the offscreen platform, in a release build.
//
// Goals: the screen painted within 150 ms of a signed-in session asking for it, and one frame of
// a map pan within 16 ms with 2,000 markers on the map.
//
// - openDriverScreen: the window of a signed-in demo driver (the root over in-memory doubles,
//   the driver's open shift inside a demo terminal stored on the device, as after a restart) is
//   up before the clock starts. Timed: the screen factory builds the driver screen (its
//   controller, the shift's geofence engine, gate and trip controllers, every panel and the
//   context map), the navigator shows it, the pending layout and polish events run, and the
//   window is painted once into an image. The screen is taken off again outside the timing.
// - panMapFrame: the context map's tile map, 800 × 600, with 2,000 truck-like markers around
//   the port and its tiles drawn on the device (kept after their first drawing, as the map keeps
//   them). Timed: one drag step of 8 pixels by the mouse, as the driver pans, and the paint of
//   the whole map into an image.
#include "core/driver/driver_state_storage.h"
#include "core/platform/clock.h"
#include "core/platform/drawn_map_tile_source.h"
#include "core/platform/preference_store.h"
#include "screens/app/app_shell.h"
#include "screens/app/screen_factory.h"
#include "screens/driver/driver_screen.h"
#include "screens/widgets/tile_map_view.h"
#include "window_harness.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QString demoDriverPhone = u"31611100006"_s;

// The demo driver's open shift as the screen stores it: the rig, inside Delta Terminal
// Maasvlakte for half an hour, the place's position and the next destination.
void storeDemoShift(PreferenceStore &store, const QDateTime &now)
{
    DriverStateStorage::save(store, demoDriverPhone,
                             {.shiftActive = true,
                              .rig = {.truck = {u"BX-402-K"_s, u"T12"_s},
                                      .chassis = {.plate = u"OR-77-TZ"_s},
                                      .container = {u"MSCU1234567"_s}},
                              .lastGateAction = GateDirection::in,
                              .lastGateLocation = u"Delta Terminal Maasvlakte"_s,
                              .terminalStartedAt = now.addSecs(-30LL * 60),
                              .shiftStartedAt = now.addSecs(-3LL * 3600)});
    DriverStateStorage::saveGateState(store, demoDriverPhone,
                                      {.gateAction = GateDirection::in,
                                       .location = u"Delta Terminal Maasvlakte"_s,
                                       .clockStartedAt = now.addSecs(-30LL * 60),
                                       .lat = 51.9563,
                                       .lng = 4.0593,
                                       .insideName = u"Delta Terminal Maasvlakte"_s,
                                       .destination = u"Europahaven Terminal"_s});
}

void openDriverScreen(benchmark::State &state)
{
    TestRoot setup;
    WindowHarness window(setup);
    storeDemoShift(*setup.preferences, window.clock().now());
    if (!window.show()) {
        state.SkipWithError("the offscreen window was not shown");
        return;
    }
    // A tablet: the context map stands beside the column.
    window.window().resize(1280, 800);
    const AuthSession session(demoDriverPhone, u"brenmoor"_s, u"Brenmoor Driver One"_s,
                              {u"driver"_s}, {.activeRole = u"driver"_s});
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop counts runs
        window.push<DriverScreen>(window.screens().driver(session));
        QCoreApplication::processEvents();
        const QImage frame = window.window().grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        window.navigator().pop();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(openDriverScreen)->Unit(benchmark::kMillisecond);

// A light-blue truck as the context map draws it.
void paintBenchTruck(QPainter &painter, const QRectF &box)
{
    painter.setPen(QPen(QColor(0x0A, 0x19, 0x29), 1.5));
    painter.setBrush(QColor(0x81, 0xD4, 0xFA));
    painter.drawRoundedRect(box.adjusted(2, 12, -16, -12), 2, 2);
    painter.drawRoundedRect(box.adjusted(25, 16, -3, -12), 2, 2);
    painter.setBrush(QColor(0x0A, 0x19, 0x29));
    for (const double x : {0.18, 0.45, 0.78})
        painter.drawEllipse(QRectF(box.left() + x * box.width() - 3, box.bottom() - 14, 6, 6));
}

void panMapFrame(benchmark::State &state)
{
    const int markerCount = int(state.range(0));
    DrawnMapTileSource tiles;
    SystemClock clock;
    const GeoPoint port{51.955, 4.06};
    TileMapView map(tiles, clock, port, 12);
    map.resize(800, 600);
    const QPixmap truck = TileMapView::markerIcon(40, paintBenchTruck, 1);
    QList<TileMapView::Marker> markers;
    QRandomGenerator random(7);
    for (int i = 0; i < markerCount; ++i) {
        const GeoPoint at{port.lat + (random.generateDouble() - 0.5) * 0.2,
                          port.lng + (random.generateDouble() - 0.5) * 0.3};
        markers.append({at, truck});
    }
    map.setMarkers(markers);
    map.show();
    QImage frame(map.size(), QImage::Format_ARGB32_Premultiplied);

    // The drag goes round a square of 40 steps of 8 pixels, so its tiles are drawn in the first
    // round, before the timing, and then kept.
    const QList<QPointF> steps{{8, 0}, {0, 8}, {-8, 0}, {0, -8}};
    QPointF pointer(400, 300);
    qint64 step = 0;
    const auto send = [&map](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, map.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&map, &event);
    };
    const auto panOneFrame = [&] {
        pointer += steps.at(int(step++ / 10 % steps.size()));
        send(QEvent::MouseMove, pointer);
        map.render(&frame);
    };
    send(QEvent::MouseButtonPress, pointer);
    while (step < 40)
        panOneFrame();
    QCoreApplication::processEvents();
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the loop counts runs
        panOneFrame();
    send(QEvent::MouseButtonRelease, pointer);
    state.counters["markers"] = double(markerCount);
}
BENCHMARK(panMapFrame)->Arg(2)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
