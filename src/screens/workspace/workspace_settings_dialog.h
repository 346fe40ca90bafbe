#pragma once

#include "core/workspace/workspace_prefs.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;

// "Робочий простір": the icon size and the orientation of the workspace grid, chosen on a copy
// of the prefs. Saving gives the prefs with both changed and the order kept; any other way out
// gives nothing.
class WorkspaceSettingsDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit WorkspaceSettingsDialog(const WorkspacePrefs &prefs, QWidget *parent = nullptr);

    // The prefs to keep once "Зберегти" was chosen.
    [[nodiscard]] std::optional<WorkspacePrefs> result() const { return m_result; }
    // The choice buttons and the two actions, by their labels.
    [[nodiscard]] QAbstractButton *button(const QString &label) const;

private:
    void save();

    WorkspacePrefs m_prefs;
    QButtonGroup *m_sizes;
    QButtonGroup *m_orientations;
    std::optional<WorkspacePrefs> m_result;
};
