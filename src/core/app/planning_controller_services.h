#pragma once

#include "core/planning/desktop_planner_board.h"
#include "core/planning/live_fleet_reader.h"
#include "core/planning/map_admin_controller.h"
#include "core/planning/planner_live_panel_controller.h"
#include "core/planning/planner_route_controller.h"
#include "core/planning/route_progress_board_model.h"
#include "core/planning/terminal_instructions_controller.h"

class AppRoot;

// The bundles of the controllers of one area of the core, composed from the composition root
// (see controller_services.h). The planners' route panel, progress board, live fleet and map.
namespace ControllerServices {

[[nodiscard]] PlannerRouteController::Services plannerRoute(AppRoot &root);
[[nodiscard]] RouteProgressBoardModel::Services routeProgress(AppRoot &root);
// The live statuses and planned stops the office's fleet lists read.
[[nodiscard]] LiveFleetReader::Services liveFleet(AppRoot &root);
[[nodiscard]] DesktopPlannerBoard::Services plannerBoard(AppRoot &root);
[[nodiscard]] PlannerLivePanelController::Services plannerLivePanel(AppRoot &root);
[[nodiscard]] MapAdminController::Services mapAdmin(AppRoot &root);
[[nodiscard]] TerminalInstructionsController::Services terminalInstructions(AppRoot &root);

} // namespace ControllerServices
