/*
 * Builds the driver's tile grid from the session's roles, the shift state and the saved layout,
 * and builds it anew when one of the last two changes. A drag or menu move comes in through
 * reorder() and a settings choice through the dialog; both go to takePrefs(), which shows the new
 * layout and then saves it. m_shownIds mirrors the grid's tiles, because the grid reports moves as
 * indexes into that order.
 */
#include "driver_workspace_section.h"

#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "core/session/frame_logging.h"
#include "core/session/parallel_role_open.h"
#include "core/workspace/workspace_catalog.h"
#include "core/workspace/workspace_moves.h"
#include "workspace_icon_grid.h"
#include "workspace_settings_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The layout is loaded with the session's phone and role(), which reads m_session, so m_session
// must stay declared before m_prefs.
DriverWorkspaceSection::DriverWorkspaceSection(AuthSession session, Services services,
                                               QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_services(services)
    , m_prefs(WorkspacePrefs::load(services.preferences, m_session.phone(), role()))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"driverWorkspace"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(S::u(u"Робочий простір"_s), this);
    heading->setStyleSheet(u"font-size: 16px; font-weight: bold;"_s);
    m_layout->addWidget(heading);
    rebuild();
}

QString DriverWorkspaceSection::role() const
{
    // A session without an active role counts as a driver. The same value picks the tiles and the
    // saved layout, so loading and saving meet.
    return m_session.activeRole().value_or(u"driver"_s);
}

QStringList DriverWorkspaceSection::shownIds() const
{
    return m_shownIds;
}

WorkspaceSettingsDialog *DriverWorkspaceSection::settingsDialog() const
{
    return m_settings;
}

void DriverWorkspaceSection::setShiftActive(bool active)
{
    // An unchanged state must not replace the grid, which would break off a hold or drag in
    // progress.
    if (active == m_shiftActive)
        return;
    m_shiftActive = active;
    rebuild();
}

void DriverWorkspaceSection::rebuild()
{
    const QStringList effective = m_session.effectiveRoles();
    // The admin tile is allowed by the effective roles, or by an office role found in a session of
    // two or more roles. The super admin tile looks at all the session's roles, not just the
    // effective ones.
    const WorkspaceCatalog::Allowances allowances{
        .adminAllowed = RoleAccess::canOpenAdminPanel(effective)
            || (m_session.roles().size() >= 2 && ParallelRoleOpen::officeRoleFrom(m_session)),
        .superAdminAllowed = RoleAccess::hasSuperAdmin(m_session.roles()),
        // Old installer packages exist only on the phone.
        .cleanupAllowed = false,
        .shiftActive = m_shiftActive,
    };
    const QList<WorkspaceTileDef> tiles
        = WorkspaceCatalog::ordered(WorkspaceCatalog::forRole(role(), allowances), m_prefs.order);
    m_shownIds.clear();
    for (const WorkspaceTileDef &tile : tiles)
        m_shownIds << tile.id;

    // The old grid may be the one whose tile or menu asked for this.
    if (m_grid) {
        // Deletion waits for the event loop, so without hiding it the old grid would still be seen
        // beside the new one.
        m_grid->hide();
        m_grid->deleteLater();
    }
    m_grid = new WorkspaceIconGrid(tiles, m_prefs, stripHeight, m_services.clock, this);
    connect(m_grid, &WorkspaceIconGrid::tapped, this, &DriverWorkspaceSection::tapped);
    connect(m_grid, &WorkspaceIconGrid::reorderRequested, this, &DriverWorkspaceSection::reorder);
    m_layout->addWidget(m_grid);
}

void DriverWorkspaceSection::tapped(const QString &id)
{
    if (id == u"workspace_settings")
        openSettings();
    else
        Q_EMIT tileTapped(id);
}

void DriverWorkspaceSection::openSettings()
{
    m_settings = new WorkspaceSettingsDialog(m_prefs, this);
    m_settings->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the choice is taken when the dialog is accepted. Cancelling
    // changes nothing, and closing deletes the dialog, which empties m_settings.
    connect(m_settings, &QDialog::accepted, this, [this] {
        if (const std::optional<WorkspacePrefs> chosen = m_settings->result())
            takePrefs(*chosen);
    });
    m_settings->open();
}

void DriverWorkspaceSection::reorder(int from, int to)
{
    // If the move gives no new list, the layout stays as it is. Otherwise only the order is
    // replaced in the copy.
    if (const auto ids = WorkspaceMoves::applied(m_shownIds, {from, to}))
        takePrefs(m_prefs.copyWith({.order = *ids}));
}

void DriverWorkspaceSection::takePrefs(const WorkspacePrefs &prefs)
{
    m_prefs = prefs;
    // Shown before it is stored, so a failed save costs only a log line and the new layout stays
    // for this session.
    rebuild();
    if (!m_prefs.save(m_services.preferences, m_session.phone(), role()))
        qCWarning(lcFrame).noquote() << u"[AppShell] the workspace layout was not stored"_s;
}
