/*
 * Defines the log categories that the geofence code writes to.
 */
#include "geofence_logging.h"

Q_LOGGING_CATEGORY(lcGeofence, "trabbet.geofence")
Q_LOGGING_CATEGORY(lcGateActions, "trabbet.gateactions")
