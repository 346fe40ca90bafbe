/*
 * Composes the service bundles of the planning controllers from the one AppRoot, so the
 * controllers need not know it. Each function picks the services in the order of the target's
 * Services fields, since the braces match by position.
 */
#include "planning_controller_services.h"

#include "app_root.h"
#include "core/l10n/translation.h"
#include "services/queued/queued_data_sender.h"

namespace ControllerServices {

PlannerRouteController::Services plannerRoute(AppRoot &root)
{
    return {root.dataSender(), root.places(), root.placeSuggestions(), root.dragBus(),
            root.clock()};
}

RouteProgressBoardModel::Services routeProgress(AppRoot &root)
{
    return {root.dataSender(), root.places(), root.clock()};
}

LiveFleetReader::Services liveFleet(AppRoot &root)
{
    // The one data sender fills two separate fields of the bundle.
    return {root.dataSender(), root.dataSender(), root.clock()};
}

DesktopPlannerBoard::Services plannerBoard(AppRoot &root)
{
    // Nests the live fleet bundle, so a change to liveFleet() reaches this board too.
    return {liveFleet(root), root.places()};
}

PlannerLivePanelController::Services plannerLivePanel(AppRoot &root)
{
    return {liveFleet(root), LogisticsCompanies(root.endpoint())};
}

MapAdminController::Services mapAdmin(AppRoot &root)
{
    return {root.dataSender(), root.geocoding(), root.locationAliases(), root.clock()};
}

TerminalInstructionsController::Services terminalInstructions(AppRoot &root)
{
    return {root.dataSender(), root.translation().locale()};
}

} // namespace ControllerServices
