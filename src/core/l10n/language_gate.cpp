/*
 * Each step makes one direct call to the locale service and awaits nothing, so it occupies its
 * thread until that call returns.
 */
#include "language_gate.h"

#include "core/l10n/locale_service.h"

LocaleLanguageGate::LocaleLanguageGate(LocaleService &locale, QObject *parent)
    : QObject(parent)
    , m_locale(locale)
{
}

Guarded<> LocaleLanguageGate::init()
{
    m_locale.init();
    co_return;
}

Guarded<bool> LocaleLanguageGate::needsFirstRunLanguagePick()
{
    co_return m_locale.needsFirstRunLanguagePick();
}

Guarded<> LocaleLanguageGate::markFirstRunComplete(bool notify)
{
    m_locale.markFirstRunComplete(notify);
    co_return;
}
