#pragma once

#include <QMargins>

class QLayout;
class QWidget;

// Layouts that stay usable while an on-screen keyboard covers the lower part of the screen.
// A desktop has no such keyboard, so its inset is 0; forms still scroll inside the window.
class KeyboardSafe
{
public:
    // The height the on-screen keyboard covers: none on the desktop.
    [[nodiscard]] static int inset(const QWidget *) { return 0; }

    // A form's content in a scroll area with the padding (and the keyboard inset below it).
    [[nodiscard]] static QWidget *scroll(QLayout *content, const QMargins &padding,
                                         QWidget *parent);

    // The height of a field with its suggestion list (a typeahead): the available height is
    // the screen's minus the keyboard's (in logical pixels), held to at least 240 and at most
    // the screen's; the shell takes the factor of it, at least 200 and at most 24 less than
    // what is available. A screen lower than 240 takes its own height as available.
    [[nodiscard]] static double typeaheadHeight(double screenHeight, double keyboardPhysical,
                                                double devicePixelRatio, double factor);
};
