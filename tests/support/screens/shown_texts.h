#pragma once

#include <QStringList>

class QWidget;

// The texts a person reads in a widget and its visible children: the window title, labels,
// buttons and their tooltips, and the hints of empty fields.
[[nodiscard]] QStringList shownTexts(const QWidget *root);

// Those of the texts that hold a Cyrillic letter.
[[nodiscard]] QStringList cyrillicTexts(const QStringList &texts);
