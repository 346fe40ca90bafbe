#pragma once

#include "language_pack_service.h"
#include "locale_service.h"
#include "overlay_tables.h"

#include <QHash>
#include <QString>

class PreferenceStore;

// The interface language and every text table of one process: the locale, the language packs
// and the built-in overlay tables, with the lookup cache of S.
//
// S is called from records, services and screens alike, so, like a translator installed into
// the application, the composition root installs its Translation for the life of the program
// (Installation); S reads the installed one. With none installed, texts stay in their source
// language. Installations nest: the one made last is read until it ends.
class Translation
{
public:
    Translation(PreferenceStore &store, const QString &initialAccountPassword,
                const QString &deviceLanguageCode = LocaleService::systemLanguageCode(),
                const QString &assetFolder = LanguagePackService::defaultAssetFolder());
    Q_DISABLE_COPY_MOVE(Translation)

    [[nodiscard]] LocaleService &locale() { return m_locale; }
    [[nodiscard]] const LocaleService &locale() const { return m_locale; }
    [[nodiscard]] LanguagePackService &packs() { return m_packs; }
    [[nodiscard]] const LanguagePackService &packs() const { return m_packs; }
    [[nodiscard]] const OverlayTables &tables() const { return m_tables; }

    // The key of a source text that the reverse tables do not hold exactly, cached until the
    // packs' reverse index changes; empty when no table or pack knows the text.
    struct SourceKey
    {
        QString key;
        bool fromOverlay = false;
    };
    [[nodiscard]] SourceKey keyOfUnlistedText(const QString &text) const;

    // Makes a translation the one S reads while the installation lives.
    class Installation
    {
    public:
        explicit Installation(const Translation &translation);
        ~Installation();
        Q_DISABLE_COPY_MOVE(Installation)

    private:
        const Translation *m_previous;
    };

    // The installed translation; nullptr when none is.
    [[nodiscard]] static const Translation *installed();

private:
    OverlayTables m_tables;
    LocaleService m_locale;
    LanguagePackService m_packs;
    mutable QHash<QString, SourceKey> m_unlistedKeys;
    mutable quint64 m_unlistedKeysGeneration = 0; // the index generation the cache was built on
};
