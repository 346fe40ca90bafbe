/*
 * Cleans recognised lines and decides, for each kind of cargo field, whether a candidate may stand
 * and how it ranks. Truck, chassis and seal scores start from the text's length and add
 * independent bonuses and penalties; container questions go to ContainerNumberRules. Acceptance is
 * separate from rank: a high score does not make a refused text valid, and a negative one does not
 * refuse it. The letter tests know upper-case ASCII only, so lower-case text fares differently
 * from its normalized form. No state is kept between calls.
 */
#include "cargo_field_rules.h"

#include "cargo_noise_rules.h"
#include "character_runs.h"
#include "container_number_rules.h"
#include "plate_rules.h"
#include "recognition_text.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// NLD needs its own entry beside NL: in "NLD12" the character after NL is a letter, so only NLD is
// followed by a digit.
constexpr std::array<QStringView, 8> countryCodes{u"NL", u"NLD", u"BE", u"DE",
                                                  u"FR", u"PL",  u"UA", u"LU"};

[[nodiscard]] QString withoutDashes(QStringView text)
{
    return text.toString().remove(u'-');
}

// A country code followed by a digit: a plate read with its country, or no plate at all.
[[nodiscard]] bool startsWithCountryAndDigit(QStringView text)
{
    // The size test comes first because it keeps at(code.size()) inside the text; a bare "NL"
    // therefore does not match.
    return std::any_of(countryCodes.begin(), countryCodes.end(), [text](QStringView code) {
        return text.size() > code.size() && RecognitionText::isAsciiDigit(text.at(code.size()))
            && text.startsWith(code);
    });
}

[[nodiscard]] bool isAlphanumeric(QStringView text)
{
    // The empty test is needed because all_of is true for an empty range.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return RecognitionText::isAsciiUpper(c) || RecognitionText::isAsciiDigit(c);
    });
}

// Letters and digits without I, O and Q, as in a vehicle identification number.
[[nodiscard]] bool isVehicleIdentification(QStringView text)
{
    return isAlphanumeric(text) && std::none_of(text.begin(), text.end(), [](QChar c) {
               return c == u'I' || c == u'O' || c == u'Q';
           });
}

int truckScore(QStringView text)
{
    const CharacterRuns runs(text);
    const QString joined = RecognitionText::withoutBlanksAndDashes(text);
    int score = int(text.size());
    // The patterns are not exclusive, so their bonuses add up. "AB12CD" starts at 6, gains 30 for
    // letters-digits-letters and 32 for the two-two-two shape, and ends at 68.
    score += CharacterRuns::fitDashed(text, {digits(1, 2), letters(2, 3), digits(1)}) ? 40 : 0;
    score += CharacterRuns(withoutDashes(text)).fit({letters(2), digits(4), letters(2)}) ? 35 : 0;
    score += runs.fit({letters(1, 3), digits(1, 4), letters(0, 3)}) ? 30 : 0;
    score += runs.fit({digits(1, 2), letters(2, 3), digits(1, 2)}) ? 28 : 0;
    score += runs.fit({letters(2, 3), digits(3, 5), letters(0, 1)}) ? 28 : 0;
    score += runs.fit({letters(2), digits(2), letters(2)}) ? 32 : 0;
    // Larger than any single pattern bonus above, so a country code read together with the plate
    // ranks below the same plate read without it.
    score -= startsWithCountryAndDigit(joined) ? 60 : 0;
    score -= RecognitionText::hasAsciiDigit(text) ? 0 : 80;
    score -= RecognitionText::hasAsciiUpper(text) ? 0 : 40;
    score -= text.size() > 10 ? 30 : 0;
    score -= CargoNoiseRules::isLeasingOrBrandNoise(text) ? 120 : 0;
    return score;
}

// What the chassis rules ask of a value more than once, worked out once.
struct ChassisFacts
{
    explicit ChassisFacts(QStringView text)
        : container(ContainerNumberRules::looksLikeContainer(text))
        , plate(PlateRules::looksLikeLicensePlate(text))
        , boardNumber(!plate && PlateRules::hasBoardNumberShape(text))
    {
    }

    bool container;
    bool plate;
    // Computed from plate, so it must stay declared after it: members are initialised in
    // declaration order. A text that passes as a plate is never a board number here.
    bool boardNumber;
};

int chassisScore(QStringView text, const ChassisFacts &facts)
{
    const QString joined = RecognitionText::withoutBlanksAndDashes(text);
    const CharacterRuns undashed(withoutDashes(text));
    int score = int(text.size());
    score -= facts.container ? 100 : 0;
    score -= facts.boardNumber ? 80 : 0;
    score += CharacterRuns::fitDashed(text, {digits(1, 2), letters(2, 3), digits(1)}) ? 50 : 0;
    score += undashed.fit({letters(2), digits(4), letters(2)}) ? 45 : 0;
    score += CharacterRuns::fitDashed(text, {letters(1, 3), digits(1, 3), letters(1, 3)}) ? 42 : 0;
    score += undashed.fit({digits(1, 2), letters(2, 3), digits(1, 2)}) ? 40 : 0;
    score += undashed.fit({letters(2), digits(2), letters(2)}) ? 38 : 0;
    score += facts.plate ? 25 : 0;
    // Long text is penalised unless it is a plate. A 17-character identification number that meets
    // no other rule ends at 17 - 35 = -18, although acceptsChassis() lets it through.
    score -= joined.size() > 10 && !facts.plate ? 35 : 0;
    score -= CharacterRuns(joined).fit({letters(2, 4), digits(5, 9)}) && !facts.plate ? 40 : 0;
    score -= startsWithCountryAndDigit(joined) ? 60 : 0;
    score -= CargoNoiseRules::isLeasingOrBrandNoise(text) ? 120 : 0;
    return score;
}

int sealScore(QStringView text)
{
    const bool alphanumeric = isAlphanumeric(text);
    int score = int(text.size());
    // The bonus range is narrower than the 5 to 12 characters that accepts() allows. "AB12345"
    // scores 7 + 30 + 20 = 57, while "ABC12" gets only 5 + 20 = 25.
    score += alphanumeric && text.size() >= 6 && text.size() <= 10 ? 30 : 0;
    score += alphanumeric ? 20 : 0;
    return score;
}

bool acceptsChassis(QStringView text, const ChassisFacts &facts)
{
    // Asked before the plate test, so a text that looks like both a container number and a plate
    // is refused.
    if (facts.container || facts.boardNumber)
        return false;
    if (facts.plate)
        return true;
    // Otherwise only a vehicle identification number: 11 to 17 characters without I, O or Q.
    const QString joined = RecognitionText::withoutBlanksAndDashes(text);
    return joined.size() >= 11 && joined.size() <= 17 && isVehicleIdentification(joined);
}

} // namespace

QString CargoFieldRules::normalize(QStringView text)
{
    const QString upper = RecognitionText::upper(RecognitionText::withPlainBlanks(text.toString()));
    // Written into one buffer of the upper-case text's length, then cut to what was kept.
    QString normalized(upper.size(), Qt::Uninitialized);
    // Writing through a raw pointer cannot overrun: each character written, blanks included,
    // stands for at least one character of upper.
    QChar *const begin = normalized.data();
    QChar *end = begin;
    bool afterWhitespace = false;
    for (const QChar c : upper) {
        if (RecognitionText::isWhitespace(c)) {
            afterWhitespace = true;
            continue;
        }
        // The blank is written only once another character follows, which drops leading and
        // trailing whitespace without a separate trim: "  ab | 1 " becomes "AB I 1".
        if (afterWhitespace && end != begin)
            *end++ = u' ';
        afterWhitespace = false;
        *end++ = c == u'|' ? QChar(u'I') : c;
    }
    // The tail past end was never initialised, so it has to be cut off before the string is
    // returned.
    normalized.truncate(end - begin);
    return normalized;
}

int CargoFieldRules::score(QStringView text, CargoFieldKind kind)
{
    switch (kind) {
    case CargoFieldKind::truck:
        return truckScore(text);
    case CargoFieldKind::chassis:
        return chassisScore(text, ChassisFacts(text));
    case CargoFieldKind::container:
        return ContainerNumberRules::containerScore(text);
    case CargoFieldKind::seal:
        return sealScore(text);
    }
    return 0;
}

bool CargoFieldRules::accepts(QStringView text, CargoFieldKind kind)
{
    switch (kind) {
    case CargoFieldKind::truck: {
        // Five to ten characters without blanks and dashes, counted rather than copied.
        const auto kept = std::count_if(text.begin(), text.end(),
                                        [](QChar c) { return !c.isSpace() && c != u'-'; });
        // Only length and a digit are asked, not a plate shape; shape counts in truckScore()
        // alone. "AB-12-CD" counts 6 and passes, "ABCDE" fails for want of a digit.
        return RecognitionText::hasAsciiDigit(text) && kept >= 5 && kept <= 10;
    }
    case CargoFieldKind::chassis:
        return acceptsChassis(text, ChassisFacts(text));
    case CargoFieldKind::container:
        return ContainerNumberRules::looksLikeContainer(text);
    case CargoFieldKind::seal:
        // A seal carries digits; a word of the paper (CONTAINER, GR0SS) is its label at most.
        return isAlphanumeric(text) && text.size() >= 5 && text.size() <= 12
            && RecognitionText::hasAsciiDigit(text) && !CargoNoiseRules::isLabelWord(text);
    }
    return false;
}

std::optional<int> CargoFieldRules::acceptedScore(QStringView text, CargoFieldKind kind)
{
    // Chassis has its own branch so that the container, plate and board number tests run once and
    // serve both acceptance and score.
    if (kind == CargoFieldKind::chassis) {
        const ChassisFacts facts(text);
        if (!acceptsChassis(text, facts))
            return std::nullopt;
        return chassisScore(text, facts);
    }
    if (!accepts(text, kind))
        return std::nullopt;
    return score(text, kind);
}
