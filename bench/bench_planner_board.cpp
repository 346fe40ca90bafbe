// The planner board reads its whole fleet every 20 s without showing it: the live rows of the
// company and its linked groups, the open planned stops of each, and today's journal for the
// day timers, then the awaiting overlay, the order and the selection. Goal: a board of 200
// drivers in ten companies (2,000 live rows: each driver's own row and his stubs in the other
// nine), 1,000 planned stops and a 500-row journal refreshed within 50 ms.
#include "core/auth/auth_session.h"
#include "core/places/gate_loader.h"
#include "core/planning/desktop_planner_board.h"
#include "memory_fleet_sender.h"
#include "virtual_clock.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Fills an in-memory sender with a fleet, planned stops and a journal, starts a planner board over
// it and times the board's periodic refresh. Company, phone and home company are derived from
// plain indexes by the same rules in all three data sets, which is what lets stops and events meet
// their drivers. The times count back from boardNow, where the virtual clock also starts.
constexpr int boardDrivers = 200;
constexpr int boardCompanies = 10;
constexpr int boardStops = 1000;
constexpr int journalRows = 500;

const QDateTime boardNow(QDate(2026, 3, 10), QTime(14, 0));

// Index 0 is the company the planner signs in with; the others are its linked groups, so 3 gives
// group3.
QString companyOf(int index)
{
    return index == 0 ? u"acme"_s : u"group%1"_s.arg(index);
}

QString phoneOf(int driver)
{
    return u"316%1"_s.arg(10000000 + driver);
}

QList<LiveDriverStatus> fleetRows()
{
    const QList<TripState> states{TripState::shiftActive, TripState::coupled,
                                  TripState::withContainer, TripState::inQueue, TripState::idle};
    QList<LiveDriverStatus> rows;
    for (int driver = 0; driver < boardDrivers; ++driver) {
        const int home = driver % boardCompanies;
        for (int company = 0; company < boardCompanies; ++company) {
            LiveDriverStatus row;
            row.companyId = companyOf(company);
            row.driverName = u"Driver %1"_s.arg(driver);
            // Every row gets its own time, 37 seconds apart. The last, driver 199 in company 9, is
            // 37 * 1999 = 73,963 seconds old, which falls on the previous day.
            row.updatedAt = boardNow.addSecs(-37LL * (driver * boardCompanies + company));
            if (company == home) {
                row.driverId = phoneOf(driver);
                // The home company repeats every ten drivers and the state every five, so all
                // drivers of one company share a state: drivers 3, 13 and 23 are all
                // withContainer.
                row.tripState = states.at(driver % states.size());
                row.lastAction = driver % 2 ? TripAction::gateIn : TripAction::gateOut;
                row.locationLabel = u"Terminal %1"_s.arg(driver % 12);
                row.rig.truck.plate = u"TR-%1"_s.arg(driver);
                row.rig.chassis.plate = u"CH-%1"_s.arg(driver);
                row.rig.container.number = u"MSCU%1"_s.arg(1000000 + driver);
                // Both markers take the same number: driver 12 stands at 51.912, 4.112.
                row.coordinates = u"51.9%1, 4.1%1"_s.arg(driver);
                row.addressGps = u"Europaweg %1, Rotterdam"_s.arg(driver);
            } else {
                // The stub's id is made from the company as well as the phone, unlike the plain
                // phone of the driver's own row.
                row.driverId
                    = LiveDriverStatus::unavailableDriverId(row.companyId, phoneOf(driver));
                row.tripState = TripState::unavailable;
            }
            rows.append(row);
        }
    }
    return rows;
}

QList<QJsonObject> journal()
{
    QList<QJsonObject> rows;
    for (int i = 0; i < journalRows; ++i) {
        const bool entry = i % 2 == 0;
        rows.append(
            {{u"event_type"_s, entry ? u"📥 АВТО В'ЇЗД"_s : u"📤 АВТО ВИЇЗД"_s},
             {u"event_time"_s, boardNow.addSecs(-60LL * (journalRows - i)).toString(Qt::ISODate)},
             {u"driver_phone"_s, phoneOf(i % boardDrivers)},
             {u"terminal_name"_s, u"Terminal %1"_s.arg(i % 12)}});
    }
    // Built oldest first, handed over newest first.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

void BM_SilentRefreshOfABoardOf200Drivers(benchmark::State &state)
{
    MemoryFleetSender sender;
    sender.setLiveStatuses(fleetRows());
    QHash<QString, QList<PlannedStop>> stops;
    // Three of four drivers have stops; the fourth awaits a task.
    for (int i = 0, driver = 0; i < boardStops; ++i, driver = (driver + 1) % boardDrivers) {
        if (driver % 4 == 3)
            ++driver;
        PlannedStop stop;
        stop.id = QString::number(i);
        // The phone has a leading plus here, which the live rows' driverId lacks.
        stop.driverPhone = u"+"_s + phoneOf(driver);
        stop.sortOrder = i;
        stops[companyOf(driver % boardCompanies)].append(stop);
    }
    for (auto [company, list] : stops.asKeyValueRange())
        sender.setPlannedStops(company, list);
    sender.setTerminalEvents(journal());

    QStringList linked;
    for (int company = 1; company < boardCompanies; ++company)
        linked << companyOf(company);
    VirtualClock clock(boardNow);
    GateLoader places;
    DesktopPlannerBoard board(AuthSession(u"31600000001"_s, u"acme"_s, u"Pia"_s, {u"planner"_s},
                                          {.linkedGroups = linked}),
                              {{sender, sender, clock}, places});
    board.start();
    // The selection needs rows, so it follows start. value gives a default row instead of failing
    // when the board holds fewer than 101, and the check below then stops the run.
    board.select(board.rows().value(100).driverId);
    if (board.rows().size() != qsizetype{boardDrivers} * boardCompanies
        || board.awaitingUnknown()) {
        state.SkipWithError("unexpected board");
        return;
    }
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop counts runs
        // Only the clock moves; the data keeps its times, so rows grow older against the clock
        // with each pass.
        clock.advance(DesktopPlannerBoard::refreshInterval);
        benchmark::DoNotOptimize(board.filtered());
    }
    const auto awaiting = std::ranges::count_if(
        board.rows(), [](const LiveDriverStatus &row) { return row.isAwaitingAssignment(); });
    state.counters["rows"] = double(board.rows().size());
    state.counters["awaiting"] = double(awaiting);
    // Shows that refreshes really took place: this count should grow with the iterations.
    state.counters["reads"] = double(sender.liveStatusReads());
}
BENCHMARK(BM_SilentRefreshOfABoardOf200Drivers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
