/*
 * Gives the trips' log category its one definition and filter name.
 */
#include "trips_logging.h"

Q_LOGGING_CATEGORY(lcTrips, "trabbet.trips")
