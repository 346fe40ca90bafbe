#include "card_column.h"

#include <QBoxLayout>
#include <QWidget>

void CardColumn::replace(QBoxLayout *line, const QList<QWidget *> &cards)
{
    while (QLayoutItem *item = line->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QWidget *card : cards)
        line->addWidget(card);
    line->addStretch();
}
