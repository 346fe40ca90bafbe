/*
 * Defines the lcRecognition category under the name that logging filter rules match.
 */
#include "recognition_logging.h"

Q_LOGGING_CATEGORY(lcRecognition, "trabbet.recognition")
