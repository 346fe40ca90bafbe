#pragma once

#include "core/models/fleet/vehicle_type.h"
#include "core/vehicles/vehicle_number_status.h"

#include <QString>

// The status line of a truck's or chassis's number dialog; empty for none.
namespace VehicleNumberStatusText {

[[nodiscard]] QString of(const VehicleNumberStatus &status, VehicleType vehicleType);

} // namespace VehicleNumberStatusText
