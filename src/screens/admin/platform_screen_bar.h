#pragma once

#include "core/admin/organisation_list.h"
#include "core/auth/auth_session.h"
#include "screens/chrome/global_app_bar_actions.h"

class AppBar;
struct HomeRoute;
class ScreenNavigator;

// What the super-administrator's screens beside the hub open; the window's screen factory is the
// one.
class PlatformScreenOpener
{
public:
    virtual ~PlatformScreenOpener() = default;
    [[nodiscard]] virtual std::unique_ptr<QWidget> home(const HomeRoute &route) = 0;
    [[nodiscard]] virtual std::unique_ptr<QWidget> plannerLive(const AuthSession &session) = 0;
    [[nodiscard]] virtual std::unique_ptr<QWidget> userManagement(const QString &companyId,
                                                                  const AuthSession &session)
        = 0;
};

// What the super-administrator's screens beside the hub take: the organisations, the bar's
// actions, where a new hub (or a role's home) takes their place, and what builds them.
struct PlatformScreenServices
{
    OrganisationList::Services organisations;
    GlobalAppBarActions::Services bar;
    ScreenNavigator &navigator;
    PlatformScreenOpener &screens;
};

// Their bar: the title, a back arrow that puts a new hub for the session back at home in the
// screen's place, and the language and sign-out actions.
[[nodiscard]] AppBar *platformScreenBar(const QString &title, const AuthSession &home,
                                        const PlatformScreenServices &services, QWidget *screen);
