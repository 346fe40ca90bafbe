/*
 * Defines the category once for the program, under the name Qt's filter rules match.
 */
#include "app_logging.h"

Q_LOGGING_CATEGORY(lcFrame, "trabbet.frame")
