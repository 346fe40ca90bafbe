/*
 * Defines the driver logging category, whose name Qt's filter rules match.
 */
#include "driver_logging.h"

Q_LOGGING_CATEGORY(lcDriver, "trabbet.driver")
