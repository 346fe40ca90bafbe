/*
 * Defines the logging category that messages sent to lcCmr use.
 */
#include "cmr_logging.h"

Q_LOGGING_CATEGORY(lcCmr, "trabbet.cmr")
