#pragma once

#include <QCoro/QCoroTask>

class LocaleService;

// The language steps of a start that wait on storage: reading the stored choice and the
// first-run mark, and writing the mark. The root screen and the session bootstrap wait for each
// only so long, and go on without it.
class LanguageGate
{
public:
    virtual ~LanguageGate() = default;

    virtual QCoro::Task<> init() = 0;
    virtual QCoro::Task<bool> needsFirstRunLanguagePick() = 0;
    virtual QCoro::Task<> markFirstRunComplete(bool notify) = 0;
};

// The gate over the locale service and its preference store.
class LocaleLanguageGate final : public LanguageGate
{
public:
    explicit LocaleLanguageGate(LocaleService &locale);

    QCoro::Task<> init() override;
    QCoro::Task<bool> needsFirstRunLanguagePick() override;
    QCoro::Task<> markFirstRunComplete(bool notify) override;

private:
    LocaleService &m_locale;
};
