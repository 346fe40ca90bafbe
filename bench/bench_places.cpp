// Gate pins are rebuilt from the backend's terminal rows on every gate reload, and on every
// position fix the geofence engine holds each pin against the route and the destination. Goals:
// pins from 2,000 rows within 20 ms; one place name against 2,000 pins within 0.2 ms.
#include "core/places/gate_loader.h"
#include "core/places/keyed_gate.h"

#include <QGeoCoordinate>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The process's place names and same-place hook, as the composition root holds them.
GateLoader placeNames;

constexpr int placeCount = 400;
const QStringList roles{u"entry"_s, u"exit"_s, u"queue"_s, u"parking"_s, u"custom"_s};
const QStringList words{
    u"Euromax"_s,       u"ECT Delta"_s,          u"Waalhaven"_s,         u"Термінал Південний"_s,
    u"APM Terminals"_s, u"Rotterdam Shortsea"_s, u"Контейнерний двір"_s, u"Botlek Tank"_s};

QString placeName(int place)
{
    return u"%1 %2"_s.arg(words.at(place % words.size())).arg(place);
}

QVariantMap row(int place, int pin, double metersFromEntry)
{
    const QGeoCoordinate entry(51.70 + 0.01 * (place / 20), 3.90 + 0.01 * (place % 20));
    const QGeoCoordinate at = entry.atDistanceAndAzimuth(metersFromEntry, 72.0 * pin);
    QVariantMap row{
        {u"locationName"_s, placeName(place)},
        {u"terminalName"_s, placeName(place)},
        {u"gateRole"_s, roles.at(pin % roles.size())},
        {u"coordinates"_s,
         u"%1, %2"_s.arg(at.latitude(), 0, 'f', 7).arg(at.longitude(), 0, 'f', 7)},
        {u"popularity"_s, 1 + (place * 7 + pin) % 23},
        {u"confirm_count"_s, (place + pin) % 6},
        {u"reject_count"_s, pin % 2},
        {u"unique_drivers"_s, (place + pin) % 4},
    };
    if (place % 2 == 0)
        row.insert(u"locationId"_s, GateLoader::slug(placeName(place)));
    if (pin == 4)
        row.insert(u"point_label"_s, place % 3 == 0 ? u"Ваги"_s : u"gate 2"_s);
    return row;
}

// Five pins a place, each 300 m from the others: nothing merges, 2,000 pins.
QList<QVariantMap> distinctRows()
{
    QList<QVariantMap> rows;
    for (int place = 0; place < placeCount; ++place) {
        for (int pin = 0; pin < roles.size(); ++pin)
            rows.append(row(place, pin, pin == 0 ? 0 : 300));
    }
    return rows;
}

// As the crowd builds them: entries confirmed again a few metres apart, exits beside entries
// and rows that name no place.
QList<QVariantMap> crowdRows()
{
    QList<QVariantMap> rows;
    for (int place = 0; rows.size() < 2000; ++place) {
        rows.append(row(place, 0, 0));
        rows.append(row(place, 5, 12));
        rows.append(row(place, 10, 20));
        rows.append(row(place, 1, place % 2 == 0 ? 120 : 400));
        QVariantMap junk = row(place, 3, 300);
        junk.insert(u"locationName"_s,
                    place % 2 == 0 ? u"AA%1BB"_s.arg(1000 + place) : u"Gate 3"_s);
        junk.remove(u"locationId"_s);
        rows.append(junk);
    }
    return rows;
}

void pinsFromRows(benchmark::State &state, const QList<QVariantMap> &rows)
{
    qsizetype pins = 0;
    for (auto _ : state) {
        const QList<GateDefinition> gates = GateLoader::fromTerminalRows(rows);
        pins = gates.size();
        benchmark::DoNotOptimize(gates.constData());
    }
    state.counters[u"rows"_s.toStdString()] = double(rows.size());
    state.counters[u"pins"_s.toStdString()] = double(pins);
}

void BM_PinsFromDistinctRows(benchmark::State &state)
{
    pinsFromRows(state, distinctRows());
}
BENCHMARK(BM_PinsFromDistinctRows)->Unit(benchmark::kMillisecond);

void BM_PinsFromCrowdRows(benchmark::State &state)
{
    pinsFromRows(state, crowdRows());
}
BENCHMARK(BM_PinsFromCrowdRows)->Unit(benchmark::kMillisecond);

// The keys and display names of every pin, computed once per reload.
void BM_KeyPins(benchmark::State &state)
{
    const QList<GateDefinition> gates = GateLoader::fromTerminalRows(distinctRows());
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyedGate::of(gates, placeNames).constData());
    state.counters[u"pins"_s.toStdString()] = double(gates.size());
}
BENCHMARK(BM_KeyPins)->Unit(benchmark::kMillisecond);

const QString wantedPlace = u"Waalhaven 18 — В'їзд"_s;

int expectedMatches(const QList<KeyedGate> &pins)
{
    const PlaceQuery place = PlaceQuery::ofName(wantedPlace);
    return int(std::count_if(pins.begin(), pins.end(), [&place](const KeyedGate &pin) {
        return pin.matchesDestination(place, placeNames);
    }));
}

// One place name, its key made once, against every pin's keys made at load.
void nameAgainstPins(benchmark::State &state)
{
    const QList<KeyedGate> pins
        = KeyedGate::of(GateLoader::fromTerminalRows(distinctRows()), placeNames);
    if (pins.size() != 2000 || expectedMatches(pins) != 5) {
        state.SkipWithError("unexpected pins or matches");
        return;
    }
    for (auto _ : state) {
        const PlaceQuery place = PlaceQuery::ofName(wantedPlace);
        int matches = 0;
        for (const KeyedGate &pin : pins)
            matches += pin.matchesDestination(place, placeNames) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
    state.counters[u"pins"_s.toStdString()] = double(pins.size());
}

void BM_NameAgainstPinsByKey(benchmark::State &state)
{
    placeNames.setSamePlaceHook({});
    nameAgainstPins(state);
}
BENCHMARK(BM_NameAgainstPinsByKey)->Unit(benchmark::kMicrosecond);

// The driver screen always installs the alias registry's hook; a hook that knows no alias
// shows what asking it costs besides the registry's own work.
void BM_NameAgainstPinsByKeyWithHook(benchmark::State &state)
{
    placeNames.setSamePlaceHook([](QStringView, QStringView) { return false; });
    nameAgainstPins(state);
    placeNames.setSamePlaceHook({});
}
BENCHMARK(BM_NameAgainstPinsByKeyWithHook)->Unit(benchmark::kMicrosecond);

// The same comparison through the text rules, which normalise both sides every time.
void BM_NameAgainstPinsNormalisingEachTime(benchmark::State &state)
{
    const QList<KeyedGate> pins
        = KeyedGate::of(GateLoader::fromTerminalRows(distinctRows()), placeNames);
    QList<GateLoader::GatePlace> places;
    for (const KeyedGate &pin : pins)
        places.append({pin.locationKey(), pin.gate().name, pin.displayName()});
    const QString key = GateLoader::slug(wantedPlace);
    for (auto _ : state) {
        int matches = 0;
        for (const GateLoader::GatePlace &place : std::as_const(places))
            matches += placeNames.gateMatchesDestination(place, key, wantedPlace) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_NameAgainstPinsNormalisingEachTime)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
