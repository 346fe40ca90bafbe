#pragma once

#include "core/vehicles/couple_chassis_form.h"
#include "core/vehicles/rig_dialog_results.h"
#include "vehicle_number_dialog.h"

#include <QCoro/QCoroTask>

#include <optional>

class QCheckBox;

// The chassis the driver couples or takes in a swap: its plate and board number as in the
// take-truck dialog, and from one photo of chassis and container together the container, its
// seal and markings, which the driver keeps for the chassis or not.
class CoupleChassisDialog final : public VehicleNumberDialog
{
    Q_OBJECT
public:
    // The setup's vehicle type is taken as a chassis.
    CoupleChassisDialog(const VehicleNumberForm::Setup &setup, CargoInputServices services,
                        QWidget *parent = nullptr);

    [[nodiscard]] CoupleChassisForm &form() { return m_form; }
    // The confirmed chassis; nothing until confirmed, and after "Скасувати".
    [[nodiscard]] std::optional<CoupleChassisResult> answer() const { return m_answer; }

    // Asks over the parent; the chassis confirmed, or nothing when cancelled.
    static QCoro::Task<std::optional<CoupleChassisResult>>
    ask(QWidget *parent, VehicleNumberForm::Setup setup, CargoInputServices services);

private:
    void keepAnswer() override { m_answer = m_form.result(); }
    void showCargo();

    CoupleChassisForm m_form;
    QCheckBox *m_keepContainer;
    std::optional<CoupleChassisResult> m_answer;
};
