#pragma once

#include "signed_in_screen.h"

// The home menu: the home of a role without a screen of its own.
class HomeMenuScreen final : public SignedInScreen
{
    Q_OBJECT

public:
    HomeMenuScreen(AuthSession session, ScreenContext context, QWidget *parent = nullptr);
};
