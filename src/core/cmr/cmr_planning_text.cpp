/*
 * Picks usable pieces out of pasted or recognised planning text by length limits, marker words and
 * patterns, and writes a tare weight back into a document. The functions keep no state between
 * calls apart from their compiled patterns, and a search that finds nothing gives an empty result,
 * not an error.
 */
#include "cmr_planning_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The markers are compared with the text in upper case, so a new one has to be written in upper
// case or it will not match. They are found anywhere in the text, also inside a longer word.
constexpr std::array<QStringView, 15> fullPlanningMarkers{
    u"PICKING",
    u"UNLOADING",
    u"LOADING PLACE",
    u"PICK UP FULL",
    u"DELIVER FULL",
    u"10 LOADING",
    u"20 UNLOADING",
    u"CONTAINER",
    u"TRANSPORTOPDRACHT",
    u"TRANSPORT ORDER",
    u"SHIPMENT ORDER",
    u"DRIVER ASSIGNMENT",
    u"SARA",
    u"AFZENDER",
    u"GEADRESSEERDE",
};

// One more than the longest chip, so a text short enough to be a single chip is not taken for a
// full planning.
constexpr qsizetype shortestFullPlanning = 81;
constexpr qsizetype shortestChip = 3;
constexpr qsizetype longestChip = 80;

// Gives the first match's group 1 without outer blanks, or an empty string when nothing matches;
// the pattern must have a group.
QString captureFirstGroup(const QString &text, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

} // namespace

bool CmrPlanningText::looksLikeFullPlanning(const QString &text)
{
    if (text.size() < shortestFullPlanning)
        return false;
    const QString upper = text.toUpper();
    return std::any_of(fullPlanningMarkers.cbegin(), fullPlanningMarkers.cend(),
                       [&upper](QStringView marker) { return upper.contains(marker); });
}

// Keeps the lines of 3 to 80 characters after trimming, in their order and with repeats, and stops
// at maxChips.
QStringList CmrPlanningText::chipsFromPlanning(const QString &text)
{
    // A run of line breaks splits once, so blank lines and Windows line ends add no pieces of
    // their own.
    static const QRegularExpression lineBreaks(u"[\r\n]+"_s);
    QStringList chips;
    for (const QString &line : text.split(lineBreaks)) {
        const QString chip = line.trimmed();
        if (chip.size() >= shortestChip && chip.size() <= longestChip)
            chips << chip;
        if (chips.size() == maxChips)
            break;
    }
    return chips;
}

// The colon may be missing or full width, and case is ignored: "Container type: 45g1" gives
// "45G1".
QString CmrPlanningText::extractTypeHint(const QString &text)
{
    static const QRegularExpression type(
        u"(?:Container type|Type|Тип)\\s*[:：]?\\s*([A-Z0-9]{2,8})"_s,
        QRegularExpression::CaseInsensitiveOption);
    return captureFirstGroup(text, type).toUpper();
}

// Gives the digits without the unit, so "Tare: 3800 kg" gives "3800".
QString CmrPlanningText::extractTareKg(const QString &text)
{
    static const QRegularExpression tare(u"(?:Tare|Тара)\\s*[:：]?\\s*(\\d{3,5})\\s*(?:kg|кг)?"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    return captureFirstGroup(text, tare);
}

// The marks get the tare line when they are empty, have its first match replaced when they hold
// the label, and otherwise get it as a new last line. With the digits 3800, "ABC" becomes "ABC", a
// line feed and "Tare: 3800 kg". The digits are put in as given.
CmrDocument CmrPlanningText::upsertTareInMarks(const CmrDocument &document, const QString &digits)
{
    static const QRegularExpression label(u"Tare\\s*:"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression line(u"Tare\\s*:\\s*\\d+\\s*kg"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const QString tareLine = u"Tare: "_s + digits + u" kg"_s;
    const auto replaceFirst = [&tareLine](QString text) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            text.replace(match.capturedStart(), match.capturedLength(), tareLine);
        return text;
    };
    const QString marks = document.marksAndNumbers.trimmed();
    QString newMarks;
    if (marks.isEmpty())
        newMarks = tareLine;
    else if (marks.contains(label))
        newMarks = replaceFirst(marks);
    else
        newMarks = marks + u'\n' + tareLine;
    // The goods description is changed where it already mentions a tare, to agree with the marks;
    // the line is not added to it otherwise.
    const QString goods = document.goodsDescription.contains(label)
        ? replaceFirst(document.goodsDescription)
        : document.goodsDescription;
    return document.copyWith({.marksAndNumbers = newMarks, .goodsDescription = goods});
}
