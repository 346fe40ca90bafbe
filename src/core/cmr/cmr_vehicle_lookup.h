#pragma once

#include "core/models/fleet/vehicle_type.h"
#include "core/models/fleet/vehicle_unit.h"

#include "core/platform/guarded.h"

#include <QString>

#include <optional>

// What the CMR controller asks of the vehicle registry: the truck or chassis that owns a
// number, so that a plate read from a terminal paper comes with its board number. The
// registry's own resolveUnit answers it.
class CmrVehicleLookup
{
public:
    virtual ~CmrVehicleLookup() = default;

    virtual Guarded<std::optional<VehicleUnit>> resolveUnit(QString companyId, QString number,
                                                            VehicleType type)
        = 0;
};
