/*
 * Defines the logging category that the header declares for cargo code.
 */
#include "cargo_logging.h"

Q_LOGGING_CATEGORY(lcCargo, "trabbet.cargo")
