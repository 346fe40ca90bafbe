/*
 * Answers the route actions by joining two sources at each call: a snapshot of the screen's values
 * from the situation callback, and the live gates, route and engine held by reference in the
 * parts. Only those references and the callback are kept here, so an answer is as fresh as the
 * call. Reading the pick lists, adding a stop and reloading the pins are coroutines that wait for
 * another part and then go on.
 */
#include "driver_route_model.h"

#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/places/terminal_suggestions_service.h"
#include "crossing_follow_ups.h"
#include "location_hub_dispatcher.h"
#include "planned_route_controller.h"
#include "terminal_stage_marker.h"

// Parts holds references, so the copy in m_parts shares the owner's objects, which must outlive
// this model. The callback is only stored here and not run, so it may read an owner that is still
// being built.
DriverRouteModel::DriverRouteModel(Parts parts, SituationSource situation, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_situation(std::move(situation))
{
    connect(&parts.route, &PlannedRouteController::noticeRaised, this,
            &DriverRouteModel::noticeRaised);
    connect(&parts.hubActions, &LocationHubDispatcher::routeActionChosen, this,
            &DriverRouteModel::actionChosen);
}

bool DriverRouteModel::shiftActive() const
{
    // Builds the whole situation, navigation target included, to read one flag.
    return m_situation().shiftActive;
}

PlannedRouteSheetModel::Arguments DriverRouteModel::sheetArguments() const
{
    const Situation now = m_situation();
    const GateActionsController &gates = m_parts.gates;
    // The callback captures this pointer by value and not the model, so it depends only on the
    // route controller staying alive.
    PlannedRouteController *const route = &m_parts.route;
    const bool inside = gates.lastDirection() == GateDirection::in;
    PlannedRouteSheetModel::Arguments arguments{
        .companyId = now.companyId,
        .actingPhone = now.driverId,
        .driverPhone = now.driverId,
        .onRouteChanged = [route] { route->startLoad(); },
        .stops = route->stops(),
        .currentLocationName = gates.lastGateLocation(),
        .currentPhase = gates.terminalPhase(),
        .isInsideTerminal = inside,
    };
    // Outside a terminal the stage callback keeps its default.
    if (inside) {
        TerminalStageMarker *const stage = &m_parts.stage;
        arguments.onMarkTerminalStage = [stage](TerminalPhase phase) { return stage->mark(phase); };
    }
    return arguments;
}

Guarded<PlacePickLists> DriverRouteModel::stopPickLists()
{
    // The refresh must finish before the names, firms and pins below are read. Remembered names
    // win over the refresh's result: with A and B remembered and C suggested the picker gets A and
    // B, and C only when nothing is remembered.
    auto refreshing = m_parts.followUps.refreshLocationSuggestions();
    const QStringList suggested = co_await refreshing;
    const QStringList remembered = m_parts.suggestions.memoryNames();
    co_return PlacePickLists{
        .visitedNames = remembered.isEmpty() ? suggested : remembered,
        .knownNames = m_parts.suggestions.knownDbNames(),
        .firms = m_parts.followUps.locationFirms(),
        .gates = m_parts.engine.gates(),
    };
}

Guarded<bool> DriverRouteModel::addStopAhead(LocationPickResult pick, PlacePickLists offered)
{
    // Both arguments are taken by value, so they live in the coroutine's own frame while it waits.
    auto adding = m_parts.route.addStopAhead(std::move(pick), std::move(offered));
    const bool added = co_await adding;
    co_return added;
}

std::optional<NavigationTarget> DriverRouteModel::navigationTarget() const
{
    return m_situation().navigationTarget;
}

std::optional<DriverRouteModel::InstructionsPlace> DriverRouteModel::instructionsPlace() const
{
    const Situation now = m_situation();
    const bool inside = m_parts.gates.lastDirection() == GateDirection::in;
    const QString &current = m_parts.gates.lastGateLocation();
    const QString name = inside && !current.isEmpty() ? current : now.destinationName.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return InstructionsPlace{
        .name = name, .inside = inside, .driverId = now.driverId, .companyId = now.companyId};
}

void DriverRouteModel::reloadGatesAfterInstructions()
{
    if (shiftActive())
        launch(reloadGates());
}

LaunchedTask DriverRouteModel::reloadGates()
{
    auto reloading = m_parts.engine.reloadGates();
    co_await reloading;
}
