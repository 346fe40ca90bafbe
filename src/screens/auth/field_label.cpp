/*
 * Makes the small grey caption of a form field, as a sibling and buddy of the field; the caller
 * places it in a layout.
 */
#include "field_label.h"

#include <QLabel>

using namespace Qt::StringLiterals;

QLabel *fieldLabel(const QString &text, QWidget *field)
{
    auto *label = new QLabel(text, field->parentWidget());
    label->setObjectName(u"fieldLabel"_s);
    label->setStyleSheet(u"color: #90A4AE; font-size: 12px;"_s);
    label->setBuddy(field);
    return label;
}
