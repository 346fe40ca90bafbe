#pragma once

#include "core/auth/auth_session.h"
#include "screen_context.h"

#include <chrono>

// Opens another of the session's roles beside this window's and says what came of it: a
// window of its own, or, where no window can be started, the role's home on top of the current
// screen with a way back to it.
class ParallelRoleOpener
{
public:
    static constexpr std::chrono::seconds noticeDuration{2};

    // Whether a role was opened.
    static bool open(ScreenContext context, const QString &role, const AuthSession &session);
};
