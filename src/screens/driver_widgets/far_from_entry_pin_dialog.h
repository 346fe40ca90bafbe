#pragma once

#include "core/driver/far_from_entry_pin_view.h"
#include "driver_choice_dialog.h"

// The question of a manual entry far from the place's stored entry point: is the entry point
// here, is the driver on a parking place inside, or neither. A click outside does not close it.
class FarFromEntryPinDialog final : public DriverChooser<FarFromEntryPinChoice>
{
    Q_OBJECT

public:
    FarFromEntryPinDialog(const QString &locationName, bool probablyInside, double metres,
                          QWidget *parent = nullptr)
        : DriverChooser(Form::question,
                        FarFromEntryPinView::dialog(locationName, probablyInside, metres), parent)
    {
    }

    // The answer, or nothing when the dialog is closed some other way.
    [[nodiscard]] static QCoro::Task<std::optional<FarFromEntryPinChoice>>
    show(QWidget *parent, QString locationName, bool probablyInside, double metres)
    {
        return chooseWith<FarFromEntryPinDialog>(parent, locationName, probablyInside, metres);
    }
};
