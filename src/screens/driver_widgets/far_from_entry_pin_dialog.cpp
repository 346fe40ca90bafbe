/*
 * Sets the question's width from its parent's window.
 */
#include "far_from_entry_pin_dialog.h"

FarFromEntryPinDialog::FarFromEntryPinDialog(const QString &locationName, bool probablyInside,
                                             double metres, QWidget *parent)
    : DriverChooser(Form::question,
                    FarFromEntryPinView::dialog(locationName, probablyInside, metres), parent)
{
    // Multiplied before dividing, as 9 / 10 alone is 0 in integers: 411 pixels give 369.
    if (parent)
        setFixedWidth(parent->window()->width() * 9 / 10);
}
