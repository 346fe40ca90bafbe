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
};
