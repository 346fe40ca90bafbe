/*
 * Gives the update code's log category its definition and filter name.
 */
#include "update_logging.h"

Q_LOGGING_CATEGORY(lcUpdate, "trabbet.update")
