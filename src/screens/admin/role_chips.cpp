#include "role_chips.h"

#include "core/admin/user_management_controller.h"
#include "core/auth/app_roles.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

RoleChips::RoleChips(QWidget *parent)
    : QWidget(parent)
{
    // Over the theme's flat buttons, a chosen chip is filled amber and says so. Its bold is
    // the chip's own font, not the style sheet's, so that the chip is sized for the bold text.
    setStyleSheet(u"QPushButton:checked { background: #FFB300; color: #1B1B1B; "
                  "border: 1px solid #FFB300; }"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (const QString &role : UserManagementController::assignableRoles()) {
        auto *chip = new QPushButton(AppRoles::label(role), this);
        chip->setCheckable(true);
        chip->setProperty("role", role);
        connect(chip, &QPushButton::clicked, this, [this, role] { Q_EMIT toggled(role); });
        m_chips.append(chip);
        row->addWidget(chip);
    }
    row->addStretch();
}

void RoleChips::showChosen(const QStringList &roles)
{
    for (QPushButton *chip : std::as_const(m_chips)) {
        const QSignalBlocker quiet(chip);
        const QString role = chip->property("role").toString();
        const bool chosen = roles.contains(role);
        chip->setChecked(chosen);
        QFont font = chip->font();
        font.setBold(chosen);
        chip->setFont(font);
        chip->setText((chosen ? u"✓ "_s : QString()) + AppRoles::label(role));
    }
}

QPushButton *RoleChips::chipOf(const QString &role) const
{
    for (QPushButton *chip : m_chips) {
        if (chip->property("role").toString() == role)
            return chip;
    }
    return nullptr;
}
