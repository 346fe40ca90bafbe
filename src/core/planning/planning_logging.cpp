/*
 * Defines the category under which planning log lines can be filtered.
 */
#include "planning_logging.h"

Q_LOGGING_CATEGORY(lcPlanning, "trabbet.planning")
