/*
 * Looks up a country's calling code from a name or a two- or three-letter code, in several
 * languages, by a linear search of a fixed table. The text asked for is normalised first and must
 * then equal an entry in full; there is no prefix or fuzzy match.
 */
#include "country_calling_code.h"

#include <algorithm>
#include <array>

namespace {

// The views point at string literals, which live as long as the program. Only the text asked for
// is lower-cased, so an entry with a capital letter would never be found. The calling code is
// digits alone, without a plus sign.
struct CountryName
{
    QStringView name; // lower case
    QStringView callingCode;
};

// "uk" is left out: it is also the code of the Ukrainian language.
constexpr std::array<CountryName, 64> countryNames{{
    {u"nl", u"31"},
    {u"nld", u"31"},
    {u"netherlands", u"31"},
    {u"the netherlands", u"31"},
    {u"nederland", u"31"},
    {u"holland", u"31"},
    {u"нідерланди", u"31"},
    {u"be", u"32"},
    {u"bel", u"32"},
    {u"belgium", u"32"},
    {u"belgië", u"32"},
    {u"belgie", u"32"},
    {u"belgique", u"32"},
    {u"belgien", u"32"},
    {u"бельгія", u"32"},
    {u"fr", u"33"},
    {u"fra", u"33"},
    {u"france", u"33"},
    {u"франція", u"33"},
    {u"ro", u"40"},
    {u"rou", u"40"},
    {u"romania", u"40"},
    {u"românia", u"40"},
    {u"румунія", u"40"},
    {u"ch", u"41"},
    {u"che", u"41"},
    {u"switzerland", u"41"},
    {u"schweiz", u"41"},
    {u"suisse", u"41"},
    {u"швейцарія", u"41"},
    {u"at", u"43"},
    {u"aut", u"43"},
    {u"austria", u"43"},
    {u"österreich", u"43"},
    {u"австрія", u"43"},
    {u"gb", u"44"},
    {u"gbr", u"44"},
    {u"united kingdom", u"44"},
    {u"great britain", u"44"},
    {u"велика британія", u"44"},
    {u"se", u"46"},
    {u"swe", u"46"},
    {u"sweden", u"46"},
    {u"sverige", u"46"},
    {u"швеція", u"46"},
    {u"de", u"49"},
    {u"deu", u"49"},
    {u"germany", u"49"},
    {u"deutschland", u"49"},
    {u"німеччина", u"49"},
    {u"tr", u"90"},
    {u"tur", u"90"},
    {u"turkey", u"90"},
    {u"türkiye", u"90"},
    {u"туреччина", u"90"},
    {u"bg", u"359"},
    {u"bgr", u"359"},
    {u"bulgaria", u"359"},
    {u"българия", u"359"},
    {u"болгарія", u"359"},
    {u"ua", u"380"},
    {u"ukr", u"380"},
    {u"ukraine", u"380"},
    {u"україна", u"380"},
}};

} // namespace

namespace CountryCallingCode {

QString of(QStringView country)
{
    // " Deutschland " becomes "deutschland" and gives "49". Spaces inside the name stay, so "great
    // britain" with two of them is not found.
    const QString name = country.trimmed().toString().toLower();
    const auto found
        = std::find_if(countryNames.begin(), countryNames.end(),
                       [&name](const CountryName &known) { return known.name == name; });
    // An unknown or blank country gives a null string, which callers must tell from a code.
    return found == countryNames.end() ? QString() : found->callingCode.toString();
}

} // namespace CountryCallingCode
