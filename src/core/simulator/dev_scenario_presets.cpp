/*
 * Supplies the fixed pins, routes and stops that the simulator's scenarios run on. The values
 * depend on each other: the location ids and names of the pins come back in the routes and stops,
 * and the scenarios place their positions a few metres from these coordinates. Moving a pin or
 * renaming an id here therefore means adjusting the scenarios that expect it.
 */
#include "dev_scenario_presets.h"

using namespace Qt::StringLiterals;

namespace {

// Rejections and drivers are fixed at zero, so popularity and confirmCount are the counts a preset
// varies.
GateDefinition entryPin(const QString &gateId, const QString &name, double lat, double lng,
                        const QString &locationId, int popularity, int confirmCount)
{
    return GateDefinition{.gateId = gateId,
                          .name = name,
                          .lat = lat,
                          .lng = lng,
                          .locationId = locationId,
                          .role = GateRole::entry,
                          .popularity = popularity,
                          .pointLabel = std::nullopt,
                          .confirmCount = confirmCount,
                          .rejectCount = 0,
                          .uniqueDrivers = 0};
}

PlannedStop terminalStop(const QString &id, const QString &locationName, const QString &locationId,
                         int sortOrder)
{
    PlannedStop stop;
    stop.id = id;
    stop.locationName = locationName;
    stop.locationId = locationId;
    stop.locationType = LocationType::terminal;
    stop.sortOrder = sortOrder;
    stop.status = u"pending"_s;
    return stop;
}

} // namespace

DevScenarioPresets DevScenarioPresets::builtIn()
{
    DevScenarioPresets presets;
    // b_old_road shares the location id of b_entry but lies about 59 m from it (50 m north, 31 m
    // east) and has popularity 20 against 5.
    presets.setOfFour = {
        entryPin(u"b_entry"_s, u"Terminal B"_s, 51.0, 4.0, u"terminal-b"_s, 5, 3),
        entryPin(u"c_entry"_s, u"Terminal C"_s, 51.1, 4.1, u"terminal-c"_s, 5, 3),
        entryPin(u"x_entry"_s, u"Depot X"_s, 51.05, 4.05, u"depot-x"_s, 5, 0),
        entryPin(u"b_old_road"_s, u"Terminal B old roadside pin"_s, 51.00045, 4.00045,
                 u"terminal-b"_s, 20, 10),
    };
    presets.quarantinePin
        = entryPin(u"q_entry"_s, u"New pin Q"_s, 51.2, 4.2, u"terminal-q"_s, 1, 0);
    // Terminal C is missing from the two head lists; autoLaterStopTight() depends on that.
    presets.routeHeadB = {.names = {u"Terminal B"_s, u"Terminal C"_s},
                          .headNames = {u"Terminal B"_s},
                          .headKeys = {u"terminal-b"_s},
                          .keys = {u"terminal-b"_s, u"terminal-c"_s}};
    presets.routeOfQ = {.names = {u"New pin Q"_s},
                        .headNames = {u"New pin Q"_s},
                        .headKeys = {u"terminal-q"_s},
                        .keys = {u"terminal-q"_s}};
    presets.appendStops = {
        terminalStop(u"1"_s, u"Terminal B"_s, u"terminal-b"_s, 1),
        terminalStop(u"2"_s, u"Terminal C"_s, u"terminal-c"_s, 2),
    };
    // The ids "a" and "b" are what routeMissedHeads() expects back for an arrival at Terminal C.
    presets.missedHeadStops = {
        terminalStop(u"a"_s, u"Terminal A"_s, u"terminal-a"_s, 1),
        terminalStop(u"b"_s, u"Terminal B"_s, u"terminal-b"_s, 2),
        terminalStop(u"c"_s, u"Terminal C"_s, u"terminal-c"_s, 3),
    };
    return presets;
}
