// The driver's taps, from the tap to the screen's answer, in a release build.
//
// Goal: every tap answers on the screen within 300 ms, with the backend up and with it down.
//
// The driver screen's controller runs over the tests' scripted backend and location service on
// a virtual clock (DriverShiftFixture), with an open shift inside a terminal. The device knows
// its position from a fix a second old and then goes quiet, as after the demo drive: a request
// for the current position is answered only by its own time limit. The backend is either up
// (every read and write answers at once) or down (every read, write, status push and CMR save
// answers "not stored" only after 12 s, the time-out of an unreachable backend).
//
// Timed, per iteration: the tap and the events it posts, then virtual time run on in steps of
// 100 ms until the screen shows the answer (at most 60 s). The time reported is the real time of
// the tap's own work plus the virtual time the screen waited for (`waited_ms`); the stepping
// itself is not counted.
//
// - break: "Почати паузу" until the shift tile shows the break.
// - drop: the container dialog answered, until the drop's report notice is shown.
// - cmrBlank: a new CMR note until it is made (the capture form shows it).
// - shiftClose: "Закрити зміну" until the screen shows the shift closed and the device has it.
// - undo: undo of a manual exit, until the screen is back inside and not busy.
#include "core/cmr/cmr_controller.h"
#include "core/cmr/cmr_photo_text_reader.h"
#include "core/cmr/cmr_vehicle_lookup.h"
#include "core/driver/driver_gate_model.h"
#include "core/driver/driver_screen_controller.h"
#include "core/trips/trip_controller.h"
#include "driver_shift_fixture.h"
#include "plain_task.h"
#include "scripted_rig_prompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto backendTimeout = 12s;
constexpr auto longestWait = 60s;
constexpr auto step = 100ms;

enum class Backend { up, down };

// A new note reads no plate and no photo.
class NoVehicles final : public QObject, public CmrVehicleLookup
{
public:
    Guarded<std::optional<VehicleUnit>> resolveUnit(QString, QString, VehicleType) override
    {
        co_return std::nullopt;
    }
};
class NoPhotoText final : public QObject, public CmrPhotoTextReader
{
public:
    Guarded<Reading> readText(QString) override { co_return Reading{}; }
};

// A driver inside Delta Terminal with an open shift and a trip carrying a container, the
// device quiet after its last fix.
struct TapBench
{
    DriverShiftFixture day;
    ScriptedRigDialogPrompts *dialogs = nullptr;
    ScriptedRigPrompts *questions = nullptr;

    explicit TapBench(Backend backend)
    {
        day.storeOpenShiftInside(u"Delta Terminal"_s);
        DriverScreenController &screen = day.open();
        dialogs = new ScriptedRigDialogPrompts;
        questions = new ScriptedRigPrompts;
        dialogs->setParent(&screen);
        questions->setParent(&screen);
        screen.setPrompts(nullptr, dialogs, questions);
        day.positions->pushFix({DriverShiftFixture::deltaGate.lat,
                                DriverShiftFixture::deltaGate.lng, 5, 0, day.clock->now()});
        // The trip starts with the truck and the container as the driver confirms them; each
        // waits long enough for the quiet device's position.
        dialogs->trucks.push_back(TakeTruckResult{.plate = u"AB1234CD"_s});
        screen.toggleTrip();
        day.settle(TripController::positionLimit + 1s);
        dialogs->containers.push_back(ContainerPickupResult{.containers = u"MSCU1234565"_s});
        screen.startVehicleTileAction(VehicleTileAction::pickupContainer);
        day.settle(TripController::positionLimit + 1s);
        if (backend == Backend::down) {
            day.backend->setOffline(true);
            day.backend->delayWrites(*day.clock, backendTimeout);
            day.backend->delayPushes(*day.clock, backendTimeout);
            day.backend->failReads(ReadError{ReadFailure::noAnswer});
            day.backend->delayReads(*day.clock, backendTimeout);
        }
    }
};

// Times the tap until shown() holds: the tap's real time plus the virtual time waited.
void timeTap(benchmark::State &state, const std::function<void(TapBench &)> &prepare,
             const std::function<void(TapBench &)> &tap,
             const std::function<bool(TapBench &)> &shown)
{
    const auto backend = static_cast<Backend>(state.range(0));
    double waitedMs = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop counts runs
        TapBench bench(backend);
        prepare(bench);
        QElapsedTimer real;
        real.start();
        tap(bench);
        QCoreApplication::processEvents();
        const double tapMs = double(real.nsecsElapsed()) / 1e6;
        auto waited = 0ms;
        while (!shown(bench) && waited < longestWait) {
            bench.day.clock->advance(step);
            QCoreApplication::processEvents();
            waited += step;
        }
        if (!shown(bench))
            state.SkipWithError("the screen never answered");
        waitedMs = double(waited.count());
        state.SetIterationTime((tapMs + waitedMs) / 1000.0);
    }
    state.counters["waited_ms"] = waitedMs;
}

void nothing(TapBench &) { }

void breakStart(benchmark::State &state)
{
    timeTap(
        state, nothing, [](TapBench &bench) { bench.day.screen->togglePause(); },
        [](TapBench &bench) { return bench.day.screen->chromeState().paused; });
}

void drop(benchmark::State &state)
{
    timeTap(
        state,
        [](TapBench &bench) {
            bench.dialogs->containers.push_back(
                ContainerPickupResult{.containers = u"MSCU1234565"_s});
        },
        [](TapBench &bench) {
            bench.day.screen->startVehicleTileAction(VehicleTileAction::dropContainer);
        },
        [](TapBench &bench) { return bench.questions->dropNotices == 1; });
}

void cmrBlank(benchmark::State &state)
{
    // The CMR note of the capture form, made by its controller once the blank was chosen.
    struct Note
    {
        NoVehicles vehicles;
        NoPhotoText photoText;
        std::unique_ptr<CmrController> cmr;
        std::optional<QCoro::Task<CmrDocument>> making;
    };
    auto note = std::make_shared<Note>();
    timeTap(
        state,
        [note](TapBench &bench) {
            note->cmr = std::make_unique<CmrController>(*bench.day.backend, note->vehicles,
                                                        note->photoText, *bench.day.positions,
                                                        *bench.day.clock);
        },
        [note](TapBench &bench) {
            note->making = plainTask(
                note->cmr->createDraft(bench.day.screen->session(),
                                       {.companyId = u"acme"_s, .driverId = u"31611500001"_s}));
        },
        [note](TapBench &) { return note->making && note->making->isReady(); });
}

void shiftClose(benchmark::State &state)
{
    timeTap(
        state, nothing, [](TapBench &bench) { bench.day.screen->finishShift(); },
        [](TapBench &bench) {
            const std::optional<DriverLocalState> stored = bench.day.storedShift();
            return !bench.day.screen->shiftActive() && stored && !stored->shiftActive;
        });
}

void undo(benchmark::State &state)
{
    timeTap(
        state,
        [](TapBench &bench) {
            // The exit the tap takes back.
            bench.day.screen->chooseHubAction(LocationHubAction::gateOut);
            bench.day.settle(TripController::positionLimit + 1s);
        },
        [](TapBench &bench) { bench.day.screen->undoLastAction(); },
        [](TapBench &bench) {
            return bench.day.screen->gateModel().state(true).gateAction == GateDirection::in
                && !bench.day.screen->busy();
        });
}

void backends(benchmark::internal::Benchmark *bench)
{
    bench->ArgName("backendDown")->Arg(int(Backend::up))->Arg(int(Backend::down));
    bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace

BENCHMARK(breakStart)->Apply(backends);
BENCHMARK(drop)->Apply(backends);
BENCHMARK(cmrBlank)->Apply(backends);
BENCHMARK(shiftClose)->Apply(backends);
BENCHMARK(undo)->Apply(backends);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
