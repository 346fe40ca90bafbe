/*
 * Defines the logging categories under which positioning and geocoding messages are filtered.
 */
#include "positioning_logging.h"

Q_LOGGING_CATEGORY(lcPositioning, "trabbet.positioning")
Q_LOGGING_CATEGORY(lcGeocoding, "trabbet.geocoding")
