#pragma once

#include "core/driver/arrival_departure_options.h"
#include "driver_choice_dialog.h"

// "📤 ВІДБУВ — додаткові дії": the extras around leaving that a long press on "📤 ВІДБУВ"
// opens.
class DepartureOptionsSheet final : public DriverChooser<DepartureMenuAction>
{
    Q_OBJECT

public:
    explicit DepartureOptionsSheet(QWidget *parent = nullptr)
        : DriverChooser(Form::sheet, ArrivalDepartureOptions::departure(), parent)
    {
    }

    // The extra chosen, or nothing when the sheet is closed without one.
    [[nodiscard]] static QCoro::Task<std::optional<DepartureMenuAction>> show(QWidget *parent)
    {
        return chooseWith<DepartureOptionsSheet>(parent);
    }
};
