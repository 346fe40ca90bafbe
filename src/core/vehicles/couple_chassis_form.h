#pragma once

#include "chassis_photo_cargo.h"
#include "vehicle_number_form.h"

#include <QObject>
#include <QString>

#include <optional>

// The form of the couple-chassis dialog: the chassis numbers (a VehicleNumberForm of type
// chassis) and what photos of chassis and container together gave, which the driver may keep
// for the chassis. A unit found for the numbers keeps a container from the photo again.
class CoupleChassisForm final : public QObject
{
    Q_OBJECT
public:
    CoupleChassisForm(const VehicleNumberForm::Setup &setup, VehicleNumberForm::Services services,
                      QObject *parent = nullptr);

    [[nodiscard]] VehicleNumberForm &numbers() { return m_numbers; }
    [[nodiscard]] const ChassisPhotoCargo &cargo() const { return m_cargo; }
    // The check box of the container from the photo: "Контейнер з фото: <number> — зберегти
    // разом".
    [[nodiscard]] QString keepContainerTitle() const;

    // A photo's whole result, reported before its plate.
    void takeScan(const CargoOcrMultiResult &scan);
    void setKeepContainer(bool keep);

    // The numbers as they stand with the photo's part; none while the plate is blank.
    [[nodiscard]] std::optional<CoupleChassisResult> result() const;

Q_SIGNALS:
    void cargoChanged();

private:
    void setCargo(const ChassisPhotoCargo &cargo);

    VehicleNumberForm m_numbers;
    ChassisPhotoCargo m_cargo;
};
