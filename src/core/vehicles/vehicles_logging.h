#pragma once

#include <QLoggingCategory>

// The vehicle registry of plate and board numbers; lines carry the "[VehicleRegistry] " tag.
Q_DECLARE_LOGGING_CATEGORY(lcVehicles)
