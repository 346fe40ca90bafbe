/*
 * Edits a working copy of an account's roles through chips and its fleet groups through a text
 * field. A tapped chip reaches toggle(), which changes m_roles, and showRoles() then brings the
 * chips, the groups section and the save button in line with that list. Nothing is stored here:
 * the caller reads edit() after the dialog is accepted.
 */
#include "role_picker_dialog.h"

#include "core/l10n/s.h"
#include "role_chips.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The field takes the section as its parent, so m_linkedSection has to stay declared before
// m_linked in the class.
RolePickerDialog::RolePickerDialog(QStringList roles, const QString &linkedGroups, QWidget *parent)
    : QDialog(parent)
    , m_roles(std::move(roles))
    , m_chips(new RoleChips(this))
    , m_linkedSection(new QWidget(this))
    , m_linked(new QLineEdit(linkedGroups, m_linkedSection))
{
    setWindowTitle(S::u(u"Призначити ролі"_s));
    auto *heading
        = new QLabel(S::u(u"Fleet-групи для перегляду (linked_groups):"_s), m_linkedSection);
    heading->setStyleSheet(u"font-weight: bold;"_s);
    m_linked->setPlaceholderText(u"velmar, northport"_s);
    auto *note
        = new QLabel(S::u(u"Для планера з org logistics — fleet ID через кому"_s), m_linkedSection);
    note->setStyleSheet(u"color: #9E9E9E; font-size: 11px;"_s);
    auto *section = new QVBoxLayout(m_linkedSection);
    section->setContentsMargins(0, 8, 0, 0);
    section->addWidget(heading);
    section->addWidget(m_linked);
    section->addWidget(note);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(S::u(u"Скасувати"_s), QDialogButtonBox::RejectRole);
    m_save = buttons->addButton(S::u(u"Зберегти"_s), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_chips, &RoleChips::toggled, this, &RolePickerDialog::toggle);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_chips);
    layout->addWidget(m_linkedSection);
    layout->addWidget(buttons);
    // Comes last because showRoles() uses m_save, which gets its value only in this body.
    showRoles();
}

void RolePickerDialog::toggle(const QString &role)
{
    // A removed role that is added again goes to the end: from [a, b], two taps on a give [b] and
    // then [b, a].
    if (!m_roles.removeOne(role))
        m_roles.append(role);
    showRoles();
}

void RolePickerDialog::showRoles()
{
    m_chips->showChosen(m_roles);
    m_linkedSection->setVisible(UserManagementController::needsLinkedGroups(m_roles));
    // An account cannot be saved without a role.
    m_save->setEnabled(!m_roles.isEmpty());
}

UserManagementController::RoleEdit RolePickerDialog::edit() const
{
    // Only the outer spaces go: " velmar, northport " becomes "velmar, northport", still one
    // string.
    return {m_roles, m_linked->text().trimmed()};
}
