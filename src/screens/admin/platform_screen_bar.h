#pragma once

#include "core/admin/organisation_list.h"
#include "core/auth/auth_session.h"
#include "screens/app/global_app_bar_actions.h"

class AppBar;
class ScreenFactory;
class ScreenNavigator;

// What the super-administrator's screens beside the hub take: the organisations, the bar's
// actions, where a new hub (or a role's home) takes their place, and what builds them.
struct PlatformScreenServices
{
    OrganisationList::Services organisations;
    GlobalAppBarActions::Services bar;
    ScreenNavigator &navigator;
    ScreenFactory &screens;
};

// Their bar: the title, a back arrow that puts a new hub for the session back at home in the
// screen's place, and the language and sign-out actions.
[[nodiscard]] AppBar *platformScreenBar(const QString &title, const AuthSession &home,
                                        const PlatformScreenServices &services, QWidget *screen);
