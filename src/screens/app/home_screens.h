#pragma once

#include "core/app/home_route.h"
#include "screen_context.h"

#include <QWidget>

#include <memory>

// The screen of each home the role router can choose.
class HomeScreens
{
public:
    [[nodiscard]] static std::unique_ptr<QWidget> build(const HomeRoute &route,
                                                        ScreenContext context);
    // The home after a sign-in or a restore, with the password-migration prompt on it.
    [[nodiscard]] static std::unique_ptr<QWidget> buildSignedIn(const HomeRoute &route,
                                                                ScreenContext context);
};
