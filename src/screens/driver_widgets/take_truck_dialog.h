#pragma once

#include "core/vehicles/rig_dialog_results.h"
#include "core/vehicles/vehicle_number_form.h"
#include "vehicle_number_dialog.h"

#include <QCoro/QCoroTask>

#include <optional>

// The truck the driver takes: its plate and board number, completed from and recorded in the
// vehicle registry.
class TakeTruckDialog final : public VehicleNumberDialog
{
    Q_OBJECT
public:
    // The setup's vehicle type is taken as a truck.
    TakeTruckDialog(const VehicleNumberForm::Setup &setup, CargoInputServices services,
                    QWidget *parent = nullptr);

    [[nodiscard]] VehicleNumberForm &form() { return m_form; }
    // The confirmed numbers; nothing until confirmed, and after "Скасувати".
    [[nodiscard]] std::optional<TakeTruckResult> answer() const { return m_answer; }

    // Asks over the parent; the numbers confirmed, or nothing when cancelled.
    static QCoro::Task<std::optional<TakeTruckResult>>
    ask(QWidget *parent, VehicleNumberForm::Setup setup, CargoInputServices services);

private:
    void keepAnswer() override { m_answer = m_form.result(); }

    VehicleNumberForm m_form;
    std::optional<TakeTruckResult> m_answer;
};
