#pragma once

#include "screens/app/signed_in_screen.h"

class QPushButton;

// The super-administrator hub: the home of the super-admin role. For now it leads to the
// firm's role pick, where the super-administrator works as one of his own roles.
class SuperAdminHubScreen final : public SignedInScreen
{
    Q_OBJECT

public:
    SuperAdminHubScreen(AuthSession session, ScreenContext context, QWidget *parent = nullptr);

    // Opens the firm's role pick.
    [[nodiscard]] QPushButton *asEmployeeButton() const { return m_asEmployee; }

private:
    QPushButton *m_asEmployee;
};
