/*
 * Switches a group of password fields between masked and plain text with one button; setHiding
 * keeps the flag, the icon and the echo modes in step, starting masked from the constructor.
 */
#include "password_reveal_button.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

PasswordRevealButton::PasswordRevealButton(QList<QLineEdit *> fields, QWidget *parent)
    : QToolButton(parent)
    , m_fields(std::move(fields))
{
    setObjectName(u"reveal"_s);
    setAutoRaise(true);
    setHiding(true);
    connect(this, &QToolButton::clicked, this, [this] { setHiding(!m_hiding); });
}

void PasswordRevealButton::setHiding(bool hiding)
{
    m_hiding = hiding;
    setText(hiding ? u"🙈"_s : u"👁"_s);
    for (QLineEdit *field : std::as_const(m_fields))
        field->setEchoMode(hiding ? QLineEdit::Password : QLineEdit::Normal);
}
