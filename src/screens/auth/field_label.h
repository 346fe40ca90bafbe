#pragma once

#include <QString>

class QLabel;
class QWidget;

// The name of a form field, shown above it: a placeholder alone vanishes once the field holds
// text, and the organisation field starts filled.
[[nodiscard]] QLabel *fieldLabel(const QString &text, QWidget *field);
