#pragma once

#include "home_route.h"

#include "core/platform/guarded.h"

#include <QObject>

class LaunchSwitches;
class SessionKeeper;

// Chooses the home screen of a session: a module window for "--desk-module=", the home of the
// role given with "--app-role=", otherwise the home of the user's highest role, or the
// driver-only notice for an account without the desktop right.
//
// The switches are outside input and are honoured only within what the session holds: a role
// the user has (an account with the desktop right may also open the driver's view), a module
// the desktop shell lists for the session. Any other value is logged and ignored.
class LoginRouter final : public QObject
{
    Q_OBJECT

public:
    LoginRouter(LaunchSwitches &switches, SessionKeeper &keeper, QObject *parent = nullptr);

    // Takes the captured switches (only the first home of a process sees them). The keeper
    // holds the home until the sign-out.
    [[nodiscard]] HomeRoute homeFor(const AuthSession &session);
    // After a sign-in: remembers the session for the next start when the user chose so (else
    // forgets any stored one) and gives its home, with the password prompt the credential
    // calls for.
    Guarded<HomeRoute> navigate(AuthSession session, bool rememberMe,
                                HomeRoute::PasswordPrompt prompt);

    // The home of a role: the session with that role active and its organisation, or its home
    // organisation when it has none.
    [[nodiscard]] static HomeRoute homeOfRole(const AuthSession &session, const QString &role);
    // The home screen table: what a canonical role opens, for a session already scoped to it.
    [[nodiscard]] static HomeRoute::Screen screenOfRole(const QString &canonicalRole);

    // Whether a session may open a role given on the command line.
    [[nodiscard]] static bool mayOpenRole(const AuthSession &session, const QString &role);

private:
    [[nodiscard]] HomeRoute desktopHome(const AuthSession &session, const QString &role);

    LaunchSwitches &m_switches;
    SessionKeeper &m_keeper;
};
