#pragma once

#include "home_route.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

class RoleWindowLaunch;

// Opening another of the session's roles beside the one this window works in: in a window of
// its own where a process can be started, else as the role's home on top of the current screen
// (going back returns to it).
class ParallelRoleOpen
{
public:
    struct Opening
    {
        enum class Outcome {
            // No role was given, or a text that is none of the roles.
            Nothing,
            // The role is the one this window works in.
            AlreadyOpen,
            OpenedInWindow,
            // No window could be started: the route is the role's home, to be shown on top.
            OpenedHere,
        };

        Outcome outcome;
        // Canonical.
        QString role{};
        std::optional<HomeRoute> route{};
    };

    explicit ParallelRoleOpen(RoleWindowLaunch &launch);

    [[nodiscard]] Opening open(const QString &role, const AuthSession &session);

    // The role this window works in: the active one, or the user's highest; canonical.
    [[nodiscard]] static QString activeRoleOf(const AuthSession &session);
    // The session's roles, canonical, once each, without the active one, highest rank first
    // (equal ranks in the session's order).
    [[nodiscard]] static QStringList otherRoles(const AuthSession &session);
    // The first office role the session holds: group admin, planner, location staff or
    // super-admin, in that order.
    [[nodiscard]] static std::optional<QString> officeRoleFrom(const AuthSession &session);

private:
    RoleWindowLaunch &m_launch;
};

Q_DECLARE_METATYPE(ParallelRoleOpen::Opening::Outcome)
