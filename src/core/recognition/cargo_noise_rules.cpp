#include "cargo_noise_rules.h"

#include "character_runs.h"
#include "container_number_rules.h"
#include "plate_rules.h"
#include "recognition_text.h"
#include "run_pattern.h"

#include <QRegularExpression>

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

// Labels printed beside the numbers of a terminal paper or a weight plate.
constexpr std::array<QStringView, 14> cargoLabelWords{
    u"CONTAINER", u"GROSS",  u"BRUTTO", u"NETT",     u"PAYLOAD", u"WEIGHT", u"GEWICHT",
    u"INTERNAL",  u"NUMBER", u"NUMMER", u"CAPACITY", u"SEAL",    u"ZEGEL",  u"PLOMBA",
};

// What makes a line one of a seal, a weight or a container number, in a normalised line.
struct NumberLinePatterns
{
    QRegularExpression sealLabel
        = RecognitionText::compile(u"\\b(?:SEAL|ZEGEL|PLOMB)"_s, Qt::CaseSensitive);
    // A weight is a number of its own before its unit: a plate that ends in LB is none.
    QRegularExpression weight
        = RecognitionText::compile(u"\\b\\d[\\d.,]*\\s?(?:KGS?|LBS?)\\b"
                                   u"|\\b(?:TARE|GROSS|NETT?|PAYLOAD|WEIGHT|BRUTTO|GEWICHT)\\b"_s,
                                   Qt::CaseSensitive);
    RunPattern containerNumber{u"[A-Z]{4}[\\s\\-]?[0-9]{6,7}"};
};

const NumberLinePatterns &numberLinePatterns()
{
    static const NumberLinePatterns compiled;
    return compiled;
}

// The letters A to Z that a text holds, one bit each.
using LetterSet = quint32;

[[nodiscard]] constexpr LetterSet lettersOf(QStringView text)
{
    LetterSet letters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            letters |= LetterSet(1) << (c - u'A');
    }
    return letters;
}

// Words looked for in upper-case lines. The rules ask every line and every candidate, and most
// hold none of the words: a word can only stand in a text that holds each of its letters, so
// comparing letter sets passes over most words without a search.
template<std::size_t N> class WordList
{
public:
    constexpr explicit WordList(const std::array<QStringView, N> &words)
        : m_words(words)
    {
        for (std::size_t i = 0; i < N; ++i)
            m_letters[i] = lettersOf(words[i]);
    }

    [[nodiscard]] bool anyIn(QStringView text) const
    {
        const LetterSet held = lettersOf(text);
        for (std::size_t i = 0; i < N; ++i) {
            const QStringView word = m_words[i];
            if ((m_letters[i] & ~held) == 0 && word.size() <= text.size() && text.contains(word))
                return true;
        }
        return false;
    }

private:
    std::array<QStringView, N> m_words;
    std::array<LetterSet, N> m_letters{};
};

constexpr WordList leasingAndBrandNoise(leasingAndBrandWords);
constexpr WordList frameNoise(frameWords);

[[nodiscard]] bool isLongWithoutDigits(QStringView text, qsizetype minimumLength)
{
    return text.size() >= minimumLength && !RecognitionText::hasAsciiDigit(text);
}

// CargoNoiseRules::isLeasingOrBrandNoise() of a text in upper case.
[[nodiscard]] bool isUpperLeasingOrBrandNoise(QStringView upper)
{
    if (!leasingAndBrandNoise.anyIn(upper) && !isLongWithoutDigits(upper, 15))
        return false;
    // A plate is never noise, whatever stands around it.
    const QString compact = RecognitionText::compact(upper);
    return !PlateRules::formatTruckPlate(PlateRules::stripTruckCountryPrefix(compact))
        && !CharacterRuns(compact).fit({letters(2), digits(4), letters(2)});
}

} // namespace

bool CargoNoiseRules::isLeasingOrBrandNoise(QStringView text)
{
    // The rules ask this of every candidate, which comes in upper case already: such a text is
    // read as it stands rather than copied.
    const bool upperAscii = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x80 || (c >= u'a' && c <= u'z');
    });
    return upperAscii ? isUpperLeasingOrBrandNoise(text)
                      : isUpperLeasingOrBrandNoise(RecognitionText::upper(text));
}

bool CargoNoiseRules::isFrameNoise(QStringView text)
{
    const QString upperText = RecognitionText::upper(text);
    const QString upper = RecognitionText::collapseWhitespace(upperText);
    const QString compact = RecognitionText::compact(upper);
    if (std::find(loneCountryCodes.begin(), loneCountryCodes.end(), compact)
        != loneCountryCodes.end()) {
        return true;
    }
    if (upper.size() < 3)
        return false;
    return isLongWithoutDigits(upper, 9) || CharacterRuns(compact).fit({digits(1, 3)})
        || frameNoise.anyIn(upper) || isUpperLeasingOrBrandNoise(upperText);
}

bool CargoNoiseRules::isLabelWord(QStringView compact)
{
    return std::any_of(cargoLabelWords.begin(), cargoLabelWords.end(), [compact](QStringView word) {
        return word.size() == compact.size()
            && std::equal(compact.begin(), compact.end(), word.begin(),
                          ContainerNumberRules::mayBeReadAs);
    });
}

bool CargoNoiseRules::holdsSealWeightOrContainer(QStringView normalizedLine)
{
    if (!RecognitionText::hasAsciiDigit(normalizedLine))
        return false;
    const NumberLinePatterns &p = numberLinePatterns();
    bool container = false;
    p.containerNumber.forEachMatch(normalizedLine, [&container](QStringView) { container = true; });
    return container || RecognitionText::matches(p.sealLabel, normalizedLine)
        || RecognitionText::matches(p.weight, normalizedLine);
}
