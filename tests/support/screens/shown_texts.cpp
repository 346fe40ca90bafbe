/*
 * Collects the texts of a widget tree kind by kind, not in reading order, and picks the Cyrillic
 * ones out of such a list.
 */
#include "shown_texts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

using namespace Qt::StringLiterals;

QStringList shownTexts(const QWidget *root)
{
    QStringList texts{root->windowTitle()};
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        // isVisible() is also false under a hidden ancestor, so labels on a page not shown are
        // skipped.
        if (label->isVisible())
            texts << label->text() << label->toolTip();
    }
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            texts << button->text() << button->toolTip();
    }
    for (const QLineEdit *field : root->findChildren<QLineEdit *>()) {
        if (field->isVisible())
            texts << field->placeholderText();
    }
    return texts;
}

QStringList cyrillicTexts(const QStringList &texts)
{
    static const QRegularExpression cyrillic(u"\\p{Cyrillic}"_s);
    QStringList found;
    for (const QString &text : texts) {
        // One Cyrillic letter is enough: "GPS так" is kept whole, "GPS" is dropped.
        if (cyrillic.match(text).hasMatch())
            found << text;
    }
    return found;
}
