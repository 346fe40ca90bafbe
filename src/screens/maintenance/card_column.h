#pragma once

#include <QList>

class QBoxLayout;
class QWidget;

// A line of cards that is drawn anew on every change: a list's column, the photo strip's row.
namespace CardColumn {

// Takes away the cards the line holds (deleted once control is back in the event loop) and puts
// these in their place, with a stretch after them.
void replace(QBoxLayout *line, const QList<QWidget *> &cards);

} // namespace CardColumn
