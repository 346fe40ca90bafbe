#pragma once

#include "screens/app/global_app_bar_actions.h"
#include "screens/app/signed_in_screen.h"

class QPushButton;
class ScreenFactory;

// The super-administrator hub: the home of the super-admin role. For now it leads to the
// firm's role pick, where the super-administrator works as one of his own roles.
class SuperAdminHubScreen final : public SignedInScreen
{
    Q_OBJECT

public:
    struct Services
    {
        GlobalAppBarActions::Services bar;
        // Where the firm's role pick and the simulator open.
        ScreenNavigator &navigator;
        ScreenFactory &screens;
    };

    SuperAdminHubScreen(AuthSession session, Services services, QWidget *parent = nullptr);

    // Opens the firm's role pick.
    [[nodiscard]] QPushButton *asEmployeeButton() const { return m_asEmployee; }

private:
    QPushButton *m_asEmployee;
};
