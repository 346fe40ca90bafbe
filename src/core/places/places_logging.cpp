/*
 * Defines the logging category for messages from the place code.
 */
#include "places_logging.h"

Q_LOGGING_CATEGORY(lcPlaces, "trabbet.places")
