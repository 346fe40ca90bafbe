/*
 * Turns the desktop rows of the app table into what the shell shows for a given set of roles.
 * listedFor() filters by audience and keeps the table's order; idsFor() and appsFor() both build
 * on it, so they agree on which apps there are. The module questions go through moduleOf(), which
 * accepts a row only when it has a window of its own.
 */
#include "desk_apps.h"

#include "app_catalog.h"
#include "core/auth/role_access.h"
#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

namespace {

QList<AppEntry> listedFor(const QStringList &effectiveRoles)
{
    QList<AppEntry> listed = AppCatalog::of(AppSurface::desk);
    listed.removeIf([&effectiveRoles](const AppEntry &entry) {
        return !AppCatalog::reaches(entry.audience, effectiveRoles);
    });
    return listed;
}

QString titleOf(const AppEntry &entry)
{
    const QString title = entry.title.toString();
    // A title that is a name skips the translation lookup.
    return entry.desk.titleAsWritten ? title : S::u(title);
}

std::optional<AppEntry> moduleOf(const QString &id)
{
    const std::optional<AppEntry> entry = AppCatalog::find(AppSurface::desk, id);
    // An unknown id and an app without a window give the same empty result.
    return entry && entry->desk.window ? entry : std::nullopt;
}

} // namespace

QStringList DeskApps::idsFor(const QStringList &effectiveRoles)
{
    QStringList ids;
    for (const AppEntry &entry : listedFor(effectiveRoles))
        ids << entry.id.toString();
    return ids;
}

QList<DeskApp> DeskApps::appsFor(const AuthSession &session, int mechanicBadge)
{
    const QStringList roles = session.effectiveRoles();
    const bool manager = RoleAccess::canManageUsers(roles);
    QList<DeskApp> apps;
    for (const AppEntry &entry : listedFor(roles)) {
        // The manager's look needs both the right role and a row that has a manager title; other
        // rows keep their usual texts.
        const bool managerLook = manager && !entry.desk.managerTitle.isEmpty();
        apps << DeskApp{
            .id = entry.id.toString(),
            .icon = entry.icon.toString(),
            .color = QColor::fromRgba(entry.accent.value_or(0)),
            .title = managerLook ? S::u(entry.desk.managerTitle.toString()) : titleOf(entry),
            .subtitle
            = S::u((managerLook ? entry.desk.managerSubtitle : entry.subtitle).toString()),
            .badgeCount = entry.desk.mechanicBadge ? mechanicBadge : 0,
        };
    }
    return apps;
}

bool DeskApps::isModule(const QString &id)
{
    return moduleOf(id).has_value();
}

bool DeskApps::isModuleFor(const QString &id, const QStringList &effectiveRoles)
{
    const std::optional<AppEntry> module = moduleOf(id);
    return module && AppCatalog::reaches(module->audience, effectiveRoles);
}

QString DeskApps::moduleTitle(const QString &moduleId)
{
    const std::optional<AppEntry> module = moduleOf(moduleId);
    return module ? titleOf(*module) : moduleId;
}
