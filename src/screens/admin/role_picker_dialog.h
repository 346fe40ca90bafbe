#pragma once

#include "core/admin/user_management_controller.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class RoleChips;

// "Призначити ролі": the roles of one account and, for a planner, the fleet groups it sees.
// Roles outside the assignable ones (the super-administrator's) stay as they were. The linked
// groups typed come back whether the field was shown or not, so that an account that is no
// planner keeps the groups it had.
class RolePickerDialog final : public QDialog
{
    Q_OBJECT

public:
    RolePickerDialog(QStringList roles, const QString &linkedGroups, QWidget *parent = nullptr);

    [[nodiscard]] UserManagementController::RoleEdit edit() const;
    [[nodiscard]] RoleChips *chips() const { return m_chips; }
    [[nodiscard]] QLineEdit *linkedGroups() const { return m_linked; }
    [[nodiscard]] QWidget *linkedGroupsSection() const { return m_linkedSection; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }

private:
    void toggle(const QString &role);
    void showRoles();

    QStringList m_roles;
    RoleChips *m_chips;
    QWidget *m_linkedSection;
    QLineEdit *m_linked;
    QPushButton *m_save;
};
