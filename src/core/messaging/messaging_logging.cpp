/*
 * Defines the category declared in the header, named trabbet.messenger for filter rules.
 */
#include "messaging_logging.h"

Q_LOGGING_CATEGORY(lcMessenger, "trabbet.messenger")
