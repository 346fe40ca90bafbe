#pragma once

#include "core/auth/auth_session.h"
#include "core/planning/route_progress_board_model.h"
#include "screens/planning/map_admin_screen.h"
#include "screens/planning/planner_board_view.h"
#include "screens/planning/planner_route_panel.h"

#include <QWidget>

#include <functional>
#include <memory>

class DeskCounts;

// The screens the desktop shell's apps open: inside the shell, or alone in a module window.
class DeskModuleScreens
{
public:
    struct Services
    {
        // The records the stand-in screens count.
        DeskCounts &counts;
        PlannerRoutePanel::Services plannerRoute;
        RouteProgressBoardModel::Services routeProgress;
        PlannerBoardView::Services plannerBoard;
        // The company's CMR notes, and a new note; both push further screens.
        std::function<std::unique_ptr<QWidget>(const AuthSession &)> cmrNotes;
        std::function<std::unique_ptr<QWidget>(const AuthSession &)> newCmrNote;
        MapAdminScreen::Services mapAdmin;
        // The mechanic's service queue, fleet list and repair history; the last two push the
        // page of a unit.
        std::function<std::unique_ptr<QWidget>(const AuthSession &)> maintenanceQueue;
        std::function<std::unique_ptr<QWidget>(const AuthSession &)> mechanicFleet;
        std::function<std::unique_ptr<QWidget>(const AuthSession &)> repairHistory;
        // The administration panel of the session's company, and the super-administrator hub.
        std::function<std::unique_ptr<QWidget>(const AuthSession &)> adminPanel;
        std::function<std::unique_ptr<QWidget>(const AuthSession &)> superAdminHub;
    };

    // The app's screen inside the shell; an app of no known id gets none.
    [[nodiscard]] static std::unique_ptr<QWidget>
    inPlace(const QString &appId, const AuthSession &session, const Services &services);
    // The module's screen in a window of its own; none for an id that names no module. The
    // same as in place, except that the module "cmr" starts a new CMR note where the app lists
    // the company's notes.
    [[nodiscard]] static std::unique_ptr<QWidget>
    inWindow(const QString &moduleId, const AuthSession &session, const Services &services);
};
