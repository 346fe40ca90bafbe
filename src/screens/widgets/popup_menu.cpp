#include "popup_menu.h"

#include <QMouseEvent>
#include <QStyleOptionMenuItem>

namespace {

constexpr const char *popupMenuAccentProperty = "popupMenuAccent";

} // namespace

PopupMenu::PopupMenu(QWidget *parent)
    : QMenu(parent)
{
}

QAction *PopupMenu::addEntry(const QString &text, const QVariant &value,
                             std::optional<QColor> accent)
{
    QAction *action = addAction(text);
    action->setData(value);
    if (accent)
        action->setProperty(popupMenuAccentProperty, *accent);
    return action;
}

void PopupMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    const QVariant accent = action->property(popupMenuAccentProperty);
    if (!accent.isValid())
        return;
    const QColor color = accent.value<QColor>();
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        option->palette.setColor(role, color);
}

void PopupMenu::showEvent(QShowEvent *event)
{
    m_pressedOnMenu = false;
    QMenu::showEvent(event);
}

void PopupMenu::mousePressEvent(QMouseEvent *event)
{
    m_pressedOnMenu = true;
    QMenu::mousePressEvent(event);
}

void PopupMenu::mouseReleaseEvent(QMouseEvent *event)
{
    // The button still held from the press that opened the menu.
    if (!m_pressedOnMenu) {
        event->accept();
        return;
    }
    QMenu::mouseReleaseEvent(event);
}
