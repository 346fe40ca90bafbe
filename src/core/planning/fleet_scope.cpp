/*
 * Builds the scope from the session; the super-administrator role decides both the reach and the
 * label, while platform mode widens only the reach and keeps the visible companies as label.
 */
#include "fleet_scope.h"

#include "core/auth/auth_session.h"
#include "core/auth/role_access.h"
#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

FleetScope FleetScope::of(const AuthSession &session)
{
    const bool superAdmin = RoleAccess::hasSuperAdmin(session.effectiveRoles());
    return {.companyId = session.companyId(),
            .linkedGroups = session.linkedGroups(),
            .allCompanies = superAdmin || session.isPlatformMode(),
            .groupLabel
            = superAdmin ? S::u(u"Усі групи"_s) : session.visibleCompanyIds().join(u", "_s)};
}
