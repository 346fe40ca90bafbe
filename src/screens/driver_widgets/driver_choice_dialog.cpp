#include "driver_choice_dialog.h"

#include "screens/widgets/driver_panel_colors.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int choiceButtonHeight = 64;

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
{
    setModal(true);
    // A sheet goes at a click outside it, as a popup does; a question stays until answered.
    if (form == Form::sheet)
        setWindowFlags(Qt::Popup);
    setStyleSheet(u"QDialog { background-color: #1E1E1E; }"
                  " QPushButton { border: 1px solid #37474F; border-radius: 10px;"
                  " background-color: #263238; text-align: left; }"
                  " QPushButton:hover { background-color: #2E3C43; }"
                  " QLabel { background: transparent; }"_s);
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
    // A button does not size itself by the layout inside it; all take the height of the tallest.
    int height = choiceButtonHeight;
    for (const QAbstractButton *button : std::as_const(m_buttons))
        height = std::max(height, button->layout()->sizeHint().height());
    for (QAbstractButton *button : std::as_const(m_buttons))
        button->setMinimumHeight(height);
}

QAbstractButton *DriverChoiceDialog::choice(const QString &title) const
{
    for (QAbstractButton *button : m_buttons) {
        if (button->objectName() == title)
            return button;
    }
    return nullptr;
}
