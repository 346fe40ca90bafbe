/*
 * Decides how another role is opened beside the current one and lists the roles on offer. open()
 * turns away blank or unknown roles and the role already active, then tries a separate window, and
 * only when that fails builds a route for this window. Roles are compared in canonical form
 * throughout, so different spellings of one role count as the same.
 */
#include "parallel_role_open.h"

#include "core/auth/app_roles.h"
#include "role_window_launch.h"
#include "session_navigator.h"

#include <algorithm>

ParallelRoleOpen::ParallelRoleOpen(RoleWindowLaunch &launch)
    : m_launch(launch)
{
}

ParallelRoleOpen::Opening ParallelRoleOpen::open(const QString &role, const AuthSession &session)
{
    if (role.trimmed().isEmpty())
        return {Opening::Outcome::Nothing};
    const QString canonical = AppRoles::canonical(role);
    // Rank 0 marks a text that is none of the known roles.
    if (AppRoles::priorityRank(canonical) == 0)
        return {Opening::Outcome::Nothing};
    if (canonical == activeRoleOf(session))
        return {Opening::Outcome::AlreadyOpen, canonical};
    if (m_launch.openRoleWindow(canonical))
        return {Opening::Outcome::OpenedInWindow, canonical};
    // The role's home starts from the session without its current context, while the organisation
    // is read from the original session, so the user stays in the one he works in.
    const AuthSession home = session.resetContext();
    const QString company
        = session.companyId().isEmpty() ? session.homeCompanyId() : session.companyId();
    return {Opening::Outcome::OpenedHere, canonical,
            SessionNavigator::openRole(home, company, canonical)};
}

QString ParallelRoleOpen::activeRoleOf(const AuthSession &session)
{
    return AppRoles::canonical(session.activeRole().value_or(AppRoles::highest(session.roles())));
}

QStringList ParallelRoleOpen::otherRoles(const AuthSession &session)
{
    const QString active = activeRoleOf(session);
    QStringList others;
    for (const QString &role : session.roles()) {
        const QString canonical = AppRoles::canonical(role);
        // Two spellings of one role end up as a single entry.
        if (canonical != active && !others.contains(canonical))
            others.append(canonical);
    }
    // The sort has to be stable to keep roles of equal rank in the session's order.
    std::stable_sort(others.begin(), others.end(), [](const QString &a, const QString &b) {
        return AppRoles::priorityRank(a) > AppRoles::priorityRank(b);
    });
    return others;
}

std::optional<QString> ParallelRoleOpen::officeRoleFrom(const AuthSession &session)
{
    QStringList held;
    for (const QString &role : session.roles())
        held.append(AppRoles::canonical(role));
    // This list sets the preference, not the session's order: a session holding planner and then
    // group admin gives group admin. Driver and mechanic are not in it, so a session with only
    // those gives nullopt.
    for (const QStringView office :
         {AppRoles::groupAdmin, AppRoles::planner, AppRoles::locationStaff, AppRoles::superAdmin}) {
        if (held.contains(office))
            return office.toString();
    }
    return std::nullopt;
}
