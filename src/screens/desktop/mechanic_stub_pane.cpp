/*
 * Shows a bold title above a wrapped, greyed message and nothing else; both texts are held only by
 * their labels, and the getters read them back from there.
 */
#include "mechanic_stub_pane.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MechanicStubPane::MechanicStubPane(const QString &title, const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_message(new QLabel(message, this))
{
    setObjectName(u"mechanicStubPane"_s);
    m_title->setStyleSheet(u"font-size: 22px; font-weight: bold;"_s);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(u"color: #90A4AE;"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addWidget(m_message);
    // The stretch takes up the free height, so the two labels stay together at the top.
    column->addStretch();
}

QString MechanicStubPane::title() const
{
    return m_title->text();
}

QString MechanicStubPane::message() const
{
    return m_message->text();
}
