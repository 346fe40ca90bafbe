#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class OverlayTables;
class PreferenceStore;

// The language packs (key -> text) of the interface languages, loaded from the application's
// assets or from the copy kept in the preference store, with the built-in overlay tables
// merged in; and the read side the translation lookup S stands on. Nothing is downloaded: a
// language without a pack reads English.
class LanguagePackService
{
public:
    using Pack = QHash<QString, QString>;

    LanguagePackService(PreferenceStore &store, const OverlayTables &tables,
                        const QString &assetFolder = defaultAssetFolder());
    Q_DISABLE_COPY_MOVE(LanguagePackService)

    [[nodiscard]] static QString defaultAssetFolder();
    // The languages with a pack among the assets.
    [[nodiscard]] static const QStringList &assetPackCodes();
    // Where the copy of a pack read from the assets is kept.
    [[nodiscard]] static QString cacheKey(const QString &baseLanguage);

    // Loads "uk", "en" and the code's base language, in this order.
    void ensureLoaded(const QString &code);
    // Loads the pack of the code's base language and keeps it merged with the overlay
    // tables; gives the pack as read (for a pack already held, the held merged one). A
    // language without a pack gives the English pack and stays without one.
    Pack loadPack(const QString &code);
    // Whether the language has an asset pack or a pack in memory.
    [[nodiscard]] bool isPackReady(const QString &code) const;

    // The text of a key in a language: the overlay tables of the language, its pack (the
    // English one when it has none), the English overlay tables, the English pack, else the
    // key itself.
    [[nodiscard]] QString t(const QString &language, const QString &key) const;
    // The key of a Ukrainian text, compared in normalised form: the "uk" pack and the
    // reverse tables, else the reverse tables alone.
    [[nodiscard]] std::optional<QString> keyForUkrainianValue(const QString &text) const;
    // True when no overlay table of the language or of English and no loaded pack holds
    // the key.
    [[nodiscard]] bool isMissingKey(const QString &language, const QString &key) const;

    [[nodiscard]] const QHash<QString, Pack> &packs() const { return m_packs; }
    // Changes whenever the reverse index changes, so that results derived from the index can
    // be cached against it.
    [[nodiscard]] quint64 indexGeneration() const { return m_indexGeneration; }

private:
    [[nodiscard]] std::optional<Pack> loadAssetPack(const QString &code) const;
    [[nodiscard]] std::optional<Pack> loadCachedPack(const QString &code) const;
    void cachePack(const QString &code, const Pack &pack);
    void storePack(const QString &code, const Pack &pack);
    // The pack of a base language, else the English one; nullptr when neither is loaded.
    [[nodiscard]] const Pack *packOrEnglish(const QString &baseLanguage) const;

    PreferenceStore &m_store;
    const OverlayTables &m_tables;
    QString m_assetFolder;
    QHash<QString, Pack> m_packs;
    QHash<QString, QString> m_reverseIndex;
    quint64 m_indexGeneration = 0;
};
