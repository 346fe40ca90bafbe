#pragma once

#include "core/models/gates/gate_definition.h"
#include "core/models/places/planned_stop.h"

#include <QList>
#include <QStringList>

// The planned route as the geofence engine is told it: the names and keys of every stop, and
// of the next stop (the head).
struct DevScenarioRoute
{
    QStringList names{};
    QStringList headNames{};
    QStringList headKeys{};
    QStringList keys{};
};

// The preset inputs of the built-in scenarios: gate pins, routes and planned stops. The
// scenarios expect the answers the rules give for builtIn(); other presets show how a scenario
// reports a rule that answers otherwise.
struct DevScenarioPresets
{
    // High-trust entry pins around the route B → C: the entries of Terminal B, Terminal C and
    // Depot X (off the route), and Terminal B's popular old roadside pin.
    QList<GateDefinition> setOfFour{};
    // A new entry pin of Terminal Q, in quarantine.
    GateDefinition quarantinePin{};
    // Route B → C with B as its head.
    DevScenarioRoute routeHeadB{};
    // Route of Terminal Q alone.
    DevScenarioRoute routeOfQ{};
    // Stops B(1), C(2) that a new stop is appended to.
    QList<PlannedStop> appendStops{};
    // Stops A, B, C; the truck arrives at C.
    QList<PlannedStop> missedHeadStops{};

    [[nodiscard]] static DevScenarioPresets builtIn();
};
