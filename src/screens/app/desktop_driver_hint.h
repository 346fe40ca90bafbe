#pragma once

#include "core/auth/auth_session.h"

#include <QWidget>

class ScreenNavigator;

// What a driver-only account sees on the desktop: the sign-in worked, but the driver works in
// the phone app; the desktop needs an office, mechanic or location role.
class DesktopDriverHint final : public QWidget
{
    Q_OBJECT

public:
    // navigator: where the way out asks for the sign-out.
    DesktopDriverHint(AuthSession session, ScreenNavigator &navigator, QWidget *parent = nullptr);

    [[nodiscard]] const AuthSession &session() const { return m_session; }

private:
    AuthSession m_session;
};
