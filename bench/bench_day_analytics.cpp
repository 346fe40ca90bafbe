// The driver screen recounts the day's trips and timers from the company's newest 500 journal
// rows every five minutes, and the daily and owner reports run the same analyses over a day's
// rows, a month of days for a monthly look. Goals: a 500-row day through the trip counters,
// the fleet timers and the owner hops within 5 ms; a month of 30 such days within 150 ms.
#include "core/places/gate_loader.h"
#include "core/reports/day_trip_counters.h"
#include "core/reports/fleet_day_timers.h"
#include "core/reports/owner_daily_hops.h"

#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The process's place names, as the composition root holds them.
GateLoader placeNames;

const QString driverPhone = u"31612345678"_s;
constexpr int rowsPerDay = 500;

// Each place under the spellings the journal holds for it.
const QList<QStringList> places{
    {u"Waalhaven Yard"_s, u"WAALHAVEN YARD"_s},
    {u"Euromax Terminal"_s, u"Euromax Terminal — Gate 3"_s, u"euromax terminal"_s},
    {u"ECT Delta"_s, u"ECT Delta — В'їзд"_s},
    {u"APM Terminals Maasvlakte"_s, u"APM Terminals Maasvlakte II"_s},
    {u"RWG Terminal"_s, u"Rotterdam World Gateway"_s},
    {u"Botlek Tank Parking"_s},
};

QJsonObject row(const QDateTime &at, const QString &event, const QString &place,
                const QString &container = {}, const QString &meta = {})
{
    return {{u"event_type"_s, event},
            {u"event_time"_s, at.toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'000'"_s)},
            {u"driver_phone"_s, driverPhone},
            {u"terminal_name"_s, place},
            {u"company_id"_s, u"brenmoor"_s},
            {u"truck_no"_s, u"12-BXL-3 /"_s},
            {u"container_no"_s, container},
            {u"address_gps"_s, meta}};
}

// A busy day of one driver: a visit every few minutes with a box taken or handed over, road
// legs between the places, breaks now and then; newest first, as the backend answers.
QList<QJsonObject> day(QDate date)
{
    QList<QJsonObject> rows;
    QDateTime at(date, QTime(4, 0));
    rows.append(row(at, u"🚀 СТАРТ ЗМІНИ"_s, places.first().first()));
    for (int visit = 0; rows.size() < rowsPerDay - 1; ++visit) {
        const QStringList &from = places.at(visit % places.size());
        const QStringList &to = places.at((visit + 1) % places.size());
        const QString container = u"MSKU%1"_s.arg(1000000 + visit);
        rows.append(row(at = at.addSecs(60), u"📤 АВТО ВИЇЗД"_s, from.at(visit % from.size())));
        rows.append(row(at = at.addSecs(120), u"🛣 ON_ROAD_END"_s, {}, {},
                        u"from=%1; to=%2; duration_min=2"_s.arg(from.first(), to.first())));
        rows.append(row(at = at.addSecs(10), u"📥 АВТО В'ЇЗД"_s, to.at(visit % to.size())));
        if (visit % 4 == 0) {
            rows.append(row(at = at.addSecs(20), u"☕ BREAK_START"_s, to.first(), {},
                            u"pause_start; pause_excl_min=0"_s));
            rows.append(row(at = at.addSecs(40), u"▶️ BREAK_END"_s, to.first(), {},
                            u"pause_end; pause_excl_min=1"_s));
        }
        const bool take = visit % 2 == 0;
        rows.append(row(at = at.addSecs(30), take ? u"📥 ВЗЯВ КОНТЕЙНЕР"_s : u"📤 ВІДДАВ КОНТЕЙНЕР"_s,
                        to.first(), container));
        if (visit % 3 == 0)
            rows.append(row(at = at.addSecs(30), u"UNLOAD_DONE"_s, to.first(), container));
    }
    rows.resize(rowsPerDay - 1);
    rows.append(row(at.addSecs(60), u"🛑 КІНЕЦЬ ЗМІНИ"_s, places.first().first()));
    std::reverse(rows.begin(), rows.end());
    return rows;
}

QDateTime eveningOf(QDate date)
{
    return QDateTime(date, QTime(23, 0));
}

// What the screens and the reports compute of one day.
void analyseDay(const QList<QJsonObject> &rows, QDate date)
{
    const QDateTime now = eveningOf(date);
    benchmark::DoNotOptimize(DayTripCounters::fromLogs(rows, driverPhone, {}, now, placeNames));
    benchmark::DoNotOptimize(FleetDayTimers::fromLogs(rows, now, placeNames));
    benchmark::DoNotOptimize(
        OwnerDailyHops::fromLogs(rows, {{u"brenmoor"_s, u"Brenmoor"_s}}, placeNames));
}

void BM_DayOfFiveHundredRows(benchmark::State &state)
{
    const QDate date(2026, 3, 10);
    const QList<QJsonObject> rows = day(date);
    const DayTripCounters counters
        = DayTripCounters::fromLogs(rows, driverPhone, {}, eveningOf(date), placeNames);
    if (rows.size() != rowsPerDay || counters.trips < 50) {
        state.SkipWithError("unexpected day");
        return;
    }
    for (auto _ : state)
        analyseDay(rows, date);
    state.counters["rows"] = double(rows.size());
    state.counters["trips"] = counters.trips;
    state.counters["containers"] = counters.containers;
}
BENCHMARK(BM_DayOfFiveHundredRows)->Unit(benchmark::kMillisecond);

void BM_MonthOfDays(benchmark::State &state)
{
    QList<std::pair<QDate, QList<QJsonObject>>> month;
    for (int d = 1; d <= 30; ++d)
        month.append({QDate(2026, 4, d), day(QDate(2026, 4, d))});
    for (auto _ : state) {
        for (const auto &[date, rows] : month)
            analyseDay(rows, date);
    }
    state.counters["days"] = double(month.size());
}
BENCHMARK(BM_MonthOfDays)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
