/*
 * Turns a session into the home screen it opens. After a sign-in, navigate() settles the stored
 * session and then calls homeFor(), which takes the role switch, checks it and scopes the session
 * to it. desktopHome() then takes the module switch and tries the module, the given role and the
 * highest role in that order. The finished route is handed to the keeper and logged. Because the
 * switches are emptied as they are read, calling homeFor() uses them up even when they are
 * refused.
 */
#include "login_router.h"

#include "core/auth/app_roles.h"
#include "core/auth/role_access.h"
#include "core/catalog/desk_apps.h"
#include "frame_logging.h"
#include "launch_switches.h"
#include "session_keeper.h"

using namespace Qt::StringLiterals;

namespace {

AuthSession withRoleActive(const AuthSession &session, const QString &role)
{
    // A session already working in an organisation keeps it; the home organisation only fills an
    // empty one.
    const QString company
        = session.companyId().isEmpty() ? session.homeCompanyId() : session.companyId();
    return session.withContext({.companyId = company, .activeRole = role});
}

QString nameOf(HomeRoute::Screen screen)
{
    using Screen = HomeRoute::Screen;
    // There is no default case, so a compiler can warn when a new screen has no name. The end must
    // stay unreachable, as Q_UNREACHABLE makes arriving there undefined behaviour.
    switch (screen) {
    case Screen::DriverWork:
        return u"driver work screen"_s;
    case Screen::DesktopShell:
        return u"desktop shell"_s;
    case Screen::SuperAdminHub:
        return u"super-admin hub"_s;
    case Screen::HomeMenu:
        return u"home menu"_s;
    case Screen::ModuleWindow:
        return u"module window"_s;
    case Screen::DesktopDriverHint:
        return u"driver-only notice"_s;
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace

LoginRouter::LoginRouter(LaunchSwitches &switches, SessionKeeper &keeper, QObject *parent)
    : QObject(parent)
    , m_switches(switches)
    , m_keeper(keeper)
{
}

Guarded<HomeRoute> LoginRouter::navigate(AuthSession session, bool rememberMe,
                                         HomeRoute::PasswordPrompt prompt)
{
    if (rememberMe) {
        // The session was taken by value, so it lives in the coroutine and is still valid after
        // this wait.
        const bool remembered = co_await m_keeper.remember(session);
        Q_UNUSED(remembered) // without a keyring the session lasts until the program ends
    } else {
        co_await m_keeper.forgetStored();
    }
    HomeRoute home = homeFor(session);
    // homeFor() knows nothing of the credential and leaves the prompt at usual, so the caller's
    // choice is set afterwards.
    home.passwordPrompt = prompt;
    co_return home;
}

bool LoginRouter::mayOpenRole(const AuthSession &session, const QString &role)
{
    const QString canonical = AppRoles::canonical(role);
    // Both sides are made canonical, so a role held under another accepted spelling still matches.
    for (const QString &held : session.roles()) {
        if (AppRoles::canonical(held) == canonical)
            return true;
    }
    // The one role that may be opened without being held: the driver's view, for an account with
    // the desktop right.
    return canonical == AppRoles::driver && RoleAccess::canAccessDesktopShell(session.roles());
}

HomeRoute LoginRouter::homeFor(const AuthSession &session)
{
    QString role = m_switches.takeRole().value_or(QString());
    if (!role.isEmpty() && !mayOpenRole(session, role)) {
        qCWarning(lcFrame).noquote()
            << u"[AuthBootstrap] --app-role=%1 ignored: the session does not hold that role"_s.arg(
                   role);
        // Clearing the role makes a refused switch act like an absent one, and the user still gets
        // a normal home.
        role.clear();
    }
    // Scoping comes before desktopHome() because the module check there asks for the effective
    // roles of the session it is given.
    const AuthSession scoped = role.isEmpty() ? session : withRoleActive(session, role);
    const HomeRoute route = desktopHome(scoped, role);
    m_keeper.hold(route);
    // Which home a window opened, so that a window started for a role tells what it became.
    qCInfo(lcFrame).noquote() << u"[AppShell] home: %1, role %2%3"_s.arg(
        nameOf(route.screen), route.session.activeRole().value_or(u"none"_s),
        route.moduleId.isEmpty() ? QString() : u", module "_s + route.moduleId);
    return route;
}

HomeRoute LoginRouter::desktopHome(const AuthSession &session, const QString &role)
{
    // Taken before any other choice, so a module switch is used up by this home even when a role
    // decides it.
    const QString module = m_switches.takeModule().value_or(QString());
    if (!module.isEmpty()) {
        // The module wins over a role given beside it. When it is refused, control falls through
        // to the role and then to the highest role.
        if (RoleAccess::canAccessDesktopShell(session.roles())
            && DeskApps::isModuleFor(module, session.effectiveRoles()))
            return {HomeRoute::Screen::ModuleWindow, session, module};
        qCWarning(lcFrame).noquote()
            << u"[AuthBootstrap] --desk-module=%1 ignored: not a module of this session"_s.arg(
                   module);
    }
    // A role that gets here has passed mayOpenRole(), so the desktop right is not asked for again.
    if (!role.isEmpty())
        return homeOfRole(session, role);
    // The notice needs both conditions: an account without the desktop right but with several
    // roles goes on to the home of its highest role.
    if (!RoleAccess::canAccessDesktopShell(session.roles()) && !session.hasMultipleRoles())
        return {HomeRoute::Screen::DesktopDriverHint, session};
    const QString top = AppRoles::highest(session.roles());
    return homeOfRole(session, top);
}

HomeRoute LoginRouter::homeOfRole(const AuthSession &session, const QString &role)
{
    const QString canonical = AppRoles::canonical(role);
    return {screenOfRole(canonical), withRoleActive(session, canonical)};
}

HomeRoute::Screen LoginRouter::screenOfRole(const QString &canonicalRole)
{
    // Expects a canonical name, as the comparisons are exact; a role that matches none of them
    // gets the home menu.
    if (canonicalRole == AppRoles::driver)
        return HomeRoute::Screen::DriverWork;
    if (canonicalRole == AppRoles::groupAdmin || canonicalRole == AppRoles::planner
        || canonicalRole == AppRoles::mechanic || canonicalRole == AppRoles::locationStaff)
        return HomeRoute::Screen::DesktopShell;
    if (canonicalRole == AppRoles::superAdmin)
        return HomeRoute::Screen::SuperAdminHub;
    return HomeRoute::Screen::HomeMenu;
}
