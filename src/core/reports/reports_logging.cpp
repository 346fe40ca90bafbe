/*
 * Defines the logging category that filter rules select as "trabbet.reports".
 */
#include "reports_logging.h"

Q_LOGGING_CATEGORY(lcReports, "trabbet.reports")
