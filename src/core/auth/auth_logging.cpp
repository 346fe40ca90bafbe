/*
 * Defines the logging category that the header declares, named "trabbet.auth".
 */
#include "auth_logging.h"

Q_LOGGING_CATEGORY(lcAuth, "trabbet.auth")
