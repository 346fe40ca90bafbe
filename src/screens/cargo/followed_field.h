#pragma once

#include <QLineEdit>
#include <QString>

// A field that shows its model's text; what the driver is typing is left alone, cursor and all.
inline void followText(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}
