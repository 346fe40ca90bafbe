#pragma once

#include <QLoggingCategory>

// The translation layer's log category; lines carry "[LanguagePack] ", "[LocaleService] " or
// "[OverlayTables] ".
Q_DECLARE_LOGGING_CATEGORY(lcL10n)
