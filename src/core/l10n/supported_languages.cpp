/*
 * Keeps one fixed table of interface languages and answers questions about language codes from it.
 * The lookups share that table but match differently: isAllowed() accepts the beginning of a
 * listed code, while resolve() wants a whole listed code, with or without a region part, and gives
 * English otherwise. A code can thus be allowed and still resolve to English by default, as "e"
 * does.
 */
#include "supported_languages.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const QList<SupportedLanguage> &SupportedLanguages::all()
{
    // Built on the first call and shared afterwards, so iterators taken from separate all() calls
    // belong to the same list. Codes must be lower case, because the lookups lower only the code
    // they are given. The "en" entry must stay: resolve() dereferences its search for it without a
    // check.
    static const QList<SupportedLanguage> list = {
        {u"bg"_s, u"Български"_s},   {u"hr"_s, u"Hrvatski"_s},       {u"cs"_s, u"Čeština"_s},
        {u"da"_s, u"Dansk"_s},       {u"nl"_s, u"Nederlands"_s},     {u"en"_s, u"English"_s},
        {u"et"_s, u"Eesti"_s},       {u"fi"_s, u"Suomi"_s},          {u"fr"_s, u"Français"_s},
        {u"de"_s, u"Deutsch"_s},     {u"el"_s, u"Ελληνικά"_s},       {u"hu"_s, u"Magyar"_s},
        {u"ga"_s, u"Gaeilge"_s},     {u"it"_s, u"Italiano"_s},       {u"lv"_s, u"Latviešu"_s},
        {u"lt"_s, u"Lietuvių"_s},    {u"mt"_s, u"Malti"_s},          {u"pl"_s, u"Polski"_s},
        {u"pt"_s, u"Português"_s},   {u"ro"_s, u"Română"_s},         {u"sk"_s, u"Slovenčina"_s},
        {u"sl"_s, u"Slovenščina"_s}, {u"es"_s, u"Español"_s},        {u"sv"_s, u"Svenska"_s},
        {u"ca"_s, u"Català"_s},      {u"eu"_s, u"Euskara"_s},        {u"gl"_s, u"Galego"_s},
        {u"cy"_s, u"Cymraeg"_s},     {u"lb"_s, u"Lëtzebuergesch"_s}, {u"uk"_s, u"Українська"_s},
        {u"be"_s, u"Беларуская"_s},  {u"kk"_s, u"Қазақша"_s},        {u"uz"_s, u"O'zbek"_s},
        {u"ky"_s, u"Кыргызча"_s},    {u"tg"_s, u"Тоҷикӣ"_s},         {u"az"_s, u"Azərbaycan"_s},
        {u"hy"_s, u"Հայերեն"_s},     {u"ka"_s, u"ქართული"_s},        {u"mo"_s, u"Moldovenească"_s},
        {u"mn"_s, u"Монгол"_s},      {u"tt"_s, u"Татарча"_s},        {u"ba"_s, u"Башҡортса"_s},
        {u"ce"_s, u"Нохчийн"_s},     {u"cv"_s, u"Чӑвашла"_s},        {u"sah"_s, u"Саха тыла"_s},
        {u"os"_s, u"Ирон"_s},        {u"tr"_s, u"Türkçe"_s},         {u"ar"_s, u"العربية"_s},
        {u"hi"_s, u"हिन्दी"_s},       {u"bn"_s, u"বাংলা"_s},          {u"ta"_s, u"தமிழ்"_s},
        {u"te"_s, u"తెలుగు"_s},       {u"mr"_s, u"मराठी"_s},          {u"gu"_s, u"ગુજરાતી"_s},
        {u"kn"_s, u"ಕನ್ನಡ"_s},        {u"ml"_s, u"മലയാളം"_s},         {u"pa"_s, u"ਪੰਜਾਬੀ"_s},
        {u"ur"_s, u"اردو"_s},        {u"fil"_s, u"Filipino"_s},
    };
    return list;
}

bool SupportedLanguages::isRussian(const QString &code)
{
    // Only the first two letters count, in either case, so "RU", "ru_UA" and "rus" all match.
    return code.startsWith(u"ru", Qt::CaseInsensitive);
}

bool SupportedLanguages::isAllowed(const QString &code)
{
    // The empty code needs its own test, since every listed code starts with the empty string.
    if (code.isEmpty() || isRussian(code))
        return false;
    const QString lower = code.toLower();
    for (const SupportedLanguage &language : all()) {
        if (language.code.startsWith(lower))
            return true;
    }
    return false;
}

SupportedLanguage SupportedLanguages::resolve(const QString &code)
{
    const QString lower = code.toLower();
    // The underscore keeps a short code from claiming a longer one: "fil" does not start with
    // "fi_", so it passes Suomi by and reaches Filipino, while "pt_br" starts with "pt_".
    const auto matches = [&lower](const SupportedLanguage &language) {
        return lower == language.code || lower.startsWith(language.code + QLatin1Char('_'));
    };
    const auto found = std::find_if(all().cbegin(), all().cend(), matches);
    if (found != all().cend())
        return *found;
    return *std::find_if(all().cbegin(), all().cend(),
                         [](const SupportedLanguage &language) { return language.code == u"en"; });
}

QList<QLocale> SupportedLanguages::locales()
{
    QList<QLocale> result;
    result.reserve(all().size());
    // The part before "_" is used; a code without one is taken whole.
    for (const SupportedLanguage &language : all())
        result.append(QLocale(language.code.section(QLatin1Char('_'), 0, 0)));
    return result;
}
