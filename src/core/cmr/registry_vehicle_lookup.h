#pragma once

#include "cmr_vehicle_lookup.h"

class VehicleRegistryService;

// The CMR controller's vehicle lookup over the vehicle registry: a plate read from a terminal
// paper is completed by the registry's own resolveUnit.
class RegistryVehicleLookup final : public CmrVehicleLookup
{
public:
    explicit RegistryVehicleLookup(VehicleRegistryService &registry);

    // The registry's own look-up, which the registry owns.
    Guarded<std::optional<VehicleUnit>> resolveUnit(QString companyId, QString number,
                                                    VehicleType type) override;

private:
    VehicleRegistryService &m_registry;
};
