#include "driver_choice_dialog.h"

#include "screens/widgets/driver_panel_colors.h"

#include <algorithm>

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int choiceButtonHeight = 64;
constexpr int choiceDialogWidthAlone = 360;

// A sheet is as wide as its window, a question nine tenths of it.
int choiceDialogWidth(DriverChoiceDialog::Form form, const QWidget *parent)
{
    if (!parent)
        return choiceDialogWidthAlone;
    const int window = parent->window()->width();
    return form == DriverChoiceDialog::Form::sheet ? window : window * 9 / 10;
}

QLabel *choiceTextLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QString choiceColorStyle(DriverTone tone)
{
    return u"color: %1;"_s.arg(DriverPanelColors::of(tone).name());
}

} // namespace

DriverChoiceDialog::DriverChoiceDialog(Form form, const QString &title, const QStringList &notes,
                                       const QList<Row> &rows, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
{
    setModal(true);
    setFixedWidth(choiceDialogWidth(form, parent));
    // A sheet goes at a click outside it, as a popup does; a question stays until answered.
    if (form == Form::sheet)
        setWindowFlags(Qt::Popup);
    setStyleSheet(u"QDialog { background-color: #1E1E1E; }"
                  " QPushButton { border: 1px solid #37474F; border-radius: 10px;"
                  " background-color: %1; text-align: left; }"
                  " QPushButton:hover { background-color: #2E3C43; }"
                  " QLabel { background: transparent; color: #ECEFF1; }"_s.arg(
                      QColor::fromRgb(DriverPanelColors::choiceGround).name()));
    const Qt::Alignment alignment = form == Form::question ? Qt::AlignHCenter : Qt::AlignLeft;
    auto *column = new QVBoxLayout(this);
    column->setSpacing(8);
    QLabel *heading = choiceTextLabel(title, u"font-size: 17px; font-weight: bold;"_s, this);
    heading->setObjectName(u"choiceTitle"_s);
    heading->setAlignment(alignment);
    column->addWidget(heading);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        // The first line under a question's title names its subject, and stands out.
        const bool subject = form == Form::question && i == 0;
        QLabel *note = choiceTextLabel(notes.at(i),
                                       subject ? u"font-size: 15px; font-weight: bold;"_s
                                               : choiceColorStyle(DriverTone::dim),
                                       this);
        note->setObjectName(u"choiceNote"_s);
        note->setAlignment(alignment);
        column->addWidget(note);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        auto *button = new QPushButton(this);
        button->setObjectName(row.title);
        auto *text = new QVBoxLayout(button);
        text->setContentsMargins(14, 8, 14, 8);
        text->setSpacing(2);
        text->addWidget(choiceTextLabel(
            row.title, choiceColorStyle(row.tone) + u" font-size: 15px; font-weight: bold;"_s,
            button));
        if (!row.subtitle.isEmpty())
            text->addWidget(choiceTextLabel(
                row.subtitle, choiceColorStyle(row.subtitleTone) + u" font-size: 12px;"_s, button));
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_chosen = i;
            accept();
        });
        m_buttons.append(button);
        column->addWidget(button);
    }
}

void DriverChoiceDialog::fitHeights()
{
    // A button does not size itself by the layout inside it: each takes the height of its text
    // at the dialog's width, and a question's buttons all that of the tallest. The dialog is as
    // tall as its content at that width.
    const QMargins margins = layout()->contentsMargins();
    const int buttonWidth = width() - margins.left() - margins.right();
    QList<int> heights;
    for (const QAbstractButton *button : std::as_const(m_buttons))
        heights.append(
            std::max(choiceButtonHeight, button->layout()->totalHeightForWidth(buttonWidth)));
    const int tallest = heights.isEmpty() ? 0 : *std::max_element(heights.cbegin(), heights.cend());
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setMinimumHeight(m_form == Form::question ? tallest : heights.at(i));
    setFixedHeight(layout()->totalHeightForWidth(width()));
}

void DriverChoiceDialog::showEvent(QShowEvent *event)
{
    // The style sheets are applied by now, and with them the sizes of the texts.
    fitHeights();
    QDialog::showEvent(event);
    if (m_form != Form::sheet || !parentWidget())
        return;
    // A sheet rises from the bottom of its window.
    const QWidget *window = parentWidget()->window();
    const QPoint bottomLeft = window->mapToGlobal(QPoint(0, window->height()));
    move(bottomLeft.x(), bottomLeft.y() - height());
}

QAbstractButton *DriverChoiceDialog::choice(const QString &title) const
{
    for (QAbstractButton *button : m_buttons) {
        if (button->objectName() == title)
            return button;
    }
    return nullptr;
}
