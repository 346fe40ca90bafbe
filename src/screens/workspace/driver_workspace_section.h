#pragma once

#include "core/auth/auth_session.h"
#include "core/workspace/workspace_prefs.h"

#include <QPointer>
#include <QWidget>

class Clock;
class PreferenceStore;
class QVBoxLayout;
class WorkspaceIconGrid;
class WorkspaceSettingsDialog;

// The driver screen's "Робочий простір": the tiles of the session's role in the order, size and
// orientation the driver saved for that role, reordered by drag or the move menu and set up in
// its settings dialog. Every change is stored at once. What a tile does is the screen's
// business: the section reports the tap.
class DriverWorkspaceSection final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stripHeight = 220;

    struct Services
    {
        // Where the layout of each role is kept.
        PreferenceStore &preferences;
        // Times the holds on a tile.
        Clock &clock;
    };

    DriverWorkspaceSection(AuthSession session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] const WorkspacePrefs &prefs() const { return m_prefs; }
    // The end-shift tile is offered while a shift is open.
    void setShiftActive(bool active);
    [[nodiscard]] WorkspaceIconGrid *grid() const { return m_grid; }
    // The tile ids in the order shown.
    [[nodiscard]] QStringList shownIds() const;
    // The settings dialog, while it is open.
    [[nodiscard]] WorkspaceSettingsDialog *settingsDialog() const;
    // Opens the settings dialog; the settings it gives are shown and stored.
    void openSettings();

Q_SIGNALS:
    void tileTapped(const QString &id);

private:
    [[nodiscard]] QString role() const;
    void rebuild();
    void tapped(const QString &id);
    void reorder(int from, int to);
    void takePrefs(const WorkspacePrefs &prefs);

    AuthSession m_session;
    Services m_services;
    WorkspacePrefs m_prefs;
    QStringList m_shownIds;
    QVBoxLayout *m_layout;
    WorkspaceIconGrid *m_grid = nullptr;
    QPointer<WorkspaceSettingsDialog> m_settings;
    bool m_shiftActive = false;
};
