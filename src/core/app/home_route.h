#pragma once

#include "core/auth/auth_session.h"

#include <QString>

// Which home screen a session gets and for which session: what the role router decides and the
// window builds.
struct HomeRoute
{
    enum class Screen {
        DriverWork,
        DesktopShell,
        SuperAdminHub,
        HomeMenu,
        ModuleWindow,
        // A driver-only account on the desktop: the notice that the driver works on the phone.
        DesktopDriverHint,
    };

    Screen screen;
    AuthSession session;
    // The module of a module window; empty otherwise.
    QString moduleId{};

    friend bool operator==(const HomeRoute &, const HomeRoute &) = default;
};
