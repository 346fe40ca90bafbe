#include "cargo_noise_rules.h"

#include "plate_rules.h"
#include "recognition_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct Patterns
{
    QRegularExpression twoFourTwoPlate
        = RecognitionText::compile(u"^[A-Z]{2}\\d{4}[A-Z]{2}\\z"_s, Qt::CaseSensitive);
    QRegularExpression loneCountryCode = RecognitionText::compile(
        u"^(NL|NLD|BE|B|D|DE|F|FR|PL|UA|L|LU|EU)\\z"_s, Qt::CaseSensitive);
    QRegularExpression shortNumber = RecognitionText::compile(u"^\\d{1,3}\\z"_s, Qt::CaseSensitive);
    QRegularExpression whitespaceRun = RecognitionText::compile(u"\\s+"_s, Qt::CaseSensitive);
};

const Patterns &patterns()
{
    static const Patterns compiled;
    return compiled;
}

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
    return std::any_of(words.begin(), words.end(),
                       [text](QStringView word) { return text.contains(word); });
}

[[nodiscard]] bool isLongWithoutDigits(QStringView text, qsizetype minimumLength)
{
    return text.size() >= minimumLength && !RecognitionText::hasAsciiDigit(text);
}

} // namespace

bool CargoNoiseRules::isLeasingOrBrandNoise(QStringView text)
{
    const QString upper = text.toString().toUpper();
    const QString compact = RecognitionText::compact(upper);
    if (PlateRules::formatTruckPlate(PlateRules::stripTruckCountryPrefix(compact))
        || RecognitionText::matches(patterns().twoFourTwoPlate, compact)) {
        return false;
    }
    return containsAny(upper, leasingAndBrandWords) || isLongWithoutDigits(upper, 15);
}

bool CargoNoiseRules::isFrameNoise(QStringView text)
{
    const QString upper = text.toString().toUpper().replace(patterns().whitespaceRun, u" "_s);
    const QString compact = RecognitionText::compact(upper);
    if (RecognitionText::matches(patterns().loneCountryCode, compact))
        return true;
    if (upper.size() < 3)
        return false;
    return containsAny(upper, frameWords) || isLeasingOrBrandNoise(text)
        || isLongWithoutDigits(upper, 9)
        || RecognitionText::matches(patterns().shortNumber, compact);
}
