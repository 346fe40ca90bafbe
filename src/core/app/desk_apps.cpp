/*
 * Builds the app list by appending groups of ids in a fixed order as role checks pass, so the
 * order of the checks is the order shown.
 */
#include "desk_apps.h"

#include "core/auth/role_access.h"

using namespace Qt::StringLiterals;

QStringList DeskApps::idsFor(const QStringList &roles)
{
    const bool office = RoleAccess::canOpenAdminPanel(roles);
    QStringList ids;
    // A mechanic without office access and without location staff gets these four ids and nothing
    // more; one who is also location staff goes on to the checks below.
    if (RoleAccess::hasMechanic(roles) && !office) {
        ids << u"mechanic_queue"_s << u"mechanic_fleet"_s << u"mechanic_todo"_s
            << u"mechanic_history"_s;
        if (!RoleAccess::hasLocationStaff(roles))
            return ids;
    }
    if (office)
        ids << u"live"_s << u"routes"_s << u"progress"_s << u"cmr"_s;
    if (RoleAccess::canAccessDesktopShell(roles))
        ids << u"map"_s;
    if (office)
        ids << u"mechanic"_s << u"board_journal"_s << u"repair_history"_s << u"admin"_s;
    if (RoleAccess::hasSuperAdmin(roles))
        ids << u"super"_s;
    return ids;
}
