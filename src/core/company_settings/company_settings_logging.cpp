/*
 * Defines the logging category, whose name logging filter rules can match.
 */
#include "company_settings_logging.h"

Q_LOGGING_CATEGORY(lcCompanySettings, "trabbet.companysettings")
