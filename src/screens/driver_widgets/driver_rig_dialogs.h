#pragma once

#include "core/driver/rig_dialog_prompts.h"
#include "screens/cargo/cargo_input_services.h"

class CargoOcrService;
class Clock;
class ImagePicker;
class QWidget;

// The driver screen's rig dialogs over its window: the take-truck, couple-chassis and container
// pickup dialogs, with the photo scans their buttons read.
class DriverRigDialogs final : public RigDialogPrompts
{
    Q_OBJECT
public:
    struct Services
    {
        CargoOcrService &ocr;
        ImagePicker &picker;
        // The clock of the typing pauses.
        Clock &clock;
    };

    // Lives as long as the screen given, over which it shows its dialogs.
    DriverRigDialogs(QWidget *screen, Services services);

    Guarded<std::optional<TakeTruckResult>> askTakeTruck(VehicleDialogArguments arguments) override;
    Guarded<std::optional<CoupleChassisResult>>
    askCoupleChassis(VehicleDialogArguments arguments) override;
    Guarded<std::optional<ContainerPickupResult>>
    askContainerPickup(ContainerPickupArguments arguments) override;

private:
    // What the truck and chassis dialogs scan with, and the registry they were given.
    [[nodiscard]] CargoInputServices cargoServices(const VehicleDialogArguments &arguments) const;

    QWidget *m_screen;
    Services m_services;
};
