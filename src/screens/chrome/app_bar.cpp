/*
 * Lays out a single row in which the title takes all the spare width, so what comes before it
 * stays at the left edge and added actions gather at the right. The leading button exists only
 * once it is asked for; until then leadingButton() is null.
 */
#include "app_bar.h"

#include "screens/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

AppBar::AppBar(const QString &title, QWidget *parent)
    : QFrame(parent)
    , m_row(new QHBoxLayout(this))
    , m_title(new QLabel(title, this))
{
    setObjectName(u"appBar"_s);
    setBackground(QColor::fromRgba(AppTheme::Colors::surface));
    m_title->setObjectName(u"appBarTitle"_s);
    // Titles may carry what users typed (a chat's name): shown as written.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(u"color: white; font-size: 18px; font-weight: bold;"_s);
    m_row->setContentsMargins(8, 6, 8, 6);
    m_row->addWidget(m_title, 1);
}

QToolButton *AppBar::addLeadingButton(const QString &glyph, const QString &toolTip)
{
    m_leading = new QToolButton(this);
    m_leading->setObjectName(u"leading"_s);
    m_leading->setText(glyph);
    m_leading->setToolTip(toolTip);
    m_leading->setAutoRaise(true);
    m_leading->setStyleSheet(u"color: white; font-size: 20px;"_s);
    m_row->insertWidget(0, m_leading);
    return m_leading;
}

void AppBar::addAction(QWidget *action)
{
    // The bar becomes the action's owner and deletes it with itself.
    action->setParent(this);
    m_row->addWidget(action);
}

void AppBar::setBackground(const QColor &color)
{
    // The selector names the bar itself, so its children don't take the background; name() gives
    // #rrggbb, without the colour's alpha.
    setStyleSheet(u"QFrame#appBar { background: %1; }"_s.arg(color.name()));
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString AppBar::title() const
{
    return m_title->text();
}
