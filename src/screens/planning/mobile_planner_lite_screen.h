#pragma once

#include "planner_route_panel.h"

#include <QWidget>

class AppBar;
class ScreenNavigator;

// The phone-sized entry to the route editor for an office role working in the driver screen:
// a title bar with its back button, a one-line hint and the route panel, which does the work.
class MobilePlannerLiteScreen final : public QWidget
{
    Q_OBJECT

public:
    MobilePlannerLiteScreen(AuthSession session, PlannerRoutePanel::Services services,
                            ScreenNavigator &navigator, QWidget *parent = nullptr);

    [[nodiscard]] AppBar *bar() const { return m_bar; }
    [[nodiscard]] PlannerRoutePanel *panel() const { return m_panel; }

private:
    AppBar *m_bar;
    PlannerRoutePanel *m_panel;
};
