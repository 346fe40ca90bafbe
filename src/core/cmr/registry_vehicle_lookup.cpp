/*
 * Forwards the unit look-up to the registry and returns the registry's own task, moving both
 * strings in without copying.
 */
#include "registry_vehicle_lookup.h"

#include "core/vehicles/vehicle_registry_service.h"

RegistryVehicleLookup::RegistryVehicleLookup(VehicleRegistryService &registry)
    : m_registry(registry)
{
}

Guarded<std::optional<VehicleUnit>>
RegistryVehicleLookup::resolveUnit(QString companyId, QString number, VehicleType type)
{
    return m_registry.resolveUnit(std::move(companyId), std::move(number), type);
}
