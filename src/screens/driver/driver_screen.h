#pragma once

#include "screens/app/app_side_drawer.h"
#include "screens/app/signed_in_screen.h"
#include "screens/workspace/driver_workspace_section.h"

class DrawerTile;
class DriverSoundService;
class Notices;
class QToolButton;

// The driver's work screen: the home of the driver role, for the driver id (the session's
// phone) in the session's organisation. Its drawer and its workspace tiles hold the driver's
// own settings and actions.
class DriverScreen final : public SignedInScreen
{
    Q_OBJECT

public:
    struct Services
    {
        DriverSoundService &sounds;
        Notices &notices;
        DriverWorkspaceSection::Services workspace;
        AppSideDrawer::Services drawer;
        // Where the way out asks for the sign-out.
        ScreenNavigator &navigator;
    };

    DriverScreen(AuthSession session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] DriverWorkspaceSection *workspace() const { return m_workspace; }
    [[nodiscard]] QToolButton *menuButton() const { return m_menuButton; }
    [[nodiscard]] AppSideDrawer *drawer() const { return m_drawer; }

private:
    void workspaceTileTapped(const QString &id);
    void toggleSounds();
    void showSoundsSwitch(bool enabled);

    DriverSoundService &m_sounds;
    Notices &m_notices;
    DriverWorkspaceSection *m_workspace;
    DrawerTile *m_soundsEntry;
    AppSideDrawer *m_drawer;
    QToolButton *m_menuButton;
};
