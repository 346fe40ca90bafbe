/*
 * Builds a word-wrapped label in small grey type as a child of the given parent.
 */
#include "settings_note.h"

#include <QLabel>

using namespace Qt::StringLiterals;

QLabel *settingsNote(const QString &text, QWidget *parent)
{
    auto *note = new QLabel(text, parent);
    note->setWordWrap(true);
    note->setStyleSheet(u"font-size: 11px; color: #9E9E9E;"_s);
    return note;
}
