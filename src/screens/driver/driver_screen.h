#pragma once

#include "screens/app/signed_in_screen.h"

// The driver's work screen: the home of the driver role, for the driver id (the session's
// phone) in the session's organisation.
class DriverScreen final : public SignedInScreen
{
    Q_OBJECT

public:
    DriverScreen(AuthSession session, ScreenContext context, QWidget *parent = nullptr);
};
