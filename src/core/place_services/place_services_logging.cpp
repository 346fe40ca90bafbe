/*
 * Defines the logging category once for the whole program; its header only declares it.
 */
#include "place_services_logging.h"

Q_LOGGING_CATEGORY(lcAliasSync, "trabbet.places.aliases")
