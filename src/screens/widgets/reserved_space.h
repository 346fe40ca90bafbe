#pragma once

#include <QWidget>

// Space kept on a screen for what comes and goes (a badge, a hint, a status line), so that
// whatever is under it stays where the finger expects it.
namespace ReservedSpace {

// The widget keeps its place in its layout while it is hidden.
inline void keepWhenHidden(QWidget *widget)
{
    QSizePolicy keepsItsPlace = widget->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(keepsItsPlace);
}

} // namespace ReservedSpace
