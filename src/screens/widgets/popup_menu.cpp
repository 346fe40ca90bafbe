/*
 * Styles a QMenu and changes two things in it: how an entry's text is coloured and which mouse
 * release may choose. The accent travels as a dynamic property on the action, written by
 * addEntry() and read back each time the entry's style option is prepared. The release guard is
 * one flag, cleared on show and set by a press on the menu.
 */
#include "popup_menu.h"

#include <QMouseEvent>
#include <QStyleOptionMenuItem>

using namespace Qt::StringLiterals;

namespace {

// The key shared by addEntry() and initStyleOption(); both must use the same one.
constexpr const char *popupMenuAccentProperty = "popupMenuAccent";

} // namespace

PopupMenu::PopupMenu(QWidget *parent)
    : QMenu(parent)
{
    // Entries a finger hits, on a raised card that reads as a menu rather than a tooltip.
    setStyleSheet(u"QMenu { background-color: #2A2A2A; border: 1px solid #4A4A4A;"
                  " border-radius: 10px; padding: 6px; }"
                  " QMenu::item { padding: 14px 28px 14px 18px; font-size: 16px;"
                  " border-radius: 8px; }"
                  " QMenu::item:selected { background-color: #3A3A3A; }"_s);
}

QAction *PopupMenu::addEntry(const QString &text, const QVariant &value,
                             std::optional<QColor> accent)
{
    QAction *action = addAction(text);
    action->setData(value);
    // Without an accent the property stays unset, which is how initStyleOption() tells a plain
    // entry.
    if (accent)
        action->setProperty(popupMenuAccentProperty, *accent);
    return action;
}

void PopupMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    // The base fills in the option first, palette included; colours set before it would be
    // overwritten.
    QMenu::initStyleOption(option, action);
    const QVariant accent = action->property(popupMenuAccentProperty);
    if (!accent.isValid())
        return;
    const QColor color = accent.value<QColor>();
    // The colour goes into each role a style may take for the text.
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        option->palette.setColor(role, color);
}

void PopupMenu::showEvent(QShowEvent *event)
{
    // Cleared at each showing, since a press from an earlier showing would let the opening release
    // through.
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
        // The release stops here: QMenu would otherwise trigger the entry that lies under the
        // pointer.
        event->accept();
        return;
    }
    QMenu::mouseReleaseEvent(event);
}
