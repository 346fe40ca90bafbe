/*
 * Lets the driver choose the types of a place with checkable chips, and asks for a text when the
 * type is other. m_selection holds the choice and the chips mirror it, so showSelection must run
 * after a change to it. A tap on an ordinary chip toggles the selection and reports at once. A tap
 * on other opens OtherLocationTypeDialog and changes the selection only after the dialog has given
 * a text. rebuild sets the selection from outside and emits no signal of the picker.
 */
#include "location_type_picker.h"

#include "awaited_dialog.h"
#include "centred_flow_layout.h"
#include "core/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The checked look follows setChecked in showSelection.
const QString chipStyle
    = u"QPushButton { background: #2b2f36; color: #eceff4; border-radius: 14px;"
      " padding: 6px 12px; }"
      "QPushButton:checked { background: #ffb300; color: #1b1b1b; font-weight: bold; }"_s;

} // namespace

OtherLocationTypeDialog::OtherLocationTypeDialog(const QString &detail, QWidget *parent)
    : QDialog(parent)
    , m_edit(new QLineEdit(detail, this))
{
    setWindowTitle(S::u(u"Інше — що саме?"_s));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(
        S::u(u"Напишіть свій тип точки — так флот наповнює базу (не лише готові категорії)."_s),
        this);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_edit->setPlaceholderText(S::u(u"напр. вагова, митниця, склад клієнта…"_s));
    layout->addWidget(m_edit);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(S::u(u"Скасувати"_s), this);
    cancel->setObjectName(u"cancelButton"_s);
    auto *saveButton = new QPushButton(S::u(u"Зберегти"_s), this);
    saveButton->setObjectName(u"saveButton"_s);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &OtherLocationTypeDialog::save);
    connect(m_edit, &QLineEdit::returnPressed, this, &OtherLocationTypeDialog::save);
    m_edit->setFocus();
}

QString OtherLocationTypeDialog::detail() const
{
    // Trimming makes a text of nothing but spaces count as empty in save.
    return m_edit->text().trimmed();
}

// An empty text saves nothing: the dialog stays.
void OtherLocationTypeDialog::save()
{
    if (!detail().isEmpty())
        accept();
}

LocationTypePicker::LocationTypePicker(LocationType selected, const QString &detail, bool compact,
                                       QWidget *parent)
    : QWidget(parent)
    , m_selection(selected, detail)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *chips = new QWidget(this);
    QLayout *chipLayout = nullptr;
    QScrollArea *scroller = nullptr;
    if (compact) {
        auto *row = new QHBoxLayout(chips);
        row->setContentsMargins(0, 0, 0, 0);
        chipLayout = row;
        scroller = new QScrollArea(this);
        // The row layout is already set on chips here: QScrollArea needs a widget to have its
        // layout before setWidget.
        scroller->setWidget(chips);
        scroller->setWidgetResizable(true);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        outer->addWidget(scroller);
    } else {
        chipLayout = new CentredFlowLayout(chips);
        outer->addWidget(chips);
    }
    for (const LocationType type : LocationTypes::offeredOrder) {
        auto *chip = new QPushButton(chips);
        chip->setCheckable(true);
        chip->setStyleSheet(chipStyle);
        chip->setObjectName(u"chip_"_s + LocationTypes::code(type));
        chipLayout->addWidget(chip);
        // The chips belong to their parent widget; the hash serves to find them by type.
        m_chips.insert(type, chip);
        connect(chip, &QPushButton::clicked, this, [this, type] { tap(type); });
    }
    // Runs before the height is taken below, because it gives the chips their texts and so their
    // size.
    showSelection();
    // The row is as high as its chips and the scroll bar under them, which shows once the
    // chips are wider than the row: the bar never covers them.
    if (scroller)
        scroller->setFixedHeight(chips->sizeHint().height()
                                 + scroller->horizontalScrollBar()->sizeHint().height());
}

void LocationTypePicker::rebuild(LocationType selected, const QString &detail)
{
    m_selection.rebuild(selected, detail);
    showSelection();
}

void LocationTypePicker::tap(LocationType type)
{
    // A checkable button flips itself before clicked arrives, so the chip is put back to match the
    // selection while the dialog asks.
    if (type == LocationType::other) {
        showSelection(); // a chip's own toggle never decides
        launch(askOtherDetail());
        return;
    }
    // toggle returns the type to report, which need not be the one tapped.
    const LocationType reported = m_selection.toggle(type);
    showSelection();
    Q_EMIT typeChanged(reported);
}

LaunchedTask LocationTypePicker::askOtherDetail()
{
    const QPointer<OtherLocationTypeDialog> dialog
        = new OtherLocationTypeDialog(m_selection.detail(), this);
    dialog->open();
    auto finished = dialogFinished(dialog);
    const std::optional<int> result = co_await finished;
    // The dialog can be gone even after it was accepted, so the pointer is checked as well before
    // its text is read.
    const QString detail = result == QDialog::Accepted && dialog ? dialog->detail() : QString();
    if (dialog)
        dialog->deleteLater();
    // Empty after a cancel, and also when the picker was destroyed and took its child dialog
    // along: returning here keeps the lines below from touching a picker that no longer exists.
    if (detail.isEmpty())
        co_return;
    m_selection.chooseOther(detail);
    showSelection();
    // The detail goes out before the type, so whoever listens to both has the text by the time
    // other is reported.
    Q_EMIT detailChanged(m_selection.detail());
    Q_EMIT typeChanged(LocationType::other);
}

void LocationTypePicker::showSelection()
{
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it) {
        const LocationType type = it.key();
        const bool selected = m_selection.isSelected(type);
        const QString text = type == LocationType::other
            ? LocationTypes::displayWithDetail(type, m_selection.detail())
            : LocationTypes::display(type);
        // setChecked emits toggled, not clicked, so this does not lead back into tap.
        it.value()->setChecked(selected);
        it.value()->setText(selected ? u"✓ "_s + text : text);
    }
}
