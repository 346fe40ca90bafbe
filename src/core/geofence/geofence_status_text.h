#pragma once

#include "geofence_status.h"

#include <QString>

// The geofence engine's status as the driver reads it: one line through the translation lookup,
// in Ukrainian exactly as the engine has always worded it unless the language's tables hold the
// status's key ("geofence_status_" and the kind in lower snake case, with its {placeholders}).
namespace GeofenceStatusText {

[[nodiscard]] QString of(const GeofenceStatus &status);

} // namespace GeofenceStatusText
