#include "cargo_noise_rules.h"

#include "character_runs.h"
#include "plate_rules.h"
#include "recognition_text.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// A country code standing alone on a line.
constexpr std::array<QStringView, 13> loneCountryCodes{
    u"NL", u"NLD", u"BE", u"B", u"D", u"DE", u"F", u"FR", u"PL", u"UA", u"L", u"LU", u"EU"};

constexpr std::array<QStringView, 25> leasingAndBrandWords{
    u"LEASE",   u"LEASING",       u"LOGISTIC",    u"TRANSPORT", u"TRAILER RENTAL",
    u"RENTAL",  u"FLEET SERVICE", u"TIP TRAILER", u"PNO",       u"EPP",
    u"DFDS",    u"HAUTLION",      u"UBERT",       u"SAMRO",     u"KRONE",
    u"SCHMITZ", u"WIELTON",       u"FLIEGL",      u"NOOTEBOOM", u"BURGERS",
    u"LINNIE",  u"LENS",          u"GALLOP",      u"SWAP BODY", u"CONTAINER LINE",
};

// "EU" makes every text with those two letters anywhere frame noise.
constexpr std::array<QStringView, 34> frameWords{
    u"NLD",       u"NEDERLAND", u"NETHERLANDS", u"HOLLAND", u"DEUTSCHLAND", u"GERMANY",   u"EUROPE",
    u"EU",        u"KENTEKEN",  u"LICENSE",     u"LICENCE", u"NUMMERPLAAT", u"NUMMER",    u"PLATE",
    u"TRAILER",   u"FRAME",     u"MADE IN",     u"WWW.",    u"HTTP",        u"®",         u"™",
    u"BRENMOOR",  u"LOGISTICS", u"TRUCK",       u"TRACTOR", u"SEMI",        u"CERTIFIED", u"ISO",
    u"MAX GROSS", u"TARE",      u"PAYLOAD",     u"CSC",     u"ACEP",        u"APPROVED",
};

template<std::size_t N>
[[nodiscard]] bool containsAny(QStringView text, const std::array<QStringView, N> &words)
{
    return std::any_of(words.begin(), words.end(), [text](QStringView word) {
        return word.size() <= text.size() && text.contains(word);
    });
}

[[nodiscard]] bool isLongWithoutDigits(QStringView text, qsizetype minimumLength)
{
    return text.size() >= minimumLength && !RecognitionText::hasAsciiDigit(text);
}

} // namespace

bool CargoNoiseRules::isLeasingOrBrandNoise(QStringView text)
{
    const QString upper = RecognitionText::upper(text);
    if (!containsAny(upper, leasingAndBrandWords) && !isLongWithoutDigits(upper, 15))
        return false;
    // A plate is never noise, whatever stands around it.
    const QString compact = RecognitionText::compact(upper);
    return !PlateRules::formatTruckPlate(PlateRules::stripTruckCountryPrefix(compact))
        && !CharacterRuns(compact).fit({letters(2), digits(4), letters(2)});
}

bool CargoNoiseRules::isFrameNoise(QStringView text)
{
    const QString upper = RecognitionText::collapseWhitespace(RecognitionText::upper(text));
    const QString compact = RecognitionText::compact(upper);
    if (std::find(loneCountryCodes.begin(), loneCountryCodes.end(), compact)
        != loneCountryCodes.end()) {
        return true;
    }
    if (upper.size() < 3)
        return false;
    return isLongWithoutDigits(upper, 9) || CharacterRuns(compact).fit({digits(1, 3)})
        || containsAny(upper, frameWords) || isLeasingOrBrandNoise(text);
}
