/*
 * Defines the logging category that filter rules select as "trabbet.frame".
 */
#include "frame_logging.h"

Q_LOGGING_CATEGORY(lcFrame, "trabbet.frame")
