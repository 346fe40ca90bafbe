#pragma once

#include "screens/app/signed_in_screen.h"

// The super-administrator hub: the home of the super-admin role.
class SuperAdminHubScreen final : public SignedInScreen
{
    Q_OBJECT

public:
    SuperAdminHubScreen(AuthSession session, ScreenContext context, QWidget *parent = nullptr);
};
