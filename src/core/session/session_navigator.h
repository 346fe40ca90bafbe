#pragma once

#include "home_route.h"

#include <QStringList>

// Opening the home of a chosen role and organisation later on (role pickers, the
// super-administrator hub). The window shows the route it gives.
class SessionNavigator
{
public:
    // The session in that organisation with the canonical role active, out of platform mode.
    [[nodiscard]] static AuthSession scoped(const AuthSession &session, const QString &companyId,
                                            const QString &role);
    // The home of the role for the scoped session.
    [[nodiscard]] static HomeRoute openRole(const AuthSession &session, const QString &companyId,
                                            const QString &role);
    // The super-administrator hub for the session back at home.
    [[nodiscard]] static HomeRoute backToHub(const AuthSession &session);
    // The session's roles, canonical, without the super-admin, each once, in first order.
    [[nodiscard]] static QStringList brenmoorRoles(const AuthSession &session);
};
