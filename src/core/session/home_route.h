#pragma once

#include "core/auth/auth_session.h"

#include <QMetaType>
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
    // Signed in with the initial password: the password-migration prompt over the home asks
    // again, unless the password was changed from this device or the user chose later.
    bool passwordPromptForced = false;

    friend bool operator==(const HomeRoute &, const HomeRoute &) = default;
};

Q_DECLARE_METATYPE(HomeRoute::Screen)
