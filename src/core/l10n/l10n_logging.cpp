/*
 * Defines the category once, so all including sources share it.
 */
#include "l10n_logging.h"

Q_LOGGING_CATEGORY(lcL10n, "trabbet.l10n")
