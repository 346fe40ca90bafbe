#include "driver_screen.h"

#include "core/auth/app_roles.h"

DriverScreen::DriverScreen(AuthSession session, ScreenContext context, QWidget *parent)
    : SignedInScreen(AppRoles::label(AppRoles::driver.toString()), std::move(session), context,
                     parent)
{
}
