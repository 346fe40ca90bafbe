#pragma once

#include <QLoggingCategory>

// The geofence engine and the gate actions controller; lines carry the "[Geofence] " and
// "[GateActions] " tags.
Q_DECLARE_LOGGING_CATEGORY(lcGeofence)
Q_DECLARE_LOGGING_CATEGORY(lcGateActions)
