#include "plate_rules.h"

#include "character_runs.h"
#include "container_number_rules.h"
#include "recognition_text.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Tried in this order, so NLD goes before NL.
constexpr std::array<QStringView, 8> countryPrefixes{u"NLD", u"NL", u"BE", u"DE",
                                                     u"FR",  u"PL", u"UA", u"LU"};

// A letter, two or three digits, a dash and two or three digits (K 12-345).
const QRegularExpression &dashedBoardNumber()
{
    static const QRegularExpression expression
        = RecognitionText::compile(u"^[A-Z]\\s*\\d{2,3}\\s*-\\s*\\d{2,3}\\z"_s, Qt::CaseSensitive);
    return expression;
}

// What may stay of a plate once a country prefix is taken off: 12AB(12), AB12C or a plate.
[[nodiscard]] bool isPlateRest(QStringView rest)
{
    const CharacterRuns runs(rest);
    return RecognitionText::hasAsciiDigit(rest) && RecognitionText::hasAsciiUpper(rest)
        && (runs.fit({digits(1, 2), letters(2, 3), digits(0, 2)})
            || runs.fit({letters(1, 3), digits(1, 3), letters(1, 3)})
            || PlateRules::formatTruckPlate(rest));
}

// The first country prefix whose removal leaves at least five characters that look like a
// plate; an empty view when there is none.
[[nodiscard]] QStringView strippablePrefix(QStringView text)
{
    for (const QStringView prefix : countryPrefixes) {
        // The cheap tests first: the rules ask this of every candidate.
        if (text.size() >= prefix.size() + 5 && text.front() == prefix.front()
            && text.startsWith(prefix) && isPlateRest(text.sliced(prefix.size()))) {
            return prefix;
        }
    }
    return {};
}

} // namespace

std::optional<QString> PlateRules::formatTruckPlate(QStringView compact)
{
    const CharacterRuns runs(compact);
    const auto dashed
        = [&runs]() -> QString { return runs.run(0) + u'-' + runs.run(1) + u'-' + runs.run(2); };
    if (runs.fit({digits(1, 2), letters(2, 3), digits(1)}))
        return dashed();
    if (compact.size() <= 8 && runs.fit({letters(1, 3), digits(1, 3), letters(1, 3)}))
        return dashed();
    if (runs.fit({letters(2), digits(4), letters(2)}))
        return compact.toString();
    return std::nullopt;
}

QString PlateRules::stripTruckCountryPrefix(QStringView text)
{
    return stripTruckCountryPrefix(RecognitionText::compact(text));
}

QString PlateRules::stripTruckCountryPrefix(const QString &text)
{
    const QString compact = RecognitionText::compact(text);
    QStringView rest = compact;
    for (int pass = 0; pass < 3; ++pass) {
        const QStringView prefix = strippablePrefix(rest);
        if (prefix.isEmpty())
            break;
        rest = rest.sliced(prefix.size());
    }
    return rest.size() == compact.size() ? compact : rest.toString();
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
    const CharacterRuns runs(compact);
    return runs.fit({letters(2), digits(4), letters(2)})
        || runs.fit({letters(2), digits(2), letters(2)})
        || runs.fit({digits(1, 2), letters(2, 3), digits(1, 2)})
        || (compact.size() <= 8 && runs.fit({letters(1, 3), digits(1, 3), letters(1, 3)}));
}

bool PlateRules::looksLikeBoardNumber(QStringView text)
{
    // The plate test reads the compact text, to which case and surrounding blanks are all one.
    return !looksLikeLicensePlate(text) && hasBoardNumberShape(text);
}

bool PlateRules::hasBoardNumberShape(QStringView text)
{
    const QString trimmed = RecognitionText::upper(text.trimmed());
    if (trimmed.contains(u'-') && RecognitionText::matches(dashedBoardNumber(), trimmed))
        return true;
    const CharacterRuns runs(RecognitionText::withoutBlanksAndDashes(trimmed));
    return runs.fit({letters(1), digits(4, 6)}) || runs.fit({digits(3, 6)});
}
