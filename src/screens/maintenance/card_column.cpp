#include "card_column.h"

#include <QBoxLayout>
#include <QWidget>

void CardColumn::replace(QBoxLayout *line, const QList<QWidget *> &cards)
{
    while (QLayoutItem *item = line->takeAt(0)) {
        // Later: a card's own button or menu may be what asked for the change.
        if (QWidget *card = item->widget()) {
            card->hide();
            card->setParent(nullptr);
            card->deleteLater();
        }
        delete item;
    }
    for (QWidget *card : cards)
        line->addWidget(card);
    line->addStretch();
}
