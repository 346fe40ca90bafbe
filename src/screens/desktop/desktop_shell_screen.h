#pragma once

#include "screens/app/signed_in_screen.h"

// The desktop shell: the home of the office roles, mechanics and location staff.
class DesktopShellScreen final : public SignedInScreen
{
    Q_OBJECT

public:
    DesktopShellScreen(AuthSession session, ScreenContext context, QWidget *parent = nullptr);
};
