#include "s.h"

#include "l10n_text.h"
#include "language_pack_service.h"
#include "locale_service.h"
#include "overlay_tables.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString ukrainian = u"uk"_s;
const QString english = u"en"_s;

// The key of a source text and whether an overlay table gave it; no key when empty.
struct SourceKey
{
    QString key;
    bool fromOverlay = false;
};

// Texts that miss the exact reverse tables are compared in normalised form, which costs an
// allocation or two. Screens ask for the same texts on every frame, so the answer is kept
// until the reverse index of the packs changes. Texts that embed changing values would grow
// the cache without end; it starts afresh when it gets large.
SourceKey keyOfUnlistedText(const QString &text, const LanguagePackService &packs)
{
    constexpr qsizetype maxCachedTexts = 8192;
    static quint64 cachedGeneration = 0;
    static QHash<QString, SourceKey> cache;
    if (cachedGeneration != packs.indexGeneration()) {
        cache.clear();
        cachedGeneration = packs.indexGeneration();
    }
    if (const auto cached = cache.constFind(text); cached != cache.cend())
        return *cached;

    SourceKey found;
    if (std::optional<QString> key
        = OverlayTables::instance().normalisedKeyFor(L10nText::normalise(text))) {
        found = {*key, true};
    } else if (std::optional<QString> packKey = packs.keyForUkrainianValue(text)) {
        found = {*packKey, false};
    }
    if (cache.size() >= maxCachedTexts)
        cache.clear();
    cache.insert(text, found);
    return found;
}

SourceKey keyOfText(const QString &text, const LanguagePackService &packs)
{
    if (std::optional<QString> key = OverlayTables::instance().exactKeyFor(text))
        return {*key, true};
    return keyOfUnlistedText(text, packs);
}

// A table value that merely repeats the source text is no translation.
std::optional<QString> overlayTranslation(const QString &language, const QString &key,
                                          const QString &text)
{
    std::optional<QString> value = OverlayTables::instance().value(language, key);
    if (value && !value->isEmpty() && *value != text)
        return value;
    return std::nullopt;
}

QString valueText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Without a text for a key, the values themselves are the best thing to show.
QString safeMissingFallback(const S::Values &values)
{
    if (values.isEmpty())
        return {};
    if (values.size() == 1)
        return valueText(values.first().second);
    QStringList parts;
    for (const auto &[name, value] : values) {
        const QString part = valueText(value).trimmed();
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u" · "_s);
}

} // namespace

QString S::u(const QString &ukrainianText)
{
    const QString &language = LocaleService::instance().baseCode();
    if (language == ukrainian)
        return ukrainianText;

    const LanguagePackService &packs = LanguagePackService::instance();
    const SourceKey source = keyOfText(ukrainianText, packs);
    if (source.key.isEmpty())
        return ukrainianText;
    if (source.fromOverlay) {
        if (std::optional<QString> text = overlayTranslation(language, source.key, ukrainianText))
            return *text;
        if (std::optional<QString> text = overlayTranslation(english, source.key, ukrainianText))
            return *text;
    }
    const QString translated = packs.t(language, source.key);
    return translated != source.key ? translated : ukrainianText;
}

QString S::fmt(const QString &key, const Values &values, const std::optional<QString> &fallbackUk)
{
    const QString &language = LocaleService::instance().baseCode();
    const LanguagePackService &packs = LanguagePackService::instance();
    QString text = packs.t(language, key);
    if (packs.isMissingKey(language, key) || text == key) {
        const OverlayTables &tables = OverlayTables::instance();
        if (std::optional<QString> overlay = tables.value(language, key))
            text = *overlay;
        else if (std::optional<QString> englishOverlay = tables.value(english, key))
            text = *englishOverlay;
        else
            text = fallbackUk ? *fallbackUk : safeMissingFallback(values);
    }
    for (const auto &[name, value] : values)
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), valueText(value));
    return text;
}

QString S::get(const QString &key)
{
    return LanguagePackService::instance().t(LocaleService::instance().baseCode(), key);
}
