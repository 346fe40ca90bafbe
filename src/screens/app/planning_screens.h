#pragma once

#include "core/auth/auth_session.h"
#include "screens/planning/map_admin_screen.h"
#include "screens/planning/planner_route_panel.h"

#include <QWidget>

#include <memory>

class AppRoot;
class CmrScreens;
class ScreenNavigator;
struct TerminalInstructionsPlace;

// The window's factory of the planners' screens: the route panel (whose CMR button opens a note
// through the CMR screens), the live panel, the map and a place's tips.
class PlanningScreens
{
public:
    PlanningScreens(AppRoot &root, ScreenNavigator &navigator, const CmrScreens &cmr);

    [[nodiscard]] PlannerRoutePanel::Services routePanel() const;
    [[nodiscard]] MapAdminScreen::Services mapAdmin() const;

    [[nodiscard]] std::unique_ptr<QWidget> routePanelTab(const AuthSession &session) const;
    [[nodiscard]] std::unique_ptr<QWidget> plannerLive(const AuthSession &session) const;
    [[nodiscard]] std::unique_ptr<QWidget> mobilePlannerLite(const AuthSession &session) const;
    // The driver's map of his own unit in the company he works for.
    [[nodiscard]] std::unique_ptr<QWidget> driverMap(const QString &companyId,
                                                     const QString &driverId) const;
    // The drivers' tips for one place, with the way back.
    [[nodiscard]] std::unique_ptr<QWidget>
    terminalInstructions(const TerminalInstructionsPlace &place) const;

private:
    AppRoot &m_root;
    ScreenNavigator &m_navigator;
    const CmrScreens &m_cmr;
};
