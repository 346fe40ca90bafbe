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
    // What the password prompt over the home asks after a sign-in.
    enum class PasswordPrompt {
        // Once per phone and device; never after a change or a "later" from this device.
        usual,
        // Signed in with the initial password: after every such sign-in, unless the password
        // was changed from this device or the user chose later.
        initialPassword,
        // Signed in with a one-time password, which opens one session that may do nothing but
        // change it: asked at once, with no "later", whatever this device remembers, and again
        // whenever the home shows until it is changed.
        oneTimePassword,
    };
    PasswordPrompt passwordPrompt = PasswordPrompt::usual;

    friend bool operator==(const HomeRoute &, const HomeRoute &) = default;
};

Q_DECLARE_METATYPE(HomeRoute::Screen)
