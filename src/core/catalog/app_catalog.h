#pragma once

#include <QList>
#include <QMetaType>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>

// The parts of the program whose screens the apps open. A build carries the parts its apps open
// (AppModuleRegistry).
enum class ProgramModule { auth, planning, admin, gates, cmr, cargoCard, reporting };

// Where a session is offered an app.
enum class AppSurface {
    // A tile of the desktop shell.
    desk,
    // A tile of the workspace grid on the driver screen.
    workspace,
};
Q_DECLARE_METATYPE(AppSurface)

// Who is offered an app.
enum class AppAudience {
    // The desktop shell goes by what the session's effective roles allow:
    // a mechanic without an office role (planner, group admin or super-admin);
    soleMechanic,
    // an office role;
    office,
    // an office role or location staff (every user of the shell but a mechanic alone);
    officeOrLocationStaff,
    // the super-admin.
    superAdmin,
    // The workspace grid goes by the name of the active role:
    // driver, planner, owner, mechanic, logist, group_admin or superadmin;
    everyRole,
    // driver;
    driver,
    // planner, owner, logist, group_admin or superadmin;
    officeRoles,
    // superadmin.
    superAdminRole,
};

// What a workspace tile needs beside its role (WorkspaceCatalog::Allowances).
enum class WorkspaceNeed { nothing, adminPanel, superAdmin, cleanup, activeShift };

// One app: a tile that opens a screen of the program or does one thing on the screen it is on.
struct AppEntry
{
    // What only the apps of the desktop shell have.
    struct DeskTraits
    {
        // A module window of its own shows the app; the app id is its module id.
        bool window = false;
        // The tile shows the number of open maintenance reports.
        bool mechanicBadge = false;
        // The title is a name, shown as written rather than translated.
        bool titleAsWritten = false;
        // What a user who manages users (group admin, super-admin) sees instead, when it differs.
        QStringView managerTitle{};
        QStringView managerSubtitle{};
    };

    AppSurface surface;
    QStringView id;
    QStringView icon;
    // None: the surface's plain colour.
    std::optional<QRgb> accent;
    // Ukrainian source texts, translated when shown.
    QStringView title;
    QStringView subtitle;
    AppAudience audience;
    // None: an action of the screen the tile is on.
    std::optional<ProgramModule> module;
    DeskTraits desk{};
    WorkspaceNeed need = WorkspaceNeed::nothing;
};

// The one table of the apps a session is offered: on the desktop shell and on the driver's
// workspace grid, with their looks, who sees them, the part of the program they open and, on the
// desktop, whether a module window shows them.
class AppCatalog
{
public:
    // Every app: the desktop shell's in the shell's order, then the workspace grid's in its
    // default order.
    [[nodiscard]] static std::span<const AppEntry> all();
    // The apps of one surface, in order.
    [[nodiscard]] static QList<AppEntry> of(AppSurface surface);
    [[nodiscard]] static std::optional<AppEntry> find(AppSurface surface, QStringView id);
    // Desktop audiences ask what the roles allow; workspace audiences compare the role names
    // (trimmed, lower case).
    [[nodiscard]] static bool reaches(AppAudience audience, const QStringList &roles);
    // The name of each part the apps open ("cargo_card" and the others as they are spelt).
    [[nodiscard]] static QSet<QString> modules();
    [[nodiscard]] static QString moduleName(ProgramModule module);
};
