#pragma once

#include <QLoggingCategory>

// The translation layer's log category; lines carry "[LanguagePack] " or "[LocaleService] ".
Q_DECLARE_LOGGING_CATEGORY(lcL10n)
