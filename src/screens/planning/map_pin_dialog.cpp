/*
 * Builds two forms, one for a pin's name, label and role and one for a firm's name. Each
 * constructor stacks its rows from top to bottom and ends with the shared cancel and save buttons,
 * which only close the dialog with a result. Nothing is stored here: the caller reads draft() or
 * firmName() after an accepted close. The texts come back trimmed but otherwise unchecked, so a
 * name may be empty.
 */
#include "map_pin_dialog.h"

#include "core/l10n/s.h"
#include "core/places/gate_role_labels.h"
#include "core/planning/map_admin_points.h"
#include "screens/widgets/prompt_dialog.h"
#include "titled_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *mapDialogNote(const QString &text, QWidget *parent, bool amber = false)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (amber)
        label->setStyleSheet(u"color: #FFC107;"_s);
    return label;
}

// "Скасувати" and "Зберегти" under the dialog's rows.
void addSaveButtons(QDialog *dialog, QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    layout->addLayout(row);
    PromptDialog::addButton(dialog, row, S::u(u"Скасувати"_s), u"cancel"_s, QDialog::Rejected);
    // As the default button, it is also pressed by Enter in a text field.
    PromptDialog::addButton(dialog, row, S::u(u"Зберегти"_s), u"save"_s, QDialog::Accepted)
        ->setDefault(true);
}

} // namespace

// The purpose decides the title, the label's caption and which rows exist: the map's suggestion
// and the longer guidance appear only when adding. The fields are filled from the start draft in
// both cases.
MapPinDialog::MapPinDialog(Purpose purpose, GeoPoint point, const QString &mapHint,
                           const PinDraft &start, QWidget *parent)
    : QDialog(parent)
    , m_name(new QLineEdit(start.name, this))
    , m_label(new QLineEdit(start.label, this))
    , m_role(new QComboBox(this))
    , m_roleHint(new QLabel(this))
{
    const bool adding = purpose == Purpose::add;
    QVBoxLayout *layout = TitledDialog::layOut(this, u"mapPinDialog"_s,
                                               adding ? S::u(u"Поставити точку (для всіх)"_s)
                                                      : S::u(u"Редагувати точку"_s));
    layout->addWidget(new QLabel(MapAdminPoints::pointCaption(point), this));
    if (adding && !mapHint.isEmpty()) {
        auto *hint = new QPushButton(S::u(u"Підказка з карти:"_s) + u' ' + mapHint, this);
        hint->setObjectName(u"mapHint"_s);
        // The suggestion is never entered by itself; a click puts it in the name field and
        // replaces whatever was typed there.
        connect(hint, &QPushButton::clicked, this, [this, mapHint] { m_name->setText(mapHint); });
        layout->addWidget(hint);
        layout->addWidget(
            mapDialogNote(S::u(u"Підтвердіть або залиште коротку назву групи."_s), this));
    }
    m_name->setObjectName(u"pinName"_s);
    m_name->setPlaceholderText(S::u(u"Назва локації (напр. ELC3, Nippon)"_s));
    layout->addWidget(mapDialogNote(S::u(u"Назва локації (напр. ELC3, Nippon)"_s), this));
    layout->addWidget(m_name);
    m_label->setObjectName(u"pinLabel"_s);
    // Used both as placeholder and as the note above the field, so the explanation stays visible
    // once text hides the placeholder.
    const QString labelCaption = adding ? S::u(u"Підпис точки (блок 3, док, рампа…)"_s)
                                        : S::u(u"Підпис точки (опційно: док 3, рампа…)"_s);
    m_label->setPlaceholderText(labelCaption);
    layout->addWidget(mapDialogNote(labelCaption, this));
    layout->addWidget(m_label);
    if (adding)
        layout->addWidget(mapDialogNote(S::u(u"Для «блоку» — тип Док + підпис «блок 3»"_s), this));
    layout->addWidget(mapDialogNote(S::u(u"Тип точки"_s), this));
    layout->addWidget(mapDialogNote(
        S::u(u"ВОРОТА = авто ПРИБУВ/ВІДБУВ. МАЯК = орієнтир всередині."_s), this, true));
    m_role->setObjectName(u"pinRole"_s);
    for (const QString &word : MapAdminPoints::roleWords())
        m_role->addItem(GateRoleLabels::title(word), word);
    // findData gives -1 for a word that isn't in the list, such as an empty one, and max turns
    // that into 0, the first role. A known word in third place gives 2.
    m_role->setCurrentIndex(std::max(0, m_role->findData(start.roleWord)));
    connect(m_role, &QComboBox::currentIndexChanged, this, &MapPinDialog::showRoleHint);
    layout->addWidget(m_role);
    m_roleHint->setObjectName(u"pinRoleHint"_s);
    m_roleHint->setWordWrap(true);
    layout->addWidget(m_roleHint);
    if (adding)
        layout->addWidget(mapDialogNote(
            S::u(u"Можна кілька точок в’їзду/виїзду в ряд (до ~10 брамок). Кожні ворота — "
                 u"окремий pin тієї ж назви локації. AUTO ловить найближчу в радіусі ~18 м. "
                 u"Кілька фірм на локації — кнопка «бізнес» у таблиці."_s),
            this, true));
    addSaveButtons(this, layout);
    // The role was chosen before the signal was connected, so the first hint has to be filled in
    // by hand.
    showRoleHint();
}

void MapPinDialog::showRoleHint()
{
    const QString hint = GateRoleLabels::hint(m_role->currentData().toString());
    m_roleHint->setText(hint);
    // A hidden label takes no room in the layout, so a role without a hint leaves no gap.
    m_roleHint->setVisible(!hint.isEmpty());
}

// Can be read at any time, since it takes the values from the live fields: "  ELC3 " gives "ELC3".
// With no role selected the data is empty and the first role word stands in, which needs
// roleWords() to be non-empty.
PinDraft MapPinDialog::draft() const
{
    const QString role = m_role->currentData().toString();
    return {.name = m_name->text().trimmed(),
            .label = m_label->text().trimmed(),
            .roleWord = role.isEmpty() ? MapAdminPoints::roleWords().first() : role};
}

MapFirmDialog::MapFirmDialog(const QString &pinName, const QList<LocationFirm> &firms,
                             QWidget *parent)
    : QDialog(parent)
    , m_name(new QLineEdit(this))
{
    QVBoxLayout *layout
        = TitledDialog::layOut(this, u"mapFirmDialog"_s, S::u(u"Додати фірму на локацію"_s));
    layout->addWidget(new QLabel(pinName, this));
    layout->addWidget(mapDialogNote(
        S::u(u"Кілька фірм на одній адресі/координатах — ок. Назва як у вашій групі. Ворота "
             u"спільні (AUTO не ламаємо)."_s),
        this));
    // With no firms yet the line is left out altogether; with two it reads as the caption followed
    // by "A, B".
    if (!firms.isEmpty()) {
        QStringList names;
        for (const LocationFirm &firm : firms)
            names.append(firm.firmName);
        auto *existing = mapDialogNote(S::u(u"Вже є: "_s) + names.join(u", "_s), this);
        existing->setObjectName(u"firmsThere"_s);
        layout->addWidget(existing);
    }
    m_name->setObjectName(u"firmName"_s);
    m_name->setPlaceholderText(S::u(u"Назва фірми / точки"_s));
    layout->addWidget(m_name);
    // Puts the cursor in the only field, so the name can be typed as soon as the dialog opens.
    m_name->setFocus();
    addSaveButtons(this, layout);
}

// Blank or all-space input gives an empty string.
QString MapFirmDialog::firmName() const
{
    return m_name->text().trimmed();
}
