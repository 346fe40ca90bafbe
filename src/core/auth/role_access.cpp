/*
 * Answers permission questions by testing a role list for single roles and combining the results.
 * The tests share one helper that makes each entry canonical, so the combined rules work on raw
 * role texts too. Nothing is stored, and the answer depends on the list passed: a caller chooses
 * between held and effective roles.
 */
#include "role_access.h"

#include "app_roles.h"
#include "core/models/common/input_normalizer.h"
#include "core/models/company/chat_config.h"

#include <algorithm>

namespace {

bool hasRole(const QStringList &roles, QStringView name)
{
    // Only the list's entries are made canonical; the name must already be one of the AppRoles
    // constants, or nothing matches.
    return std::ranges::any_of(
        roles, [name](const QString &role) { return AppRoles::canonical(role) == name; });
}

} // namespace

bool RoleAccess::hasDriver(const QStringList &roles)
{
    return hasRole(roles, AppRoles::driver);
}

bool RoleAccess::hasMechanic(const QStringList &roles)
{
    return hasRole(roles, AppRoles::mechanic);
}

bool RoleAccess::hasLocationStaff(const QStringList &roles)
{
    return hasRole(roles, AppRoles::locationStaff);
}

bool RoleAccess::hasPlanner(const QStringList &roles)
{
    return hasRole(roles, AppRoles::planner);
}

bool RoleAccess::hasGroupAdmin(const QStringList &roles)
{
    return hasRole(roles, AppRoles::groupAdmin);
}

bool RoleAccess::hasSuperAdmin(const QStringList &roles)
{
    return hasRole(roles, AppRoles::superAdmin);
}

bool RoleAccess::canManageUsers(const QStringList &roles)
{
    return hasSuperAdmin(roles) || hasGroupAdmin(roles);
}

bool RoleAccess::canOpenAdminPanel(const QStringList &roles)
{
    return canManageUsers(roles) || hasPlanner(roles);
}

bool RoleAccess::canAccessDesktopShell(const QStringList &roles)
{
    // A list holding only the driver role gets false here.
    return canOpenAdminPanel(roles) || hasLocationStaff(roles) || hasMechanic(roles);
}

bool RoleAccess::isOfficeOrganizer(const QStringList &roles)
{
    return hasPlanner(roles) || hasGroupAdmin(roles) || hasSuperAdmin(roles);
}

bool RoleAccess::canReadBoardJournal(const QStringList &roles)
{
    return hasMechanic(roles) || isOfficeOrganizer(roles) || hasDriver(roles);
}

bool RoleAccess::canDriverMutateMapPins(bool insideGate, const QStringList &)
{
    return insideGate;
}

bool RoleAccess::canPostInFleetChat(const ChatConfig &chat, QStringView phone,
                                    const QStringList &roles)
{
    if (!chat.groupEnabled)
        return false;
    // Order decides for users with several roles. A driver who is also an organiser skips the
    // driver switch, and a planner who is also a group admin follows the owner switch without his
    // phone being looked up.
    if (hasDriver(roles) && !isOfficeOrganizer(roles))
        return chat.driverCanPost;
    if (hasGroupAdmin(roles) || hasSuperAdmin(roles))
        return chat.ownerCanPost;
    if (!hasPlanner(roles))
        return false;
    QStringList allowed;
    // Both sides are reduced to digits before comparing, so a listed "+31 6 12" matches the phone
    // "31612". Entries without digits are dropped, and a list left with none counts as empty,
    // which admits every planner.
    for (const QString &plannerPhone : chat.plannerPhones) {
        if (QString digits = normalizeChatPhone(plannerPhone); !digits.isEmpty())
            allowed.append(digits);
    }
    return allowed.isEmpty() || allowed.contains(normalizeChatPhone(phone));
}

QString RoleAccess::normalizeChatPhone(QStringView text)
{
    return InputNormalizer::cleanPhone(text);
}
