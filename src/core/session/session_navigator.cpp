/*
 * Builds the route to a role's home, or back to the hub, as a new value and leaves the given
 * session as it is. openRole() takes the canonical role once and uses it both for the screen and,
 * through scoped(), for the active role, so the two agree.
 */
#include "session_navigator.h"

#include "core/auth/app_roles.h"
#include "login_router.h"

AuthSession SessionNavigator::scoped(const AuthSession &session, const QString &companyId,
                                     const QString &role)
{
    return session.withContext(
        {.companyId = companyId, .activeRole = AppRoles::canonical(role), .isPlatformMode = false});
}

HomeRoute SessionNavigator::openRole(const AuthSession &session, const QString &companyId,
                                     const QString &role)
{
    const QString canonical = AppRoles::canonical(role);
    return {LoginRouter::screenOfRole(canonical), scoped(session, companyId, canonical)};
}

HomeRoute SessionNavigator::backToHub(const AuthSession &session)
{
    return {HomeRoute::Screen::SuperAdminHub, session.resetContext()};
}

QStringList SessionNavigator::brenmoorRoles(const AuthSession &session)
{
    QStringList roles;
    for (const QString &role : session.roles()) {
        const QString canonical = AppRoles::canonical(role);
        // Compared after canonical(), so two roles with the same canonical name give one entry.
        if (canonical != AppRoles::superAdmin && !roles.contains(canonical))
            roles.append(canonical);
    }
    return roles;
}
