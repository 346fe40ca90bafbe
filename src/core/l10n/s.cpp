/*
 * Gives the interface its texts in the language of the installed translation. S::u starts from a
 * Ukrainian text and finds its key first, while fmt, plural and get start from a key; fmt and
 * plural also fill placeholders with values. Overlay tables and language packs are both searched,
 * in an order that differs between the functions, and English stands in for some missing texts.
 * With no translation installed, each function falls back on what its caller passed.
 */
#include "s.h"

#include "plural_rules.h"
#include "supported_languages.h"
#include "translation.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

Translation::SourceKey keyOfText(const QString &text, const Translation &translation)
{
    // Only an exact match is made here; other texts go to the translation's own search. The flag
    // records that the key came from the tables, which is what lets S::u look there for the text.
    if (std::optional<QString> key = translation.tables().exactKeyFor(text))
        return {std::move(*key), true};
    return translation.keyOfUnlistedText(text);
}

// A table value that merely repeats the source text is no translation.
std::optional<QString> overlayTranslation(const OverlayTables &tables, const QString &language,
                                          const QString &key, const QString &text)
{
    std::optional<QString> value = tables.value(language, key);
    // An empty value is rejected as well, so the caller goes on to its next source.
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
    // With no values the result is empty and with one it is that value. Otherwise the non-blank
    // ones are joined, so A, a blank and B give "A · B".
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
    // A pack answer equal to the key counts as no text. The pack is asked before the tables here,
    // and English is looked up in the tables only.
    if (!packs.isMissingKey(language, key) && text != key)
        return text;
    const OverlayTables &tables = translation->tables();
    if (std::optional<QString> overlay = tables.value(language, key))
        return overlay;
    return tables.value(englishCode, key);
}

// The form of a keyed counted text in one language: the form of the count's category, else
// the language's "other" form, else a plain text of the key, worded to fit every count;
// nullopt when the language holds none of them.
std::optional<QString> formInLanguage(const Translation &translation, const QString &language,
                                      const QString &key, qint64 count)
{
    const OverlayTables &tables = translation.tables();
    const QHash<QString, LanguagePackService::Pack> &packs = translation.packs().packs();
    const auto pack = packs.constFind(language);
    // Most specific first. For key stops_left, Ukrainian and count 3 these are stops_left[few],
    // stops_left[other] and stops_left.
    const std::array keys{
        PluralRules::formKey(key, PluralRules::category(language, count)),
        PluralRules::formKey(key, PluralCategory::other),
        key,
    };
    // Each key is tried in the table and then in the pack before the next key, so a pack's few
    // form beats a table's other form.
    for (const QString &candidate : keys) {
        if (std::optional<QString> overlay = tables.value(language, candidate))
            return overlay;
        if (pack != packs.cend()) {
            if (const auto text = pack->constFind(candidate); text != pack->cend())
                return *text;
        }
    }
    return std::nullopt;
}

QString ukrainianForm(const S::UkrainianForms &forms, qint64 count)
{
    switch (PluralRules::category(ukrainianCode, count)) {
    case PluralCategory::one:
        return forms.one;
    case PluralCategory::few:
        return forms.few;
    // The Ukrainian rule yields only one, few or many, so this branch stands for many.
    default:
        return forms.many;
    }
}

QString filled(QString text, const S::Values &values)
{
    // Replaces every occurrence of each {name}; a placeholder with no value stays in the text as
    // written.
    for (const auto &[name, value] : values)
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), valueText(value));
    return text;
}

} // namespace

QString S::u(const QString &ukrainianText)
{
    const Translation *translation = Translation::installed();
    if (!translation)
        return ukrainianText;
    const QString &language = translation->locale().baseCode();
    // The source text is already the answer in Ukrainian, so no key is searched.
    if (language == ukrainianCode)
        return ukrainianText;

    const Translation::SourceKey source = keyOfText(ukrainianText, *translation);
    if (source.key.isEmpty())
        return ukrainianText;
    const OverlayTables &tables = translation->tables();
    // For a key from the tables, their English text is preferred to the language's pack, which is
    // asked only when both table lookups give nothing usable.
    if (source.fromOverlay) {
        if (std::optional<QString> text
            = overlayTranslation(tables, language, source.key, ukrainianText))
            return std::move(*text);
        if (std::optional<QString> text
            = overlayTranslation(tables, englishCode, source.key, ukrainianText))
            return std::move(*text);
    }
    const QString translated = translation->packs().t(language, source.key);
    // The pack service hands back the key when it has no text; the Ukrainian text is shown instead
    // of a bare key.
    return translated != source.key ? translated : ukrainianText;
}

QString S::fmt(const QString &key, const Values &values, const std::optional<QString> &fallbackUk)
{
    // A given fallback is used even when it is empty; the values are joined only when none was
    // passed. Whichever text is chosen gets its placeholders filled.
    return filled(textOfKey(key).value_or(fallbackUk ? *fallbackUk : safeMissingFallback(values)),
                  values);
}

QString S::plural(const QString &key, qint64 count, const UkrainianForms &ukrainian,
                  const Values &values)
{
    Values all = values;
    // Puts {count} at the caller's disposal in every form, filled ahead of the other values.
    all.prepend({u"count"_s, count});
    if (const Translation *translation = Translation::installed()) {
        const QString &language = translation->locale().baseCode();
        QStringList languages{language};
        // When the interface is Ukrainian, English is not tried, so a key without stored forms
        // goes straight to the caller's Ukrainian ones.
        if (language != ukrainianCode && language != englishCode)
            languages.append(englishCode);
        for (const QString &candidate : std::as_const(languages)) {
            // The category is worked out anew for each language: count 3 asks for few in Polish,
            // but for other once the search moves to English.
            if (std::optional<QString> form = formInLanguage(*translation, candidate, key, count))
                return filled(std::move(*form), all);
        }
    }
    return filled(ukrainianForm(ukrainian, count), all);
}

QString S::get(const QString &key)
{
    const Translation *translation = Translation::installed();
    if (!translation)
        return key;
    // Asks the pack alone: the tables are not searched here and no placeholders are filled.
    return translation->packs().t(translation->locale().baseCode(), key);
}
