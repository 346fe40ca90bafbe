/*
 * Loads language packs into memory and answers text lookups from them. loadPack() looks in memory,
 * then in the assets and the preference store, and hands what it finds to storePack(), which
 * merges the overlay tables and, for Ukrainian, fills the index from text to key. The lookups
 * never load anything themselves, so ensureLoaded() has to run first; until then they have only
 * the overlay tables to answer from. All packs are held under base language codes.
 */
#include "language_pack_service.h"

#include "core/platform/preference_store.h"
#include "l10n_logging.h"
#include "l10n_text.h"
#include "overlay_tables.h"
#include "plural_rules.h"
#include "supported_languages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// QJsonValue::toString() would give an empty text for a number or a boolean; the way through
// QVariant turns 5 into "5" and true into "true". Arrays and objects stay readable as compact
// JSON.
QString valueText(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// A pack file is one JSON object; every member is a key and its text, or a key and the forms
// of a counted text, which the pack keeps each under its form key.
std::optional<LanguagePackService::Pack> packFromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = u"not a JSON object"_s;
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    LanguagePackService::Pack pack;
    pack.reserve(object.size());
    for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
        // A counted text is split up: each form gets its own entry, and the member's own key is
        // not stored for it.
        if (std::optional<PluralRules::Forms> forms = PluralRules::formsOf(member.value())) {
            for (const auto &[category, text] : std::as_const(*forms))
                pack.insert(PluralRules::formKey(member.key(), category), text);
        } else {
            pack.insert(member.key(), valueText(member.value()));
        }
    }
    return pack;
}

// The forms of counted texts are written as ordinary members under their form keys, because the
// pack no longer groups them.
QByteArray packJson(const LanguagePackService::Pack &pack)
{
    QJsonObject object;
    for (auto entry = pack.cbegin(); entry != pack.cend(); ++entry)
        object.insert(entry.key(), entry.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

LanguagePackService::LanguagePackService(PreferenceStore &store, const OverlayTables &tables,
                                         const QString &assetFolder)
    : m_store(store)
    , m_tables(tables)
    , m_assetFolder(assetFolder)
{
}

QString LanguagePackService::defaultAssetFolder()
{
    return u":/assets/l10n"_s;
}

const QStringList &LanguagePackService::assetPackCodes()
{
    // A code listed here reads its asset before any stored copy in loadPack(), and isPackReady()
    // reports it as ready even before it is loaded.
    static const QStringList codes
        = {u"en"_s, u"uk"_s, u"pl"_s, u"nl"_s, u"be"_s, u"lt"_s, u"lv"_s, u"et"_s, u"de"_s,
           u"fr"_s, u"tr"_s, u"ro"_s, u"bg"_s, u"hu"_s, u"it"_s, u"es"_s, u"pt"_s};
    return codes;
}

QString LanguagePackService::cacheKey(const QString &baseLanguage)
{
    // Changing the prefix leaves copies kept under the former one unread.
    return u"lang_pack_v26_"_s + baseLanguage;
}

void LanguagePackService::ensureLoaded(const QString &code)
{
    // English comes before the requested language, so its pack is already held when that language
    // has to fall back to it.
    loadPack(ukrainianCode);
    loadPack(englishCode);
    const QString base = L10nText::baseLanguage(code);
    if (base != ukrainianCode && base != englishCode)
        loadPack(base);
}

LanguagePackService::Pack LanguagePackService::loadPack(const QString &code)
{
    // "pt_BR" and "pt" share one pack from here on. English is exempt from each fallback to
    // English below, which keeps the recursion one step deep.
    const QString base = L10nText::baseLanguage(code);
    // Russian never gets a pack, whatever a copy in the store or the assets may hold.
    if (base != englishCode && !SupportedLanguages::isAllowed(base))
        return loadPack(englishCode);

    // A held pack is not read again but is merged with the tables once more. For Ukrainian this
    // also refills the reverse index and raises its generation on every call.
    if (const auto held = m_packs.constFind(base); held != m_packs.cend()) {
        // A copy: storing replaces the held pack while it is read.
        const Pack pack = *held; // NOLINT(performance-unnecessary-copy-initialization)
        storePack(base, pack);
        return m_packs.value(base);
    }

    const bool hasAsset = assetPackCodes().contains(base);
    std::optional<Pack> asset = hasAsset ? loadAssetPack(base) : std::nullopt;
    if (asset) {
        storePack(base, *asset);
        return *asset;
    }

    // Listed languages get here only when their asset could not be read; for other languages the
    // stored copy comes first.
    if (std::optional<Pack> cached = loadCachedPack(base)) {
        storePack(base, *cached);
        return *cached;
    }

    // Reading a resource gives the same answer twice, so a failed asset is not read again.
    if (!hasAsset)
        asset = loadAssetPack(base);
    // Nothing is stored under the failed code, so isPackReady() does not take the borrowed English
    // pack for its own. For English itself an empty pack is stored, which gives the overlay texts
    // a place and lets later calls find a held pack.
    if (!asset) {
        if (base != englishCode)
            return loadPack(englishCode);
        storePack(englishCode, {});
        return {};
    }
    storePack(base, *asset);
    // Only a language outside the asset list reaches this line. The copy is written as read,
    // without the overlay texts, since those are merged in again at each load.
    cachePack(base, *asset);
    return *asset;
}

bool LanguagePackService::isPackReady(const QString &code) const
{
    const QString base = L10nText::baseLanguage(code);
    return assetPackCodes().contains(base) || m_packs.contains(base);
}

QString LanguagePackService::t(const QString &language, const QString &key) const
{
    const OverlayTables &tables = m_tables;
    const QString base = L10nText::baseLanguage(language);
    // An empty overlay text counts as absent here, so the pack still gets its turn.
    if (std::optional<QString> overlay = tables.value(base, key); overlay && !overlay->isEmpty())
        return *overlay;
    // A pack that lacks the key does not end the search: the English table and then the English
    // pack follow.
    if (const Pack *pack = packOrEnglish(base)) {
        if (const auto text = pack->constFind(key); text != pack->cend())
            return *text;
    }
    if (std::optional<QString> overlay = tables.value(englishCode, key))
        return *overlay;
    if (const auto pack = m_packs.constFind(englishCode); pack != m_packs.cend()) {
        if (const auto text = pack->constFind(key); text != pack->cend())
            return *text;
    }
    return key;
}

std::optional<QString> LanguagePackService::keyForUkrainianValue(const QString &text) const
{
    const QString normalised = L10nText::normalise(text);
    // The index is empty until the Ukrainian pack is stored; until then the tables alone answer. "
    // Старт   ЗМІНИ " is looked up as "старт зміни".
    if (const auto key = m_reverseIndex.constFind(normalised); key != m_reverseIndex.cend())
        return *key;
    const OverlayTables &tables = m_tables;
    if (std::optional<QString> key = tables.exactKeyFor(text))
        return key;
    return tables.normalisedKeyFor(normalised);
}

bool LanguagePackService::isMissingKey(const QString &language, const QString &key) const
{
    const OverlayTables &tables = m_tables;
    const QString base = L10nText::baseLanguage(language);
    // Presence is what counts: an overlay entry with an empty text is not missing, although t()
    // may pass over it.
    if (tables.value(base, key) || tables.value(englishCode, key))
        return false;
    if (const Pack *pack = packOrEnglish(base); pack && pack->contains(key))
        return false;
    const auto englishPack = m_packs.constFind(englishCode);
    return englishPack == m_packs.cend() || !englishPack->contains(key);
}

std::optional<LanguagePackService::Pack>
LanguagePackService::loadAssetPack(const QString &code) const
{
    // With the default folder, "de" opens ":/assets/l10n/de.json". A file that does not open and
    // one that does not parse end alike, in a warning and no pack.
    QFile file(m_assetFolder + QLatin1Char('/') + code + u".json"_s);
    QString error;
    std::optional<Pack> pack;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else
        pack = packFromJson(file.readAll(), &error);
    if (!pack)
        qCWarning(lcL10n).noquote() << u"[LanguagePack] no asset for "_s + code + u": "_s + error;
    return pack;
}

std::optional<LanguagePackService::Pack>
LanguagePackService::loadCachedPack(const QString &code) const
{
    const std::optional<QString> json = m_store.string(cacheKey(code));
    if (!json || json->isEmpty())
        return std::nullopt;
    // A copy that does not parse is treated like no copy, without a log line, and loadPack() goes
    // on to its next source.
    QString ignored;
    return packFromJson(json->toUtf8(), &ignored);
}

void LanguagePackService::cachePack(const QString &code, const Pack &pack)
{
    // A failed write costs only the copy: loadPack() has already put the pack in memory.
    if (!m_store.setString(cacheKey(code), QString::fromUtf8(packJson(pack)))) {
        qCWarning(lcL10n).noquote() << u"[LanguagePack] cache write skipped "_s + code
                + u": preference store unavailable"_s;
    }
}

void LanguagePackService::storePack(const QString &code, const Pack &pack)
{
    const OverlayTables &tables = m_tables;
    Pack merged = pack;
    // Works on the copy, so the caller's pack stays as read. It runs before the merge, so texts
    // added by the tables do not pass through it here.
    for (QString &text : merged)
        text = tables.withInitialPassword(std::move(text));
    tables.mergeInto(merged, code);
    m_packs.insert(code, merged);
    if (code != ukrainianCode)
        return;

    // Keys are taken in sorted order so that two keys with one text always resolve alike.
    QStringList keys = merged.keys();
    keys.sort();
    for (const QString &key : std::as_const(keys))
        m_reverseIndex.insert(L10nText::normalise(merged.value(key)), key);
    // Inserted after the pack's texts, so where both know a text the table's key wins. Among pack
    // keys the last in sorted order wins: if "a" and "b" share a text, it resolves to "b".
    for (const auto &[normalised, key] : tables.normalisedReverseEntries())
        m_reverseIndex.insert(normalised, key);
    // Raised after the index is filled, so that results cached under the former number are
    // recognised as stale.
    ++m_indexGeneration;
}

// The pointer leads into m_packs, so it must not be kept across a storePack() call, which can move
// or replace the entry.
const LanguagePackService::Pack *
LanguagePackService::packOrEnglish(const QString &baseLanguage) const
{
    auto pack = m_packs.constFind(baseLanguage);
    if (pack == m_packs.cend())
        pack = m_packs.constFind(englishCode);
    return pack == m_packs.cend() ? nullptr : &*pack;
}
