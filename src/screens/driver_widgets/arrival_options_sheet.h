#pragma once

#include "core/driver/arrival_departure_options.h"
#include "driver_choice_dialog.h"

// "📥 ПРИБУВ — додаткові дії": the extras around arriving that a long press on "📥 ПРИБУВ"
// opens.
class ArrivalOptionsSheet final : public DriverChooser<ArrivalMenuAction>
{
    Q_OBJECT

public:
    explicit ArrivalOptionsSheet(QWidget *parent = nullptr)
        : DriverChooser(Form::sheet, ArrivalDepartureOptions::arrival(), parent)
    {
    }

    // The extra chosen, or nothing when the sheet is closed without one.
    [[nodiscard]] static QCoro::Task<std::optional<ArrivalMenuAction>> show(QWidget *parent)
    {
        return chooseWith<ArrivalOptionsSheet>(parent);
    }
};
