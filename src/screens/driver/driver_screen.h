#pragma once

#include "screens/app/signed_in_screen.h"

class AppSideDrawer;
class DrawerTile;
class DriverSoundService;
class DriverWorkspaceSection;
class Notices;
class QToolButton;

// The driver's work screen: the home of the driver role, for the driver id (the session's
// phone) in the session's organisation. Its drawer and its workspace tiles hold the driver's
// own settings and actions.
class DriverScreen final : public SignedInScreen
{
    Q_OBJECT

public:
    DriverScreen(AuthSession session, ScreenContext context, QWidget *parent = nullptr);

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
