#pragma once

#include <QString>

class QLabel;
class QWidget;

// The small dim explanation under a heading or a switch of a settings section.
[[nodiscard]] QLabel *settingsNote(const QString &text, QWidget *parent);
