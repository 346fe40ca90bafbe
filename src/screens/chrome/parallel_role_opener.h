#pragma once

#include "core/auth/auth_session.h"

#include <chrono>

struct HomeRoute;
class Notices;
class ProcessControl;
class ScreenNavigator;
class SupabaseEndpoint;

// Opens another of the session's roles beside this window's and says what came of it: a
// window of its own, or, where no window can be started, the role's home on top of the current
// screen with a way back to it.
class ParallelRoleOpener
{
public:
    static constexpr std::chrono::seconds noticeDuration{2};

    // What the screen opens; the window's screen factory is the one.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        [[nodiscard]] virtual std::unique_ptr<QWidget> home(const HomeRoute &route) = 0;
    };

    struct Services
    {
        // Starts the role's window.
        ProcessControl &processes;
        // Holds the session token the role's window is handed.
        SupabaseEndpoint &endpoint;
        Notices &notices;
        // Shows the role's home on top where no window can be started.
        ScreenNavigator &navigator;
        Opener &screens;
    };

    // Whether a role was opened.
    static bool open(const Services &services, const QString &role, const AuthSession &session);
};
