#include "s.h"

#include "supported_languages.h"
#include "translation.h"

using namespace Qt::StringLiterals;

namespace {

Translation::SourceKey keyOfText(const QString &text, const Translation &translation)
{
    if (std::optional<QString> key = translation.tables().exactKeyFor(text))
        return {std::move(*key), true};
    return translation.keyOfUnlistedText(text);
}

// A table value that merely repeats the source text is no translation.
std::optional<QString> overlayTranslation(const OverlayTables &tables, const QString &language,
                                          const QString &key, const QString &text)
{
    std::optional<QString> value = tables.value(language, key);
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

// The text of a key in the installed translation's language; nullopt when no table or pack
// holds it.
std::optional<QString> textOfKey(const QString &key)
{
    const Translation *translation = Translation::installed();
    if (!translation)
        return std::nullopt;
    const QString &language = translation->locale().baseCode();
    const LanguagePackService &packs = translation->packs();
    const QString text = packs.t(language, key);
    if (!packs.isMissingKey(language, key) && text != key)
        return text;
    const OverlayTables &tables = translation->tables();
    if (std::optional<QString> overlay = tables.value(language, key))
        return overlay;
    return tables.value(englishCode, key);
}

} // namespace

QString S::u(const QString &ukrainianText)
{
    const Translation *translation = Translation::installed();
    if (!translation)
        return ukrainianText;
    const QString &language = translation->locale().baseCode();
    if (language == ukrainianCode)
        return ukrainianText;

    const Translation::SourceKey source = keyOfText(ukrainianText, *translation);
    if (source.key.isEmpty())
        return ukrainianText;
    const OverlayTables &tables = translation->tables();
    if (source.fromOverlay) {
        if (std::optional<QString> text
            = overlayTranslation(tables, language, source.key, ukrainianText))
            return std::move(*text);
        if (std::optional<QString> text
            = overlayTranslation(tables, englishCode, source.key, ukrainianText))
            return std::move(*text);
    }
    const QString translated = translation->packs().t(language, source.key);
    return translated != source.key ? translated : ukrainianText;
}

QString S::fmt(const QString &key, const Values &values, const std::optional<QString> &fallbackUk)
{
    QString text = textOfKey(key).value_or(fallbackUk ? *fallbackUk : safeMissingFallback(values));
    for (const auto &[name, value] : values)
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), valueText(value));
    return text;
}

QString S::get(const QString &key)
{
    const Translation *translation = Translation::installed();
    if (!translation)
        return key;
    return translation->packs().t(translation->locale().baseCode(), key);
}
