/*
 * Turns the application catalogue's workspace entries into grid tiles, picks those a role may see
 * and puts tiles in a saved order. Nothing is kept between calls: the catalogue is read anew each
 * time, and its own order serves as the default. ordered() only rearranges the tiles it is given,
 * so a saved id cannot bring back a tile that forRole() left out.
 */
#include "workspace_catalog.h"

#include "core/catalog/app_catalog.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

WorkspaceTileDef tileOf(const AppEntry &entry)
{
    return {entry.id.toString(), entry.title.toString(), entry.icon.toString(),
            entry.accent ? std::optional(QColor::fromRgba(*entry.accent)) : std::nullopt};
}

// The allowance half of forRole()'s decision; the audience is the other. A value outside the
// listed needs falls past the switch and is refused.
bool granted(WorkspaceNeed need, const WorkspaceCatalog::Allowances &allowances)
{
    switch (need) {
    case WorkspaceNeed::nothing:
        return true;
    case WorkspaceNeed::adminPanel:
        return allowances.adminAllowed;
    case WorkspaceNeed::superAdmin:
        return allowances.superAdminAllowed;
    case WorkspaceNeed::cleanup:
        return allowances.cleanupAllowed;
    case WorkspaceNeed::activeShift:
        return allowances.shiftActive;
    }
    return false;
}

} // namespace

QList<WorkspaceTileDef> WorkspaceCatalog::all()
{
    QList<WorkspaceTileDef> tiles;
    for (const AppEntry &entry : AppCatalog::of(AppSurface::workspace))
        tiles << tileOf(entry);
    return tiles;
}

QStringList WorkspaceCatalog::defaultOrder()
{
    QStringList ids;
    for (const WorkspaceTileDef &tile : all())
        ids << tile.id;
    return ids;
}

QString WorkspaceCatalog::roleKey(const QString &role)
{
    const QString key = role.trimmed().toLower();
    return key.isEmpty() ? u"driver"_s : key;
}

QList<WorkspaceTileDef> WorkspaceCatalog::forRole(const QString &role, const Allowances &allowances)
{
    const QString key = roleKey(role);
    QList<WorkspaceTileDef> tiles;
    for (const AppEntry &entry : AppCatalog::of(AppSurface::workspace)) {
        // A driver who may open the administration reaches it from his grid as well.
        const bool listed = AppCatalog::reaches(entry.audience, {key})
            || (entry.id == u"admin" && allowances.adminAllowed && key == u"driver");
        // The driver's exception only stands in for the audience: the entry's own need must still
        // be met.
        if (listed && granted(entry.need, allowances))
            tiles << tileOf(entry);
    }
    return tiles;
}

QList<WorkspaceTileDef> WorkspaceCatalog::ordered(const QList<WorkspaceTileDef> &tiles,
                                                  const QStringList &savedOrder)
{
    const QStringList order = savedOrder.isEmpty() ? defaultOrder() : savedOrder;
    QList<WorkspaceTileDef> result;
    QSet<QString> placed;
    // Tiles a, b, c with the saved order c, x, c give c, a, b: x matches no tile, the second c is
    // already placed, and the last loop adds a and b.
    for (const QString &id : order) {
        if (placed.contains(id))
            continue;
        for (const WorkspaceTileDef &tile : tiles) {
            if (tile.id == id) {
                result << tile;
                placed.insert(id);
                break;
            }
        }
    }
    for (const WorkspaceTileDef &tile : tiles) {
        if (!placed.contains(tile.id))
            result << tile;
    }
    return result;
}
