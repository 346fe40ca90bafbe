/*
 * Defines the logging category that the offline queue writes its warnings to.
 */
#include "offline_logging.h"

Q_LOGGING_CATEGORY(lcOffline, "trabbet.offline")
