#pragma once

class QBoxLayout;
class QString;
class QToolButton;
class QWidget;

// Adds the header row of a cargo section to its layout: the title in bold and, at the right,
// the button that adds a field or row (a plus in a circle), which is returned.
QToolButton *addCargoSectionHeader(QBoxLayout *layout, QWidget *section, const QString &title,
                                   const QString &addButtonName);
