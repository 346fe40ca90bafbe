/*
 * Lets the user pick an icon size and an orientation, each from its own exclusive button group
 * that starts on the value in the prefs. The enum values serve as button ids, so saving reads the
 * checked ids back as enums without a lookup table. Only the save button fills the result;
 * cancelling or closing leaves it empty.
 */
#include "workspace_settings_dialog.h"

#include "core/l10n/s.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The object name is the label without the glyph, so button() finds a choice by its plain label.
// The button has no parent yet: it gets one when the caller adds the row to the dialog's column.
void choice(const QString &label, QButtonGroup *group, int id, bool checked, QHBoxLayout *row,
            const QString &glyph = {})
{
    auto *button = new QPushButton(glyph.isEmpty() ? label : glyph + u' ' + label);
    button->setObjectName(label);
    button->setCheckable(true);
    button->setChecked(checked);
    group->addButton(button, id);
    row->addWidget(button);
}

} // namespace

WorkspaceSettingsDialog::WorkspaceSettingsDialog(const WorkspacePrefs &prefs, QWidget *parent)
    : QDialog(parent)
    , m_prefs(prefs)
    , m_sizes(new QButtonGroup(this))
    , m_orientations(new QButtonGroup(this))
{
    setObjectName(u"workspaceSettings"_s);
    setWindowTitle(S::u(u"Робочий простір"_s));
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(S::u(u"Робочий простір"_s), this);
    title->setObjectName(u"dialogTitle"_s);
    title->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    column->addWidget(title);

    column->addWidget(new QLabel(S::u(u"Розмір іконок"_s), this));
    auto *sizes = new QHBoxLayout;
    // checkedId() is -1 when nothing is checked, and save() casts it unchecked, so a size that
    // prefs can hold needs a button here.
    for (const auto &[label, size] :
         {std::pair{u"3"_s, WorkspaceIconSize::small}, std::pair{u"2"_s, WorkspaceIconSize::medium},
          std::pair{u"1"_s, WorkspaceIconSize::large}})
        choice(S::u(label), m_sizes, int(size), prefs.size == size, sizes);
    column->addLayout(sizes);

    column->addWidget(new QLabel(S::u(u"Орієнтація"_s), this));
    auto *orientations = new QHBoxLayout;
    choice(S::u(u"Вертик."_s), m_orientations, int(WorkspaceOrientation::vertical),
           prefs.orientation == WorkspaceOrientation::vertical, orientations, u"↕"_s);
    choice(S::u(u"Гориз."_s), m_orientations, int(WorkspaceOrientation::horizontal),
           prefs.orientation == WorkspaceOrientation::horizontal, orientations, u"↔"_s);
    column->addLayout(orientations);

    auto *hint = new QLabel(S::u(u"Утримуй іконку — меню вгору/вниз; довше — перетягнути"_s), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(u"color: #90A4AE;"_s);
    column->addWidget(hint);

    auto *actions = new QHBoxLayout;
    auto *cancel = new QPushButton(S::u(u"Скасувати"_s), this);
    cancel->setObjectName(u"Скасувати"_s);
    auto *save = new QPushButton(S::u(u"Зберегти"_s), this);
    save->setObjectName(u"Зберегти"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &WorkspaceSettingsDialog::save);
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(save);
    column->addLayout(actions);
}

// Searches all children by object name and gives nullptr for an unknown label.
QAbstractButton *WorkspaceSettingsDialog::button(const QString &label) const
{
    return findChild<QAbstractButton *>(label);
}

void WorkspaceSettingsDialog::save()
{
    // The result must be set before accept(), which emits the signals on which a caller may read
    // result().
    m_result = m_prefs.copyWith(
        {.size = static_cast<WorkspaceIconSize>(m_sizes->checkedId()),
         .orientation = static_cast<WorkspaceOrientation>(m_orientations->checkedId())});
    accept();
}
