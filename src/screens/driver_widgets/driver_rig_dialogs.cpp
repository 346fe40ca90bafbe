/*
 * Shows three rig dialogs over one screen and hands back what each one answered. Each ask
 * coroutine builds its dialog's input from the arguments and the stored services, awaits the
 * dialog and returns the result as it came, none included. The truck and chassis questions share
 * their form setup and services, while the container question takes neither a registry nor the
 * clock.
 */
#include "driver_rig_dialogs.h"

#include "container_pickup_dialog.h"
#include "couple_chassis_dialog.h"
#include "take_truck_dialog.h"

namespace {

VehicleNumberForm::Setup vehicleFormSetup(const VehicleDialogArguments &arguments)
{
    return {.companyId = arguments.companyId,
            .updatedBy = arguments.updatedBy,
            .plate = arguments.plate,
            .internal = arguments.internal};
}

} // namespace

DriverRigDialogs::DriverRigDialogs(QWidget *screen, Services services)
    : RigDialogPrompts(screen)
    , m_screen(screen)
    , m_services(services)
{
}

CargoInputServices DriverRigDialogs::cargoServices(const VehicleDialogArguments &arguments) const
{
    // The registry comes with each question and not with the stored services. It is dereferenced
    // here, so the arguments of a truck or chassis question must carry one.
    return {m_services.ocr, m_services.picker, *arguments.registry, m_services.clock};
}

Guarded<std::optional<TakeTruckResult>>
DriverRigDialogs::askTakeTruck(VehicleDialogArguments arguments)
{
    auto asking
        = TakeTruckDialog::ask(m_screen, vehicleFormSetup(arguments), cargoServices(arguments));
    const std::optional<TakeTruckResult> result = co_await asking;
    co_return result;
}

Guarded<std::optional<CoupleChassisResult>>
DriverRigDialogs::askCoupleChassis(VehicleDialogArguments arguments)
{
    auto asking
        = CoupleChassisDialog::ask(m_screen, vehicleFormSetup(arguments), cargoServices(arguments));
    const std::optional<CoupleChassisResult> result = co_await asking;
    co_return result;
}

Guarded<std::optional<ContainerPickupResult>>
DriverRigDialogs::askContainerPickup(ContainerPickupArguments arguments)
{
    auto asking = ContainerPickupDialog::ask(m_screen, arguments.container, arguments.seal,
                                             arguments.isDrop, {m_services.ocr, m_services.picker});
    const std::optional<ContainerPickupResult> result = co_await asking;
    co_return result;
}
