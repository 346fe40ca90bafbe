#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// One tile of the driver's workspace grid as the grid shows it. What a tile does is its screen's
// business; the grid reports only the id.
struct WorkspaceTileDef
{
    QString id;
    // Ukrainian source text, translated when shown.
    QString label;
    QString icon;
    // None: white at 70 % opacity.
    std::optional<QColor> color;

    friend bool operator==(const WorkspaceTileDef &, const WorkspaceTileDef &) = default;
};
Q_DECLARE_METATYPE(WorkspaceTileDef)

// The sixteen tiles of the workspace grid (AppCatalog), which of them a role sees, and their saved
// order.
class WorkspaceCatalog
{
public:
    // What, beside the role, decides whether a tile is listed.
    struct Allowances
    {
        bool adminAllowed = false;
        bool superAdminAllowed = false;
        bool cleanupAllowed = false;
        bool shiftActive = false;
    };

    // Every tile, in the default order.
    [[nodiscard]] static QList<WorkspaceTileDef> all();
    [[nodiscard]] static QStringList defaultOrder();
    // The tiles the role (trimmed, lower case; "driver" when empty) sees, in catalogue order.
    [[nodiscard]] static QList<WorkspaceTileDef> forRole(const QString &role,
                                                         const Allowances &allowances);
    // The tiles in the saved order (the default one when none is saved); tiles it does not
    // name follow in their own order, and ids that name no tile are skipped.
    [[nodiscard]] static QList<WorkspaceTileDef> ordered(const QList<WorkspaceTileDef> &tiles,
                                                         const QStringList &savedOrder);
    // The role as the catalogue and the stored preferences read it.
    [[nodiscard]] static QString roleKey(const QString &role);
};

Q_DECLARE_METATYPE(WorkspaceCatalog::Allowances)
