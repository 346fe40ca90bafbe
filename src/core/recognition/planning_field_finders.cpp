/*
 * Pulls single fields, such as a container number, a seal, a weight or a labelled value, out of
 * the text or the lines of a planning document. Each finder keeps no state between calls and
 * returns the first acceptable match, or an empty string when there is none; only the compiled
 * patterns and the table of line codes are shared. Where a field has several patterns, their order
 * decides which reading wins. Container numbers pass through one common repair before they are
 * returned.
 */
#include "planning_field_finders.h"

#include "planning_line_tests.h"
#include "recognition_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct PlanningFieldFindersPatterns
{
    // The first four places accept digits too, so an owner code misread with 0 for O is still
    // found and can then be repaired by normalizeContainerId.
    QRegularExpression container
        = RecognitionText::compileCaseSensitive(u"\\b([A-Z0-9]{4})\\s?(\\d{7})\\b"_s);
    QRegularExpression labelledContainer = RecognitionText::compile(
        u"CONTAIN(?:ER)?(?:NUMMER|NUMBER|NR)?[.\\s:]*([A-Z0-9]{4})\\s?(\\d{7})"_s);
    QRegularExpression joinedContainer
        = RecognitionText::compileCaseSensitive(u"\\b([A-Z0-9]{4}\\d{7})\\b"_s);
    QRegularExpression fullContainer
        = RecognitionText::compileCaseSensitive(u"^[A-Z]{4}\\d{7}\\z"_s);
    std::array<QRegularExpression, 3> seal{
        RecognitionText::compile(u"ZEGEL(?:NR)?[.\\s:]*([A-Z0-9][A-Z0-9\\-]{3,18})"_s),
        RecognitionText::compile(
            u"SEAL(?:\\s*(?:NO|NR|NUMBER))?[.\\s:]*([A-Z0-9][A-Z0-9\\-]{3,18})"_s),
        RecognitionText::compile(u"PLOMBA[:\\s]*([A-Z0-9][A-Z0-9\\-]{3,18})"_s),
    };
    QRegularExpression labelledType = RecognitionText::compile(
        u"(?:CONTAINER\\s*TYPE|CONTAINERTYPE|\\bTYPE)\\s*[:\\s.]?\\s*(\\d{3,5}|\\d{2}[A-Z]{1,2}\\d)"_s);
    QRegularExpression freeType
        = RecognitionText::compileCaseSensitive(u"\\b(\\d{2}(?:G|R|U|P|T|H)[A-Z0-9]?)\\b"_s);
    QRegularExpression shippingLine = RecognitionText::compile(
        u"(?:REDERIJ|SHIPPING\\s+LINE|CARRIER\\s+LINE|LINE)\\s*[:.]?\\s*(.+)"_s);
    QRegularExpression asteriskRun = RecognitionText::compileCaseSensitive(u"\\*{2,}"_s);
    QRegularExpression notCodeCharacter = RecognitionText::compileCaseSensitive(u"[^A-Z0-9\\-]"_s);
    QRegularExpression lineCodeWords
        = RecognitionText::compileCaseSensitive(u"^[A-Z]{2,8}(?:-[A-Z]{2,8})?\\z"_s);
    QRegularExpression lineCodeWord = RecognitionText::compileCaseSensitive(u"^[A-Z]{2,8}\\z"_s);
    QRegularExpression tarCode
        = RecognitionText::compile(u"TAR(?:\\s*CODE|\\s*CODE:)?\\s*[:.]?\\s*(\\d{5,})"_s);
    QRegularExpression rciCode
        = RecognitionText::compile(u"RCI\\s*[:.]?\\s*([A-Z0-9][\\w\\-./]{2,40})"_s);
    // Where the text has REFERENCE (or the Dutch REFERENTIE), the whole word is the label: the
    // rest of it is never read as the value.
    QRegularExpression sectionRef = RecognitionText::compile(
        u"(?>REFERENCE|REFERENTIE|REF\\.?)\\s*[:.]?\\s*([A-Z0-9][\\w\\-./]{1,40})"_s);
    // Separators before a labelled value; a minus sign right before a digit is the value's.
    QRegularExpression valueLead
        = RecognitionText::compileCaseSensitive(u"^(?:[\\s:.]|-(?!\\d))+"_s);
    QRegularExpression palletruil = RecognitionText::compile(
        u"(?:PALLETRUIL|PALLET\\s+EXCHANGE|PALLET\\s+RUIL)\\s*[:.]?\\s*(\\S+)"_s);
    QRegularExpression franco = RecognitionText::compileCaseSensitive(u"\\bFRANCO\\b"_s);
    QRegularExpression grossWeight
        = RecognitionText::compile(u"GROSS\\s*WEIGHT\\s*[:.]?\\s*(\\d+[.,]?\\d*)"_s);
    QRegularExpression kilograms = RecognitionText::compile(u"(\\d+[.,]?\\d*)\\s*(?:KG|KGS|КГ)"_s
                                                            + RecognitionText::wordEnd);
    // The lookbehind keeps the WEIGHT of NET WEIGHT from being taken by this pattern.
    QRegularExpression weightLabel = RecognitionText::compile(
        u"(?<!NET\\s)(?:GROSS|BRUTTO|WEIGHT|GEWICHT|ВАГА)[:\\s]*(\\d+[.,]?\\d*)"_s);
    QRegularExpression tonnes = RecognitionText::compile(u"(\\d+[.,]?\\d*)\\s*(?:TO|TON|T)\\b"_s);
    QRegularExpression packages = RecognitionText::compile(
        u"(\\d+)\\s*(?:PKGS|PACKAGES|PLTS|PALLETS|МІСЦЬ|MEST|PCS|COLIS)"_s
        + RecognitionText::wordEnd);
};

const PlanningFieldFindersPatterns &planningFieldFindersPatterns()
{
    static const PlanningFieldFindersPatterns compiled;
    return compiled;
}

constexpr std::array<QStringView, 17> shippingLineCodes{
    u"CMA",   u"CMA-CGM",     u"CMACGM",    u"MSC",   u"MAERSK", u"ONE",
    u"HAPAG", u"HAPAG-LLOYD", u"EVERGREEN", u"COSCO", u"OOCL",   u"HMM",
    u"ZIM",   u"YANG",        u"YML",       u"PIL",   u"WANHAI",
};

[[nodiscard]] bool isShippingLineCode(QStringView text)
{
    return std::find(shippingLineCodes.begin(), shippingLineCodes.end(), text)
        != shippingLineCodes.end();
}

// Group 1 of the first line that matches.
QString firstCaptureInLines(const QRegularExpression &expression, const QStringList &lines)
{
    for (const QString &line : lines) {
        if (const QRegularExpressionMatch match = expression.match(line); match.hasMatch())
            return match.captured(1);
    }
    return {};
}

// Only runs of two or more asterisks go; a single one stays in the value.
QString withoutAsteriskRuns(const QString &text)
{
    return QString(text).remove(planningFieldFindersPatterns().asteriskRun).trimmed();
}

QString cleanValue(const QString &text)
{
    return withoutAsteriskRuns(
        QString(text).remove(planningFieldFindersPatterns().valueLead).trimmed());
}

// The shipping line's code a line consists of, or ''.
QString standaloneLineCode(const QString &line)
{
    const PlanningFieldFindersPatterns &p = planningFieldFindersPatterns();
    QString text = RecognitionText::collapseWhitespace(RecognitionText::upper(line.trimmed()));
    if (text.isEmpty() || PlanningLineTests::isMetaLine(text)
        || PlanningLineTests::looksLikeDateLine(line)
        || (RecognitionText::hasAsciiDigit(text) && text.size() > 6)) {
        return {};
    }
    // Blanks are dropped from code, so CMA CGM is compared as CMACGM and matches, yet the first
    // word, CMA, is returned. HAPAG LLOYD matches through its first word instead.
    const QString code = QString(text).remove(p.notCodeCharacter);
    QString firstWord = text.section(u' ', 0, 0);
    if (isShippingLineCode(code) || isShippingLineCode(firstWord))
        return firstWord;
    // Two hyphenated words are enough when the first is a known code; the whole text is returned,
    // so MSC-NL stays MSC-NL.
    if (RecognitionText::matches(p.lineCodeWords, text)
        && isShippingLineCode(code.section(u'-', 0, 0))) {
        return text;
    }
    // A shortened or extended code counts too: MAER begins MAERSK, and MSCU begins with MSC. The
    // word is returned as read, in upper case, not completed to the known code.
    const bool abbreviatesCode = RecognitionText::matches(p.lineCodeWord, text)
        && std::any_of(shippingLineCodes.begin(), shippingLineCodes.end(),
                       [&text](QStringView known) {
                           return known.startsWith(text) || text.startsWith(known);
                       });
    return abbreviatesCode ? text : QString();
}

// A weight in tonnes written in kilograms, by moving the decimal point: 20 gives 20000,
// 21.5 gives 21500, 1.2345 gives 1234.5.
QString tonnesInKilograms(const QString &tonnes)
{
    // Working on the digits as text keeps binary rounding out. The decimal mark must be a point,
    // not a comma, which findWeight sees to.
    const QString whole = tonnes.section(u'.', 0, 0);
    QString fraction = tonnes.section(u'.', 1);
    // Padding makes first(3) valid: 21.5 has the fraction 5, which becomes 500 and gives 21500.
    if (fraction.size() < 3)
        fraction.append(QString(3 - fraction.size(), u'0'));
    QString kilograms = whole + fraction.first(3);
    // 0.5 gives 0500 and then 500; the size test leaves one digit, so 0 stays 0.
    while (kilograms.size() > 1 && kilograms.front() == u'0')
        kilograms.remove(0, 1);
    QString rest = fraction.sliced(3);
    while (rest.endsWith(u'0'))
        rest.chop(1);
    return rest.isEmpty() ? kilograms : kilograms + u'.' + rest;
}

} // namespace

QString PlanningFieldFinders::normalizeContainerId(QStringView text)
{
    QString cleaned = RecognitionText::upper(RecognitionText::withoutBlanksAndDashes(text));
    if (cleaned.size() < 11)
        return cleaned;
    QString repaired = cleaned.first(11);
    for (qsizetype i = 0; i < repaired.size(); ++i) {
        QChar &c = repaired[i];
        if (i < 4)
            c = c == u'0' ? u'O' : c == u'1' ? u'I' : c;
        else
            c = c == u'O' ? u'0' : (c == u'I' || c == u'L') ? u'1' : c;
    }
    return RecognitionText::matches(planningFieldFindersPatterns().fullContainer, repaired)
        ? repaired
        : cleaned;
}

QString PlanningFieldFinders::findContainer(QStringView upperText)
{
    const PlanningFieldFindersPatterns &p = planningFieldFindersPatterns();
    // Each blank, line breaks included, and each hyphen becomes a plain blank, so MSCU-1234567 or
    // a number split after its letters by a line break still fits the single optional blank of the
    // patterns.
    QString spaced = upperText.toString();
    for (QChar &c : spaced) {
        if (c.isSpace() || c == u'-')
            c = u' ';
    }
    // The last attempt removes the plain blanks from the original text, which rejoins MSCU 123 456
    // 7. Line breaks stay in it as word boundaries, so the number must not run into other letters
    // or digits on its line.
    QString found;
    if (const auto match = p.container.match(spaced); match.hasMatch())
        found = match.captured(1) + match.captured(2);
    else if (const auto labelled = p.labelledContainer.match(spaced); labelled.hasMatch())
        found = labelled.captured(1) + labelled.captured(2);
    else
        found = RecognitionText::firstCapture(p.joinedContainer, upperText.toString().remove(u' '));
    return found.isEmpty() ? QString() : normalizeContainerId(found);
}

QString PlanningFieldFinders::findSeal(QStringView text)
{
    for (const QRegularExpression &expression : planningFieldFindersPatterns().seal) {
        QString seal = RecognitionText::compact(RecognitionText::firstCapture(expression, text));
        // The pattern takes up to 19 characters, but more than 16 or fewer than 4 after compacting
        // are refused, and the next label is tried.
        if (seal.size() >= 4 && seal.size() <= 16)
            return seal;
    }
    return {};
}

QString PlanningFieldFinders::findContainerType(const QStringList &lines)
{
    // A labelled type on any line wins over an unlabelled code, even one that stands earlier.
    const QString labelled
        = firstCaptureInLines(planningFieldFindersPatterns().labelledType, lines);
    if (!labelled.isEmpty())
        return RecognitionText::upper(labelled);
    return RecognitionText::firstCapture(planningFieldFindersPatterns().freeType,
                                         RecognitionText::upper(lines.join(u'\n')));
}

QString PlanningFieldFinders::findShippingLine(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QRegularExpressionMatch match
            = planningFieldFindersPatterns().shippingLine.match(line);
        if (!match.hasMatch())
            continue;
        QString value = withoutAsteriskRuns(match.captured(1));
        if (value.size() >= 2)
            return value;
    }
    return {};
}

QString PlanningFieldFinders::findStandaloneLineCode(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (QString code = standaloneLineCode(line); !code.isEmpty())
            return code;
    }
    return {};
}

bool PlanningFieldFinders::isStandaloneShippingCode(const QString &line)
{
    // Uses the same test as findStandaloneLineCode, so the two cannot disagree about a line.
    return !standaloneLineCode(line).isEmpty();
}

QString PlanningFieldFinders::findTarCode(const QStringList &lines)
{
    return firstCaptureInLines(planningFieldFindersPatterns().tarCode, lines);
}

QString PlanningFieldFinders::findRciCode(const QStringList &lines)
{
    return firstCaptureInLines(planningFieldFindersPatterns().rciCode, lines).trimmed();
}

QString PlanningFieldFinders::findSectionRef(const QStringList &lines)
{
    return firstCaptureInLines(planningFieldFindersPatterns().sectionRef, lines);
}

bool PlanningFieldFinders::lineHasLabel(QStringView upperLine, QStringView label)
{
    // Only the first occurrence is looked at. A label of six characters or more counts anywhere,
    // while a shorter one must begin the line or follow a blank, slash or colon: TYPE is not found
    // in SUBTYPE. What follows the label is not tested, and both texts must be in the same case.
    const qsizetype at = upperLine.indexOf(label);
    if (at < 0)
        return false;
    if (label.size() >= 6 || at == 0)
        return true;
    const QChar before = upperLine.at(at - 1);
    return before == u' ' || before == u'/' || before == u':';
}

QString PlanningFieldFinders::findLabelValue(const QStringList &lines,
                                             const QList<QStringView> &labels)
{
    // Lines are the outer loop, so an earlier line wins over an earlier label; the order of the
    // labels decides only within one line.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QString upper = RecognitionText::upper(line);
        for (const QStringView label : labels) {
            if (!lineHasLabel(upper, label))
                continue;
            // The position comes from the upper-cased line but cuts the line as written, which
            // keeps the value's own case; this needs upper-casing to leave the length unchanged.
            QString value = cleanValue(line.mid(upper.indexOf(label) + label.size()));
            if (value.size() >= 2 && !PlanningLineTests::isGarbage(value))
                return value;
            if (i + 1 >= lines.size())
                continue;
            // The value may stand below its label. A next line that looks like a label itself is
            // refused, since it would name another field.
            QString next = withoutAsteriskRuns(lines.at(i + 1));
            if (!next.isEmpty() && !PlanningLineTests::isGarbage(next)
                && !PlanningLineTests::looksLikeLabel(next)) {
                return next;
            }
        }
    }
    return {};
}

QString PlanningFieldFinders::findPalletruil(const QStringList &lines)
{
    return firstCaptureInLines(planningFieldFindersPatterns().palletruil, lines);
}

QString PlanningFieldFinders::findFreightPayment(QStringView upperText)
{
    // The negated forms must be tested first: in NON-FRANCO the hyphen is a word boundary, so the
    // franco pattern would match it as well.
    if (upperText.contains(u"NON-FRANCO") || upperText.contains(u"NON FRANCO")
        || upperText.contains(u"NIET FRANCO")) {
        return u"Non-franco"_s;
    }
    return RecognitionText::matches(planningFieldFindersPatterns().franco, upperText) ? u"Franco"_s
                                                                                      : QString();
}

QString PlanningFieldFinders::findWeight(QStringView upperText)
{
    const PlanningFieldFindersPatterns &p = planningFieldFindersPatterns();
    const auto decimal = [](QString number) { return number.replace(u',', u'.'); };
    if (const auto match = p.grossWeight.match(upperText); match.hasMatch())
        return decimal(match.captured(1));
    if (const auto match = p.kilograms.match(upperText); match.hasMatch())
        return decimal(match.captured(1));
    if (const auto match = p.weightLabel.match(upperText); match.hasMatch())
        return decimal(match.captured(1));
    // Tonnes are reached only when the three patterns above found nothing; 21,5 T becomes 21.5 and
    // then 21500.
    if (const auto match = p.tonnes.match(upperText); match.hasMatch())
        return tonnesInKilograms(decimal(match.captured(1)));
    return {};
}

QString PlanningFieldFinders::findPackages(QStringView upperText)
{
    return RecognitionText::firstCapture(planningFieldFindersPatterns().packages, upperText);
}
