#include "translation.h"

#include "l10n_text.h"

namespace {

const Translation *installedTranslation = nullptr;

} // namespace

Translation::Translation(PreferenceStore &store, const QString &initialAccountPassword,
                         const QString &deviceLanguageCode, const QString &assetFolder)
    : m_tables(OverlayTables::builtInSources(), initialAccountPassword)
    , m_locale(store, deviceLanguageCode)
    , m_packs(store, m_tables, assetFolder)
{
}

// Texts that miss the exact reverse tables are compared in normalised form, which costs an
// allocation or two. Screens ask for the same texts on every frame, so the answer is kept
// until the reverse index of the packs changes. Texts that embed changing values would grow
// the cache without end; it starts afresh when it gets large.
Translation::SourceKey Translation::keyOfUnlistedText(const QString &text) const
{
    constexpr qsizetype maxCachedTexts = 8192;
    if (m_unlistedKeysGeneration != m_packs.indexGeneration()) {
        m_unlistedKeys.clear();
        m_unlistedKeysGeneration = m_packs.indexGeneration();
    }
    if (const auto cached = m_unlistedKeys.constFind(text); cached != m_unlistedKeys.cend())
        return *cached;

    SourceKey found;
    if (std::optional<QString> key = m_tables.normalisedKeyFor(L10nText::normalise(text)))
        found = {*key, true};
    else if (std::optional<QString> packKey = m_packs.keyForUkrainianValue(text))
        found = {*packKey, false};
    if (m_unlistedKeys.size() >= maxCachedTexts)
        m_unlistedKeys.clear();
    m_unlistedKeys.insert(text, found);
    return found;
}

Translation::Installation::Installation(const Translation &translation)
    : m_previous(installedTranslation)
{
    installedTranslation = &translation;
}

Translation::Installation::~Installation()
{
    installedTranslation = m_previous;
}

const Translation *Translation::installed()
{
    return installedTranslation;
}
