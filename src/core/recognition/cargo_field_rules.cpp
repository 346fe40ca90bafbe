#include "cargo_field_rules.h"

#include "cargo_noise_rules.h"
#include "container_number_rules.h"
#include "plate_rules.h"
#include "recognition_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QRegularExpression compile(const QString &pattern)
{
    return RecognitionText::compile(pattern, Qt::CaseSensitive);
}

struct Patterns
{
    QRegularExpression whitespaceRun = compile(u"\\s+"_s);
    QRegularExpression dashedDigitsLettersDigit = compile(u"^\\d{1,2}-[A-Z]{2,3}-\\d\\z"_s);
    QRegularExpression dashedLettersDigitsLetters
        = compile(u"^[A-Z]{1,3}-\\d{1,3}-[A-Z]{1,3}\\z"_s);
    QRegularExpression twoFourTwo = compile(u"^[A-Z]{2}\\d{4}[A-Z]{2}\\z"_s);
    QRegularExpression twoTwoTwo = compile(u"^[A-Z]{2}\\d{2}[A-Z]{2}\\z"_s);
    QRegularExpression lettersDigitsOptionalLetters
        = compile(u"^[A-Z]{1,3}\\d{1,4}[A-Z]{0,3}\\z"_s);
    QRegularExpression digitsLettersDigits = compile(u"^\\d{1,2}[A-Z]{2,3}\\d{1,2}\\z"_s);
    QRegularExpression lettersDigitsLetter = compile(u"^[A-Z]{2,3}\\d{3,5}[A-Z]?\\z"_s);
    QRegularExpression countryThenDigit = compile(u"^(NL|NLD|BE|DE|FR|PL|UA|LU)\\d"_s);
    QRegularExpression lettersThenManyDigits = compile(u"^[A-Z]{2,4}\\d{5,9}\\z"_s);
    QRegularExpression vehicleIdentification = compile(u"^[A-HJ-NPR-Z0-9]+\\z"_s);
    QRegularExpression sealOfPreferredLength = compile(u"^[A-Z0-9]{6,10}\\z"_s);
    QRegularExpression sealCharacters = compile(u"^[A-Z0-9]+\\z"_s);
    QRegularExpression acceptedSeal = compile(u"^[A-Z0-9]{5,12}\\z"_s);
};

const Patterns &patterns()
{
    static const Patterns compiled;
    return compiled;
}

[[nodiscard]] bool matches(const QRegularExpression &expression, QStringView text)
{
    return RecognitionText::matches(expression, text);
}

[[nodiscard]] QString withoutDashes(QStringView text)
{
    return text.toString().remove(u'-');
}

int truckScore(QStringView text)
{
    const Patterns &p = patterns();
    const QString joined = RecognitionText::withoutBlanksAndDashes(text);
    int score = int(text.size());
    score += matches(p.dashedDigitsLettersDigit, text) ? 40 : 0;
    score += matches(p.twoFourTwo, withoutDashes(text)) ? 35 : 0;
    score += matches(p.lettersDigitsOptionalLetters, text) ? 30 : 0;
    score += matches(p.digitsLettersDigits, text) ? 28 : 0;
    score += matches(p.lettersDigitsLetter, text) ? 28 : 0;
    score += matches(p.twoTwoTwo, text) ? 32 : 0;
    score -= matches(p.countryThenDigit, joined) ? 60 : 0;
    score -= RecognitionText::hasAsciiDigit(text) ? 0 : 80;
    score -= RecognitionText::hasAsciiUpper(text) ? 0 : 40;
    score -= text.size() > 10 ? 30 : 0;
    score -= CargoNoiseRules::isLeasingOrBrandNoise(text) ? 120 : 0;
    return score;
}

int chassisScore(QStringView text)
{
    const Patterns &p = patterns();
    const QString joined = RecognitionText::withoutBlanksAndDashes(text);
    const QString undashed = withoutDashes(text);
    const bool plate = PlateRules::looksLikeLicensePlate(text);
    int score = int(text.size());
    score -= ContainerNumberRules::looksLikeContainer(text) ? 100 : 0;
    score -= PlateRules::looksLikeBoardNumber(text) ? 80 : 0;
    score += matches(p.dashedDigitsLettersDigit, text) ? 50 : 0;
    score += matches(p.twoFourTwo, undashed) ? 45 : 0;
    score += matches(p.dashedLettersDigitsLetters, text) ? 42 : 0;
    score += matches(p.digitsLettersDigits, undashed) ? 40 : 0;
    score += matches(p.twoTwoTwo, undashed) ? 38 : 0;
    score += plate ? 25 : 0;
    score -= joined.size() > 10 && !plate ? 35 : 0;
    score -= matches(p.lettersThenManyDigits, joined) && !plate ? 40 : 0;
    score -= matches(p.countryThenDigit, joined) ? 60 : 0;
    score -= CargoNoiseRules::isLeasingOrBrandNoise(text) ? 120 : 0;
    return score;
}

int sealScore(QStringView text)
{
    int score = int(text.size());
    score += matches(patterns().sealOfPreferredLength, text) ? 30 : 0;
    score += matches(patterns().sealCharacters, text) ? 20 : 0;
    return score;
}

bool acceptsChassis(QStringView text)
{
    if (ContainerNumberRules::looksLikeContainer(text) || PlateRules::looksLikeBoardNumber(text))
        return false;
    if (PlateRules::looksLikeLicensePlate(text))
        return true;
    // Otherwise only a vehicle identification number: 11 to 17 characters without I, O or Q.
    const QString joined = RecognitionText::withoutBlanksAndDashes(text);
    return joined.size() >= 11 && joined.size() <= 17
        && matches(patterns().vehicleIdentification, joined);
}

} // namespace

QString CargoFieldRules::normalize(QStringView text)
{
    return RecognitionText::withPlainBlanks(text.toString())
        .toUpper()
        .replace(u'|', u'I')
        .replace(patterns().whitespaceRun, u" "_s)
        .trimmed();
}

int CargoFieldRules::score(QStringView text, CargoFieldKind kind)
{
    switch (kind) {
    case CargoFieldKind::truck:
        return truckScore(text);
    case CargoFieldKind::chassis:
        return chassisScore(text);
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
        const QString joined = RecognitionText::withoutBlanksAndDashes(text);
        return RecognitionText::hasAsciiDigit(joined) && joined.size() >= 5 && joined.size() <= 10;
    }
    case CargoFieldKind::chassis:
        return acceptsChassis(text);
    case CargoFieldKind::container:
        return ContainerNumberRules::looksLikeContainer(text);
    case CargoFieldKind::seal:
        return matches(patterns().acceptedSeal, text);
    }
    return false;
}
