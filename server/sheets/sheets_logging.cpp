#include "sheets_logging.h"

// Request lines are debug messages, off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcSheets, "trabbet.sheets", QtInfoMsg)
