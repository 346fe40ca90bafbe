/*
 * Adapts the synchronous locale service to the awaitable gate: these coroutines await nothing
 * themselves, so the work is done in one go.
 */
#include "language_gate.h"

#include "core/l10n/locale_service.h"

LocaleLanguageGate::LocaleLanguageGate(LocaleService &locale)
    : m_locale(locale)
{
}

QCoro::Task<> LocaleLanguageGate::init()
{
    m_locale.init();
    co_return;
}

QCoro::Task<bool> LocaleLanguageGate::needsFirstRunLanguagePick()
{
    co_return m_locale.needsFirstRunLanguagePick();
}

QCoro::Task<> LocaleLanguageGate::markFirstRunComplete(bool notify)
{
    m_locale.markFirstRunComplete(notify);
    co_return;
}
