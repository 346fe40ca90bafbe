#include "plate_rules.h"

#include "container_number_rules.h"
#include "recognition_text.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace {

QRegularExpression compile(const QString &pattern)
{
    return RecognitionText::compile(pattern, Qt::CaseSensitive);
}

struct Patterns
{
    QRegularExpression digitsLettersDigit = compile(u"^(\\d{1,2})([A-Z]{2,3})(\\d)\\z"_s);
    QRegularExpression lettersDigitsLetters = compile(u"^([A-Z]{1,3})(\\d{1,3})([A-Z]{1,3})\\z"_s);
    QRegularExpression twoFourTwo = compile(u"^[A-Z]{2}\\d{4}[A-Z]{2}\\z"_s);
    QRegularExpression twoTwoTwo = compile(u"^[A-Z]{2}\\d{2}[A-Z]{2}\\z"_s);
    QRegularExpression digitsLettersDigits = compile(u"^\\d{1,2}[A-Z]{2,3}\\d{1,2}\\z"_s);
    QRegularExpression prefixRest = compile(u"^\\d{1,2}[A-Z]{2,3}\\d{0,2}\\z"_s);
    QRegularExpression dashedBoardNumber = compile(u"^[A-Z]\\s*\\d{2,3}\\s*-\\s*\\d{2,3}\\z"_s);
    QRegularExpression letterBoardNumber = compile(u"^[A-Z]\\d{4,6}\\z"_s);
    QRegularExpression digitBoardNumber = compile(u"^\\d{3,6}\\z"_s);
};

const Patterns &patterns()
{
    static const Patterns compiled;
    return compiled;
}

// Tried in this order, so NLD goes before NL.
constexpr std::array<QStringView, 8> countryPrefixes{u"NLD", u"NL", u"BE", u"DE",
                                                     u"FR",  u"PL", u"UA", u"LU"};

[[nodiscard]] bool isPlateRest(QStringView rest)
{
    return RecognitionText::hasAsciiDigit(rest) && RecognitionText::hasAsciiUpper(rest)
        && (RecognitionText::matches(patterns().prefixRest, rest)
            || RecognitionText::matches(patterns().lettersDigitsLetters, rest)
            || PlateRules::formatTruckPlate(rest));
}

// The first country prefix whose removal leaves at least five characters that look like a
// plate; an empty view when there is none.
[[nodiscard]] QStringView strippablePrefix(QStringView text)
{
    for (const QStringView prefix : countryPrefixes) {
        if (text.startsWith(prefix) && text.size() >= prefix.size() + 5
            && isPlateRest(text.sliced(prefix.size()))) {
            return prefix;
        }
    }
    return {};
}

} // namespace

std::optional<QString> PlateRules::formatTruckPlate(QStringView compact)
{
    const auto dashed = [](const QRegularExpressionMatch &match) -> QString {
        return match.captured(1) + u'-' + match.captured(2) + u'-' + match.captured(3);
    };
    if (const auto match = patterns().digitsLettersDigit.match(compact); match.hasMatch())
        return dashed(match);
    if (compact.size() <= 8) {
        if (const auto match = patterns().lettersDigitsLetters.match(compact); match.hasMatch())
            return dashed(match);
    }
    if (RecognitionText::matches(patterns().twoFourTwo, compact))
        return compact.toString();
    return std::nullopt;
}

QString PlateRules::stripTruckCountryPrefix(QStringView text)
{
    QString compact = RecognitionText::compact(text);
    for (int pass = 0; pass < 3; ++pass) {
        const QStringView prefix = strippablePrefix(compact);
        if (prefix.isEmpty())
            break;
        compact.remove(0, prefix.size());
    }
    return compact;
}

bool PlateRules::looksLikeLicensePlate(QStringView text)
{
    const QString compact = RecognitionText::compact(text);
    if (compact.size() < 5 || compact.size() > 10
        || ContainerNumberRules::looksLikeContainer(compact)) {
        return false;
    }
    if (formatTruckPlate(stripTruckCountryPrefix(compact)))
        return true;
    const Patterns &p = patterns();
    return RecognitionText::matches(p.twoFourTwo, compact)
        || RecognitionText::matches(p.twoTwoTwo, compact)
        || RecognitionText::matches(p.digitsLettersDigits, compact)
        || (compact.size() <= 8 && RecognitionText::matches(p.lettersDigitsLetters, compact));
}

bool PlateRules::looksLikeBoardNumber(QStringView text)
{
    const QString trimmed = text.trimmed().toString().toUpper();
    if (looksLikeLicensePlate(trimmed))
        return false;
    if (RecognitionText::matches(patterns().dashedBoardNumber, trimmed))
        return true;
    const QString joined = RecognitionText::withoutBlanksAndDashes(trimmed);
    return RecognitionText::matches(patterns().letterBoardNumber, joined)
        || RecognitionText::matches(patterns().digitBoardNumber, joined);
}
