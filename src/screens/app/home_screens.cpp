/*
 * Turns a route into a new widget that the caller owns, each kind of screen getting the route's
 * session and the shared context, and the module window its module id too. After a sign-in the
 * same build runs first, and the password prompt is then attached to the finished widget.
 */
#include "home_screens.h"

#include "desktop_driver_hint.h"
#include "home_menu_screen.h"
#include "screens/admin/super_admin_hub_screen.h"
#include "screens/auth/password_migrate_gate.h"
#include "screens/desktop/desktop_module_window.h"
#include "screens/desktop/desktop_shell_screen.h"
#include "screens/driver/driver_screen.h"

std::unique_ptr<QWidget> HomeScreens::build(const HomeRoute &route, ScreenContext context)
{
    using Screen = HomeRoute::Screen;
    // Without a default case a compiler can warn when a new Screen value has no branch; a value
    // outside the enum would reach Q_UNREACHABLE().
    switch (route.screen) {
    case Screen::DriverWork:
        return std::make_unique<DriverScreen>(route.session, context);
    case Screen::DesktopShell:
        return std::make_unique<DesktopShellScreen>(route.session, context);
    case Screen::SuperAdminHub:
        return std::make_unique<SuperAdminHubScreen>(route.session, context);
    case Screen::HomeMenu:
        return std::make_unique<HomeMenuScreen>(route.session, context);
    case Screen::ModuleWindow:
        return std::make_unique<DesktopModuleWindow>(route.session, route.moduleId, context);
    case Screen::DesktopDriverHint:
        return std::make_unique<DesktopDriverHint>(route.session, context);
    }
    Q_UNREACHABLE();
    return nullptr;
}

std::unique_ptr<QWidget> HomeScreens::buildSignedIn(const HomeRoute &route, ScreenContext context)
{
    std::unique_ptr<QWidget> home = build(route, context);
    PasswordMigrateGate::attach(*home, route.session, route.passwordPromptForced, context);
    return home;
}
