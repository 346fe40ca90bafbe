// The geofence engine decides about every position fix of a shift, on the phone's one event
// loop. Goal: the whole decision for one fix (accuracy and motion tests, arrival or exit steps
// and their place measures) within 50 µs at the median with 2,000 pins and 200 drawn yards,
// for fixes inside a place, near its pins, and far from every place moving or standing; and a
// cost that does not grow with the number of pins (20,000).
#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/geofence_map.h"
#include "core/places/deleted_pins_store.h"
#include "core/places/gate_loader.h"
#include "core/places/rejected_pins_store.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"
#include "core/positioning/geocoding_service.h"
#include "core/positioning/position_source.h"
#include "services/backend/data_sender.h"

#include <QCoreApplication>
#include <QMap>
#include <QNetworkAccessManager>
#include <QtMath>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Places on a square grid about 1.1 km apart, five pins each (entry, exit 300 m east, queue,
// parking and a custom point around the entry), every other place with a drawn yard.
constexpr double placeSpacingDegrees = 0.01;
constexpr GeoPoint gridOrigin{51.70, 3.90};

const QStringList words{
    u"Euromax"_s,       u"ECT Delta"_s,          u"Waalhaven"_s,         u"Термінал Південний"_s,
    u"APM Terminals"_s, u"Rotterdam Shortsea"_s, u"Контейнерний двір"_s, u"Botlek Tank"_s};

[[nodiscard]] GeoPoint offset(GeoPoint from, double northMeters, double eastMeters)
{
    const double metersPerDegree = 6371007.2 * M_PI / 180.0;
    return {from.lat + northMeters / metersPerDegree,
            from.lng + eastMeters / (metersPerDegree * std::cos(qDegreesToRadians(from.lat)))};
}

class Port
{
public:
    explicit Port(int places)
        : m_side(int(std::ceil(std::sqrt(places))))
    {
        const QList<std::pair<GateRole, GeoPoint>> layout{
            {GateRole::entry, {0, 0}},     {GateRole::exit, {0, 300}},
            {GateRole::queue, {-60, -40}}, {GateRole::parking, {120, 150}},
            {GateRole::custom, {200, 60}},
        };
        for (int place = 0; place < places; ++place) {
            const QString name = u"%1 %2"_s.arg(words.at(place % words.size())).arg(place);
            const QString key = GateLoader::slug(name);
            for (const auto &[role, at] : layout) {
                GateDefinition gate;
                gate.gateId = key + u'_' + QString::number(int(role));
                gate.name = name + u" — pin"_s;
                const GeoPoint point = offset(entryOf(place), at.lat, at.lng);
                gate.lat = point.lat;
                gate.lng = point.lng;
                gate.locationId = key;
                gate.role = role;
                gate.popularity = 1 + place % 9;
                gate.confirmCount = place % 6;
                gates.append(gate);
            }
            if (place % 2 == 0)
                yards.append(yardAround(key, entryOf(place)));
        }
    }

    [[nodiscard]] GeoPoint entryOf(int place) const
    {
        return {gridOrigin.lat + placeSpacingDegrees * (place / m_side),
                gridOrigin.lng + placeSpacingDegrees * (place % m_side)};
    }
    [[nodiscard]] static LocationBoundary yardAround(const QString &key, GeoPoint entry)
    {
        LocationBoundary yard;
        yard.locationId = key;
        yard.status = LocationBoundaryStatus::confirmed;
        for (int corner = 0; corner < 12; ++corner) {
            const double angle = corner * M_PI / 6;
            const GeoPoint at
                = offset(entry, 150 + 250 * std::sin(angle), 150 + 300 * std::cos(angle));
            yard.ring.append({at.lat, at.lng});
        }
        return yard;
    }

    QList<GateDefinition> gates;
    QList<LocationBoundary> yards;

private:
    int m_side;
};

// Time that moves only when told; its timers never fire, so only the fixes given drive the
// engine.
class ManualClock final : public Clock
{
public:
    [[nodiscard]] QDateTime now() const override { return m_now; }
    [[nodiscard]] std::unique_ptr<ClockTimer> createTimer() override
    {
        return std::make_unique<IdleTimer>();
    }
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    class IdleTimer final : public ClockTimer
    {
    public:
        void start(std::chrono::milliseconds) override { m_active = true; }
        void stop() override { m_active = false; }
        [[nodiscard]] bool isActive() const override { return m_active; }

    private:
        bool m_active = false;
    };

    QDateTime m_now{QDate(2026, 1, 5), QTime(7, 0)};
};

// A location service whose fixes the benchmark hands in; it has no answer of its own.
class HandFedSource final : public PositionSource
{
public:
    using PositionSource::PositionSource;
    void feed(const PositionFix &fix) { deliverFix(fix); }
    [[nodiscard]] bool isAvailable() const override { return true; }
    bool startUpdates() override { return m_updating = true; }
    void stopUpdates() override { m_updating = false; }
    [[nodiscard]] bool isUpdating() const override { return m_updating; }

protected:
    void requestCurrentPosition(std::chrono::milliseconds) override { failPendingRequests(); }

private:
    bool m_updating = false;
};

class PortBackend final : public NeutralDataSender
{
public:
    explicit PortBackend(const Port &port)
        : m_port(port)
    {
    }
    QCoro::Task<ReadResult<QList<GateDefinition>>> fetchGates() override { co_return m_port.gates; }
    QCoro::Task<ReadResult<QList<LocationBoundary>>> fetchLocationBoundaries() override
    {
        co_return m_port.yards;
    }

private:
    const Port &m_port;
};

class NoPreferences final : public PreferenceStore
{
public:
    [[nodiscard]] std::optional<Value> value(const QString &) const override { return {}; }
    bool setValue(const QString &, const Value &) override { return true; }
    bool remove(const QString &) override { return true; }
    [[nodiscard]] QStringList keys(const QString &) const override { return {}; }
    bool update(const QString &, const Updater &) override { return true; }
};

// One engine tracking a shift over the port.
class Shift
{
public:
    explicit Shift(const Port &port)
        : m_backend(port)
        , m_geocoding(m_network, QUrl())
        , m_deleted(m_preferences)
        , m_rejected(m_preferences)
        , m_source(m_clock)
        , m_engine({m_backend, m_source, m_geocoding, m_clock, m_preferences, m_places, m_rejected,
                    m_deleted})
    {
        CorvaneGeofenceService::TrackingStart start;
        start.driverId = u"31611100006"_s;
        start.companyId = u"brenmoor"_s;
        QCoro::waitFor(m_engine.startTracking(start));
        QCoreApplication::processEvents();
    }

    CorvaneGeofenceService &engine() { return m_engine; }
    // One fix a second later than the last, through the position stream.
    void feed(GeoPoint at, double speed)
    {
        m_clock.advance(1000);
        m_source.feed({at.lat, at.lng, 5, speed, m_clock.now()});
    }

private:
    ManualClock m_clock;
    PortBackend m_backend;
    QNetworkAccessManager m_network;
    GeocodingService m_geocoding;
    NoPreferences m_preferences;
    GateLoader m_places;
    DeletedPinsStore m_deleted;
    RejectedPinsStore m_rejected;
    HandFedSource m_source;
    CorvaneGeofenceService m_engine;
};

[[nodiscard]] PositionFix stoppedAt(GeoPoint at)
{
    return {at.lat, at.lng, 5, 0, {}};
}

// The fixes of one benchmark: positions the truck cycles through, and its speed.
void runFixes(benchmark::State &state, Shift &shift, const QList<GeoPoint> &positions, double speed)
{
    if (shift.engine().gates().size() != state.range(0)) {
        state.SkipWithError("the port was not loaded");
        return;
    }
    qsizetype next = 0;
    for (auto _ : state) {
        shift.feed(positions[next], speed);
        next = (next + 1) % positions.size();
    }
    state.counters[u"pins"_s.toStdString()] = double(shift.engine().gates().size());
}

int placesFor(const benchmark::State &state)
{
    return int(state.range(0)) / 5;
}

// Driving between places, nowhere near a pin (a truck stopping there would arrive at the place
// whose yard it is in).
void BM_FixFarFromPlaces(benchmark::State &state)
{
    const Port port(placesFor(state));
    Shift shift(port);
    QList<GeoPoint> positions;
    for (int i = 0; i < 50; ++i)
        positions.append(offset(port.entryOf(i * 7), 550, 500));
    const auto candidate = shift.engine().arrivalCandidate(stoppedAt(positions.first()));
    if (!candidate || !candidate->yardArrival) {
        state.SkipWithError("the positions are not between places");
        return;
    }
    runFixes(state, shift, positions, 12);
}

// Standing between places, within their yards' reach: the nearest place is a yard arrival.
void BM_FixStoppedBetweenPlaces(benchmark::State &state)
{
    const Port port(placesFor(state));
    Shift shift(port);
    QList<GeoPoint> positions;
    for (int i = 0; i < 50; ++i)
        positions.append(offset(port.entryOf(i * 7), 550, 500));
    runFixes(state, shift, positions, 0);
}

// Standing 5 km off the port, farther than any yard reaches: every way of arriving is tried.
void BM_FixStoppedFarFromPlaces(benchmark::State &state)
{
    const Port port(placesFor(state));
    Shift shift(port);
    QList<GeoPoint> positions;
    for (int i = 0; i < 50; ++i)
        positions.append(offset(gridOrigin, -5000 - 10 * i, 100 * i));
    if (shift.engine().arrivalCandidate(stoppedAt(positions.first()))) {
        state.SkipWithError("a place reaches the positions off the port");
        return;
    }
    runFixes(state, shift, positions, 0);
}

// Passing the entry pins of places without stopping: a candidate on every fix.
void BM_FixNearAnEntryPin(benchmark::State &state)
{
    const Port port(placesFor(state));
    Shift shift(port);
    QList<GeoPoint> positions;
    for (int i = 0; i < 50; ++i)
        positions.append(offset(port.entryOf(i * 7), 6, -8));
    if (!shift.engine().arrivalCandidate(stoppedAt(positions.first()))) {
        state.SkipWithError("no entry pin near the positions");
        return;
    }
    runFixes(state, shift, positions, 8);
}

// Inside a place with a yard, moving about in it: the exit steps hold on every fix.
void BM_FixInsideAPlace(benchmark::State &state)
{
    const Port port(placesFor(state));
    Shift shift(port);
    const GeoPoint entry = port.entryOf(0);
    shift.engine().restoreInsideAnchor(u"Euromax 0"_s, false, entry.lat, entry.lng,
                                       GateLoader::slug(u"Euromax 0"_s));
    QList<GeoPoint> positions;
    for (int i = 0; i < 50; ++i)
        positions.append(offset(entry, 40 + 4 * i, 30 + 5 * i));
    runFixes(state, shift, positions, 3);
    if (!shift.engine().hasInsideAnchor())
        state.SkipWithError("the truck left the place");
}

// A reload of the pins, as every minute of a shift: the map's tables and the compact places.
void BM_LoadPins(benchmark::State &state)
{
    const Port port(placesFor(state));
    const GateLoader places;
    GeofenceMap map(places);
    for (auto _ : state) {
        map.setGates(port.gates);
        map.deriveClosePairs();
    }
    state.counters[u"pins"_s.toStdString()] = double(map.pins().size());
}

BENCHMARK(BM_LoadPins)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixFarFromPlaces)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixStoppedBetweenPlaces)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixStoppedFarFromPlaces)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixNearAnEntryPin)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixInsideAPlace)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
