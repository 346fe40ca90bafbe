#pragma once

#include "core/platform/guarded.h"

#include <QObject>

class LocaleService;

// The language steps of a start that wait on storage: reading the stored choice and the
// first-run mark, and writing the mark. The root screen and the session bootstrap wait for each
// only so long, and go on without it. Its steps are coroutines of the gate, which is a QObject.
class LanguageGate
{
public:
    virtual ~LanguageGate() = default;

    virtual Guarded<> init() = 0;
    virtual Guarded<bool> needsFirstRunLanguagePick() = 0;
    virtual Guarded<> markFirstRunComplete(bool notify) = 0;
};

// The gate over the locale service and its preference store.
class LocaleLanguageGate final : public QObject, public LanguageGate
{
    Q_OBJECT

public:
    explicit LocaleLanguageGate(LocaleService &locale, QObject *parent = nullptr);

    Guarded<> init() override;
    Guarded<bool> needsFirstRunLanguagePick() override;
    Guarded<> markFirstRunComplete(bool notify) override;

private:
    LocaleService &m_locale;
};
