/*
 * Defines the logging category declared in the header, under the name trabbet.vehicles.
 */
#include "vehicles_logging.h"

Q_LOGGING_CATEGORY(lcVehicles, "trabbet.vehicles")
