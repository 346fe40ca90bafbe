/*
 * Drives widgets directly, by key events sent to them and by buttons looked up by caption.
 */
#include "widget_input.h"

#include <QApplication>
#include <QKeyEvent>

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The character travels as the event's text; the key code stays unknown, so handlers that
        // match key codes do not react.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

QAbstractButton *shownButton(const QWidget *parent, const QString &text)
{
    for (QAbstractButton *button : parent->findChildren<QAbstractButton *>()) {
        // The match is exact, mnemonic ampersand included: "Save" does not find "&Save".
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}
