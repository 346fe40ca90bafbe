#pragma once

#include "core/platform/guarded.h"
#include "core/vehicles/rig_dialog_results.h"

#include <QObject>
#include <QString>

#include <optional>

class VehicleRegistryService;

// What the truck and chassis dialogs open with: the numbers shown so far, who records the pair
// and where the numbers are completed and recorded.
struct VehicleDialogArguments
{
    QString companyId{}; // empty: the confirmed pair is not recorded
    QString updatedBy{}; // the driver id
    QString internal{}; // the board number
    QString plate{};
    // The trip controller's registry; it outlives the dialog.
    VehicleRegistryService *registry = nullptr;
};

// What the container dialog opens with: the first container and seal of the cargo fields (empty
// when none), and whether the container is handed over rather than taken.
struct ContainerPickupArguments
{
    QString container{};
    QString seal{};
    bool isDrop = false;
};

// The rig dialogs the driver screen's controller opens, shown by the screen. Each answer is none
// when the driver cancelled. The controller holds it through a QPointer: once the screen is gone,
// nothing more is asked.
class RigDialogPrompts : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual Guarded<std::optional<TakeTruckResult>> askTakeTruck(VehicleDialogArguments arguments)
        = 0;
    virtual Guarded<std::optional<CoupleChassisResult>>
    askCoupleChassis(VehicleDialogArguments arguments) = 0;
    virtual Guarded<std::optional<ContainerPickupResult>>
    askContainerPickup(ContainerPickupArguments arguments) = 0;
};
