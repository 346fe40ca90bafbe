/*
 * Classifies single lines by fixed word tables and a few patterns, without state. The field-line
 * test falls back on the gate test, so a gate line also counts as a field line. The field-line
 * test compares its text as given and relies on the caller for upper case, while the gate and
 * label tests make their own upper-case copy.
 */
#include "planning_line_tests.h"

#include "core/places/location_name_filter.h"
#include "recognition_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct PlanningLineTestsPatterns
{
    // The word must end at white space, "#", ":" or the end of the line, so "GATEWAY" is no gate;
    // "GATE3" is left to the next pattern.
    QRegularExpression gateWordStart
        = RecognitionText::compile(u"^(BRAMKA|BRAMA|GATE)(\\s|#|:|\\z)"_s, Qt::CaseSensitive);
    QRegularExpression gateNumberStart
        = RecognitionText::compile(u"^GATE\\s*[#:]?\\s*\\d"_s, Qt::CaseSensitive);
    QRegularExpression date
        = RecognitionText::compile(u"\\d{1,2}[./\\-]\\d{1,2}[./\\-]\\d{2,4}"_s, Qt::CaseSensitive);
    // Anchored at both ends: "08:00 - 12:00" fits, but the same window followed by a place name
    // does not. The dash may be a hyphen, an en dash or an em dash.
    QRegularExpression timeWindowOnly = RecognitionText::compile(
        u"^\\s*\\d{1,2}:\\d{2}\\s*[-\\x{2013}\\x{2014}]\\s*\\d{1,2}:\\d{2}\\s*\\z"_s,
        Qt::CaseSensitive);
};

const PlanningLineTestsPatterns &planningLineTestsPatterns()
{
    static const PlanningLineTestsPatterns compiled;
    return compiled;
}

// The size must equal the number of entries: a place left unfilled would be an empty view, which
// every line starts with. A closing blank or colon, as in "LINE ", keeps longer words with the
// same beginning out.
constexpr std::array<QStringView, 39> metaPrefixes{
    u"DATUM",
    u"DATE",
    u"CONTAINERNUMMER",
    u"CONTAINER NUMBER",
    u"CONTAINERTYPE",
    u"CONTAINER TYPE",
    u"CONTAINER:",
    u"CONTAINER ",
    u"TYPE:",
    u"TYPE ",
    u"WEIGHT",
    u"FOOD GRADE",
    u"ZEGELNR",
    u"SEAL",
    u"REDERIJ",
    u"LINE:",
    u"LINE ",
    u"REF",
    u"RCI",
    u"TAR CODE",
    u"TAR ",
    u"TAR:",
    u"TARE",
    u"PALLETRUIL",
    u"TEMPERATUUR",
    u"TEMPERATURE",
    u"BEDRIJF",
    u"TRACTOR",
    u"TRUCK",
    u"TRAILER",
    u"CHASSIS",
    u"ORDER REFERENTIE",
    u"FRANCO",
    u"NON-FRANCO",
    u"NON FRANCO",
    u"NET WEIGHT",
    u"GROSS WEIGHT",
    u"COMMODITY",
    u"MATERIAL",
};

constexpr std::array<QStringView, 27> planningLabelWords{
    u"SENDER",  u"ABSENDER",  u"CONSIGNEE", u"EMPFANGER", u"DELIVERY",   u"GOODS",     u"VAT",
    u"CMR",     u"TRUCK",     u"CHASSIS",   u"CONTAINER", u"SEAL",       u"FROM",      u"TO",
    u"PICKUP",  u"LOAD",      u"WEIGHT",    u"PKGS",      u"ВІДПРАВНИК", u"ОТРИМУВАЧ", u"ВАНТАЖ",
    u"PICKING", u"UNLOADING", u"ADRES",     u"DATUM",     u"REDERIJ",    u"TRACTOR",
};

template<std::size_t N>
[[nodiscard]] bool startsWithAny(QStringView text, const std::array<QStringView, N> &prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [text](QStringView prefix) { return text.startsWith(prefix); });
}

[[nodiscard]] bool containsBeforeColon(QStringView text, QStringView word)
{
    // Goes on after a hit without a colon, as a later one may have it: for TO in "STOP TO:", the
    // hit inside STOP fails and the second succeeds.
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if (end < text.size() && text.at(end) == u':')
            return true;
    }
    return false;
}

} // namespace

bool PlanningLineTests::isMetaLine(QStringView upperLine)
{
    if (startsWithAny(upperLine, metaPrefixes) || upperLine == u"CONTAINER")
        return true;
    // Catches values joined to the label, such as "TYPE22G1", which the prefixes ending in a blank
    // or colon miss; the limit of 16 characters spares longer lines.
    if ((upperLine.startsWith(u"TYPE") || upperLine.startsWith(u"TAR")) && upperLine.size() <= 16)
        return true;
    return isGateNoiseLine(upperLine) || upperLine.contains(u"UUR");
}

bool PlanningLineTests::isGateNoiseLine(QStringView line)
{
    if (line.trimmed().isEmpty())
        return false;
    if (LocationNameFilter::isTechnicalGatePointLabel(line))
        return true;
    // Upper case is needed here because both gate patterns are case-sensitive.
    const QString upper = RecognitionText::upper(line.trimmed());
    return RecognitionText::matches(planningLineTestsPatterns().gateWordStart, upper)
        || RecognitionText::matches(planningLineTestsPatterns().gateNumberStart, upper)
        || upper.startsWith(u"БРАМКА") || upper.startsWith(u"ВОРОТА");
}

bool PlanningLineTests::looksLikeDateLine(QStringView line)
{
    return RecognitionText::matches(planningLineTestsPatterns().date, line)
        || RecognitionText::matches(planningLineTestsPatterns().timeWindowOnly, line);
}

bool PlanningLineTests::looksLikeLabel(QStringView line)
{
    const QString upper = RecognitionText::upper(line);
    // Three characters or fewer are never a label, so "TO:" and "CMR" fail while "FROM" passes.
    if (upper.size() <= 3)
        return false;
    return startsWithAny(upper, planningLabelWords)
        || std::any_of(planningLabelWords.begin(), planningLabelWords.end(),
                       [&upper](QStringView word) { return containsBeforeColon(upper, word); });
}

bool PlanningLineTests::isGarbage(QStringView value)
{
    // Also covers the empty value, for which the all_of below would be true anyway.
    if (value.size() <= 1)
        return true;
    const bool onlyDigitsAndSeparators = std::all_of(value.begin(), value.end(), [](QChar c) {
        return RecognitionText::isAsciiDigit(c) || c == u'.' || c == u',';
    });
    if (onlyDigitsAndSeparators)
        return true;
    const bool hasBlank = value.contains(u' ');
    const bool hasLowerCase
        = std::any_of(value.begin(), value.end(), [](QChar c) { return c.isLower(); });
    // Under five characters, a blank or a lower-case letter saves the value: "45G1" is garbage,
    // "Gent" and "A 12" are kept.
    return value.size() < 5 && !hasBlank && !hasLowerCase;
}
