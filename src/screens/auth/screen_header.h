#pragma once

#include <QString>

class QHBoxLayout;
class QWidget;
class ScreenNavigator;

// The top row of a screen pushed over another: a back button, which closes it, and its title.
[[nodiscard]] QHBoxLayout *screenHeader(const QString &title, ScreenNavigator &navigator,
                                        QWidget *screen);
