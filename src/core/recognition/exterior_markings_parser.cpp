/*
 * Turns the recognised text of a container door into a type code, three weights and a volume. The
 * lines are joined and upper-cased into one string, and each search then runs over it. A weight is
 * first sought beside its label, then in the unlabelled table, and a payload still absent is
 * worked out as maximum gross less tare. Patterns are tried in list order and the first acceptable
 * result wins, so reordering a list can change the answer. The compiled patterns are the only
 * shared state and stay unchanged once built.
 */
#include "exterior_markings_parser.h"

#include "recognition_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QList<QRegularExpression> compileAll(std::initializer_list<QString> patterns)
{
    QList<QRegularExpression> compiled;
    for (const QString &pattern : patterns)
        compiled.append(RecognitionText::compileCaseSensitive(pattern));
    return compiled;
}

// The patterns run on upper-cased text; group 1 is the number.
struct ExteriorMarkingsParserPatterns
{
    // The first three patterns seek the value after the label, on the next line and before the
    // label. Their group 1 also takes blanks and punctuation, so a match does not prove a number;
    // labeledNumberHits and parseKgToken drop captures without digits.
    QList<QRegularExpression> tare = compileAll({
        u"(?:TARE|T4RE|TARF|TAFE|TARA|ТАРА|Т\\s*АРА|WE1GHT\\s*TARE)\\s*(?:WEIGHT|WT\\.?|MASS|МАСА"
        "|WE1GHT)?\\s*(?:KG|KGS|КГ|K6)?\\s*[:=]?\\s*([\\d.,\\s]{3,9})"_s,
        u"(?:TARE|T4RE|TARF|TAFE|TARA|ТАРА)\\s*(?:WEIGHT|WT\\.?|MASS|WE1GHT)?[^\\n]{0,40}\\n"
        "[^\\d]{0,16}([\\d.,\\s]{3,9})"_s,
        u"([\\d.,\\s]{3,9})\\s*(?:KG|KGS|КГ|K6)?\\s*(?:TARE|TARA|ТАРА)"_s
            + RecognitionText::wordEnd,
        u"TARE[^\\n]{0,40}?(\\d{1,2}[.,\\s]?\\d{3})\\s*(?:KG|KGS|LBS|K6)?"_s,
        u"TARE\\s+(?:WEIGHT\\s+)?(?:KG|KGS)?\\s+(\\d{1,2}[.,\\s]?\\d{3})"_s,
        u"(?:EMPTY\\s*WEIGHT|VGM\\s*TARE|ВИС\\s*ПОРОЖН|ПОРОЖН[\\wІі]*\\s*ВАГА|ВАГА\\s*ПОРОЖН)\\s*"
        "[:=]?\\s*([\\d.,\\s]{3,9})"_s,
        u"TARE[^\\n]*\\n\\s*(?:KG|KGS|КГ)?\\s*(\\d{1,2}[.,\\s]?\\d{3})"_s,
    });
    QList<QRegularExpression> maxGross = compileAll({
        u"MAX\\.?\\s*GROSS\\s*(?:WEIGHT|WT\\.?|MASS|WE1GHT)?\\s*(?:KG|KGS|КГ|K6)?\\s*[:=]?\\s*"
        "([\\d.,\\s]{4,10})"_s,
        u"(?:MGW|MAX\\s*WEIGHT|MAX\\s*GROSS|МАКС\\.?\\s*МАСА|GRO5S|MAX\\.?\\s*GRO5S)\\s*[:=]?\\s*"
        "([\\d.,\\s]{4,10})"_s,
        u"MAX\\.?\\s*GROSS\\s*(?:WEIGHT|WT\\.?|MASS)?[^\\n]{0,40}\\n[^\\d]{0,16}([\\d.,\\s]{4,10})"_s,
        u"(?:GROSS|MGW|GRO5S)[^\\n]{0,40}?(\\d{2}[.,\\s]?\\d{3})\\s*(?:KG|KGS|LBS|K6)?"_s,
    });
    QList<QRegularExpression> payload = compileAll({
        u"(?:MAX\\.?\\s*)?(?:PAYLOAD|PAY[\\s\\-]?LOAD|PAYI0AD|PAYL0AD)\\s*(?:CAPACITY|WEIGHT|WT\\.?"
        "|WE1GHT)?\\s*(?:KG|KGS|КГ|K6)?\\s*[:=]?\\s*([\\d.,\\s]{4,10})"_s,
        u"(?:ВАНТАЖОПІДЙОМНІСТЬ|ВАНТАЖОП[ІИ]ДЙОМ|ВАНТ\\.?\\s*ПІДЙОМ|NET\\s*WEIGHT|NET\\.?\\s*WT\\.?"
        "|NETTO|MAX\\s*CARGO|PAY\\s*LOAD)\\s*(?:KG|KGS|КГ|K6)?\\s*[:=]?\\s*([\\d.,\\s]{4,10})"_s,
        u"(?:MAX\\.?\\s*)?PAYLOAD\\s*(?:CAPACITY|WEIGHT|WT\\.?)?[^\\n]{0,40}\\n[^\\d]{0,16}"
        "([\\d.,\\s]{4,10})"_s,
        u"([\\d.,\\s]{4,10})\\s*(?:KG|KGS|КГ)?\\s*(?:MAX\\.?\\s*)?PAYLOAD\\b"_s,
        u"PAYLOAD[^\\n]{0,40}?(\\d{2}[.,\\s]?\\d{3})\\s*(?:KG|KGS|LBS)?"_s,
        u"(?:NET|NETTO)[^\\n]{0,30}?(\\d{2}[.,\\s]?\\d{3})\\s*(?:KG|KGS|LBS)?"_s,
    });
    // Labelled volumes come first with the unit optional; the last pattern has no label to go by
    // and so insists on the unit.
    QList<QRegularExpression> cubic = compileAll({
        u"(?:CUBIC\\s*CAPACITY|CUBATURE|CU\\.?\\s*CAP\\.?|VOLUME|КУМІСТКІСТЬ|КУБАТУРА)\\s*[:=]?\\s*"
        "(\\d+[.,]?\\d*)\\s*(?:CUM|CU\\.?\\s*M|M3|M³|М3)?"_s
            + RecognitionText::wordEnd,
        u"(?:CUBIC\\s*CAPACITY|CUBATURE|VOLUME)[^\\n]{0,20}\\n[^\\d]{0,8}(\\d+[.,]?\\d*)"_s,
        u"(\\d+[.,]?\\d*)\\s*(?:CUM|CU\\.?\\s*M|M³|M3)"_s + RecognitionText::wordEnd,
    });
    QRegularExpression kilogramUnit
        = RecognitionText::compileCaseSensitive(u"\\bKG|KGS|KILOGRAM"_s);
    QRegularExpression poundUnit = RecognitionText::compileCaseSensitive(u"\\bLB|LBS|POUND"_s);
    QRegularExpression weightWords = RecognitionText::compileCaseSensitive(
        u"(?:TARE|TARA|ТАРА|GROSS|MGW|PAYLOAD|NET\\b|NETTO|KG|KGS|КГ|CSC|КГС)"_s);
    QRegularExpression containerNumber
        = RecognitionText::compileCaseSensitive(u"\\b[A-Z]{3}U\\d{6,7}\\b"_s);
    QRegularExpression weightWithUnit = RecognitionText::compileCaseSensitive(
        u"(\\d{1,2}[.,\\s]?\\d{3})\\s*(KG|KGS|КГ|K6|LBS)"_s + RecognitionText::wordEnd);
    QRegularExpression weightLike
        = RecognitionText::compileCaseSensitive(u"(\\d{1,2}[.,\\s]?\\d{3})"_s);
    // A code found by one of these is returned as captured, without the repairs of
    // normalizeTypeCode; the third may give a bare HC, HQ or GP with no size before it.
    QList<QRegularExpression> typeAsWritten = compileAll({
        u"SIZE\\s*/\\s*TYPE[\\s\\S]{0,80}?(\\d{2}(?:G|R|U|P|T|H|V|N|S|B|A)[A-Z0-9]?)"_s,
        u"(?:20|22|40|42|45)\\s*'?\\s*(?:GP|HC|HQ|RF)\\s*/\\s*(\\d{2}(?:G|R|U|P|T|H|V|N|S|B|A)"
        "[A-Z0-9]?)"_s,
        u"(?:CONTAINER\\s*TYPE|CONTAINERTYPE|TYPE|SIZE|ISO)\\s*[:=.]?\\s*(\\d{2}[A-Z]{1,2}\\d"
        "|\\d{3,5}|HC|HQ|GP)\\b"_s,
        u"(?:CONTAINER\\s*TYPE|CONTAINERTYPE)\\s*[:=.]?\\s*(\\d{3,5})\\b"_s,
    });
    QRegularExpression typeCode = RecognitionText::compileCaseSensitive(
        u"\\b(\\d{2}(?:G|R|U|P|T|H|V|N|S|B|A)[A-Z0-9IО1]?)\\b"_s);
    QRegularExpression spacedTypeCode = RecognitionText::compileCaseSensitive(
        u"\\b(\\d{2})\\s*([GRUPTHVNSBA])\\s*([A-Z0-9IО1]?)\\b"_s);
    QRegularExpression highCube
        = RecognitionText::compileCaseSensitive(u"\\b((?:20|22|40|42|45)\\s*H[CQ])\\b"_s);
    QRegularExpression generalPurpose
        = RecognitionText::compileCaseSensitive(u"\\b((?:20|22|40|42|45)\\s*'?\\s*GP)\\b"_s);
    QRegularExpression numericType
        = RecognitionText::compileCaseSensitive(u"\\b(2[02]00|4[025]00|45(?:00|10|32))\\b"_s);
    QRegularExpression whitespace = RecognitionText::compileCaseSensitive(u"\\s"_s);
};

const ExteriorMarkingsParserPatterns &exteriorMarkingsParserPatterns()
{
    static const ExteriorMarkingsParserPatterns compiled;
    return compiled;
}

struct Range
{
    qint64 minimum;
    qint64 maximum;

    [[nodiscard]] bool contains(qint64 value) const { return value >= minimum && value <= maximum; }
};

// The ranges overlap: 11000 fits both tare and maximum gross, and the payload range lies wholly
// inside the maximum gross range. A value alone therefore does not tell which weight it is.
constexpr Range tareRange{1500, 12000};
constexpr Range maxGrossRange{10000, 40000};
constexpr Range payloadRange{15000, 35000};

// A captured number and the text right after its match, where its unit may stand.
struct Hit
{
    QString capture;
    QString following;
};

// Hits are ordered by expression first and by position in the text second, so any hit of an
// earlier expression outranks those of a later one.
QList<Hit> labeledNumberHits(const QString &text, const QList<QRegularExpression> &expressions)
{
    QList<Hit> hits;
    for (const QRegularExpression &expression : expressions) {
        QRegularExpressionMatchIterator it = expression.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (match.captured(1).trimmed().isEmpty())
                continue;
            hits.append({match.captured(1), text.mid(match.capturedEnd(0), 24)});
        }
    }
    return hits;
}

// The digits of a capture: 12,340, 12.340 and 12 340 all read as 12340.
std::optional<qint64> parseKgToken(QStringView capture)
{
    QString digits;
    for (const QChar c : capture) {
        if (RecognitionText::isAsciiDigit(c))
            digits.append(c);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // Separators are gone by now, so 12.5 gives 125, which the range checks of the callers reject.
    // The patterns capture at most 10 characters, so the digits fit a qint64.
    return digits.toLongLong();
}

// The weight in kilograms; pounds when the text after the number names pounds and not
// kilograms.
std::optional<qint64> kilograms(QStringView capture, QStringView following)
{
    const std::optional<qint64> number = parseKgToken(capture);
    if (!number)
        return std::nullopt;
    const QString unit = RecognitionText::upper(following);
    const bool namesKilograms
        = RecognitionText::matches(exteriorMarkingsParserPatterns().kilogramUnit, unit);
    const bool namesPounds
        = RecognitionText::matches(exteriorMarkingsParserPatterns().poundUnit, unit);
    // Without a unit the number counts as kilograms, and so it does where both units follow: 2200
    // with KG 4850 LB after it stays 2200. With LBS alone, 4850 becomes 2199.92 and is rounded to
    // 2200.
    if (namesPounds && !namesKilograms)
        return std::llround(double(*number) * 0.45359237);
    return number;
}

// The range is tested after the conversion to kilograms. A hit outside it is passed over, so a
// stray number beside the label does not hide a later good one.
std::optional<QString> firstInRange(const QList<Hit> &hits, Range range)
{
    for (const Hit &hit : hits) {
        const std::optional<qint64> value = kilograms(hit.capture, hit.following);
        if (value && range.contains(*value))
            return QString::number(*value);
    }
    return std::nullopt;
}

// Maximum gross less tare, when that is a payload.
std::optional<QString> payloadFromDifference(const std::optional<QString> &maxGross,
                                             const std::optional<QString> &tare)
{
    if (!maxGross || !tare)
        return std::nullopt;
    const qint64 difference = maxGross->toLongLong() - tare->toLongLong();
    if (!payloadRange.contains(difference))
        return std::nullopt;
    return QString::number(difference);
}

// The accept callable turns a match into a value or rejects it with nullopt. Values keep the order
// of their first appearance and repeats are left out, so the caller's count is one of different
// weights.
QList<qint64> distinctValues(const QString &text, const QRegularExpression &expression,
                             const auto &accept)
{
    QList<qint64> values;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<qint64> value = accept(match);
        if (value && !values.contains(*value))
            values.append(*value);
    }
    return values;
}

std::optional<QString> firstValueIn(const QList<qint64> &values, Range range,
                                    std::optional<qint64> except = std::nullopt)
{
    for (const qint64 value : values) {
        // An empty except equals no value, so by default nothing is left out.
        if (range.contains(value) && value != except)
            return QString::number(value);
    }
    return std::nullopt;
}

std::optional<QString> cubicCapacity(const QString &text)
{
    // Each pattern gives one capture; if it is missing, not a number or outside 10 to 120, the
    // next pattern is tried.
    for (const QRegularExpression &expression : exteriorMarkingsParserPatterns().cubic) {
        QString number = RecognitionText::firstCapture(expression, text).replace(u',', u'.');
        if (number.endsWith(u'.'))
            number.chop(1);
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (!ok || value < 10 || value > 120)
            continue;
        // 33.0 is written as 33, while 33.16 is written as 33.2.
        if (value == std::floor(value))
            return QString::number(qint64(value));
        return QString::number(value, 'f', 1);
    }
    return std::nullopt;
}

// Without whitespace, upper case, with a trailing I of a G type (22GI) read as 1.
QString normalizeTypeCode(QStringView code)
{
    QString normalized
        = RecognitionText::upper(code).remove(exteriorMarkingsParserPatterns().whitespace);
    // 22GI becomes 22G1 here; the second replacement does the same for the Cyrillic letter that
    // looks like I.
    normalized.replace(u"GI"_s, u"G1"_s).replace(u"GІ"_s, u"G1"_s);
    if (normalized.size() > 2 && normalized.at(2) == u'G' && normalized.endsWith(u'I'))
        return normalized.left(3) + u'1';
    return normalized;
}

} // namespace

ExteriorContainerMarkings ExteriorMarkingsParser::parseExteriorMarkings(const QStringList &lines,
                                                                        QStringView extraText)
{
    // The extra text goes last, so for one pattern the hits in the lines come before those in it.
    QStringList all = lines;
    if (!extraText.trimmed().isEmpty())
        all.append(extraText.toString());
    // Line breaks are kept between the lines because several patterns look for a value on the line
    // below its label. Upper case is needed because the patterns are case-sensitive.
    const QString text = RecognitionText::upper(RecognitionText::withPlainBlanks(all.join(u'\n')));
    const ExteriorMarkingsParserPatterns &p = exteriorMarkingsParserPatterns();

    ExteriorContainerMarkings markings;
    markings.tareKg = firstInRange(labeledNumberHits(text, p.tare), tareRange);
    markings.maxGrossKg = firstInRange(labeledNumberHits(text, p.maxGross), maxGrossRange);
    markings.payloadKg = firstInRange(labeledNumberHits(text, p.payload), payloadRange);

    const ExteriorContainerMarkings table = parseCscWeightTable(text);
    if (!markings.tareKg)
        markings.tareKg = table.tareKg;
    if (!markings.maxGrossKg)
        markings.maxGrossKg = table.maxGrossKg;
    if (!markings.payloadKg)
        markings.payloadKg = table.payloadKg;
    // This comes last because it may combine a labelled weight with one from the table, which
    // neither search could do alone.
    if (!markings.payloadKg)
        markings.payloadKg = payloadFromDifference(markings.maxGrossKg, markings.tareKg);

    markings.cubatureM3 = cubicCapacity(text);
    markings.containerType = findExteriorContainerType(text);
    return markings;
}

ExteriorContainerMarkings ExteriorMarkingsParser::parseCscWeightTable(QStringView upperText)
{
    const ExteriorMarkingsParserPatterns &p = exteriorMarkingsParserPatterns();
    // Without a weight word the digits could be anything, so no table is assumed.
    if (!RecognitionText::matches(p.weightWords, upperText))
        return {};

    // A container number among the values is never read as one.
    QString text = upperText.toString();
    // The iterator walks upperText while text is changed. Offsets stay valid since each number is
    // replaced by as many X as it has characters. Left in place, the digits 1234567 would give the
    // weight-like 12345, which lies in the maximum gross range.
    QRegularExpressionMatchIterator numbers = p.containerNumber.globalMatch(upperText);
    while (numbers.hasNext()) {
        const QRegularExpressionMatch match = numbers.next();
        text.replace(match.capturedStart(), match.capturedLength(),
                     QString(match.capturedLength(), u'X'));
    }

    QList<qint64> values
        = distinctValues(text, p.weightWithUnit, [&text](const QRegularExpressionMatch &match) {
              return kilograms(match.captured(1), QStringView(text).mid(match.capturedEnd(), 8));
          });
    // Numbers without a unit are weaker evidence: they must lie in a weight range, and three
    // different ones are needed. Payloads need no test of their own, as their range lies inside
    // that of the maximum gross. With fewer than three, values stays as it was and the next test
    // gives up.
    if (values.size() < 2) {
        const QList<qint64> weightLike
            = distinctValues(text, p.weightLike, [](const QRegularExpressionMatch &match) {
                  const std::optional<qint64> value = parseKgToken(match.captured(1));
                  const bool weight
                      = value && (tareRange.contains(*value) || maxGrossRange.contains(*value));
                  return weight ? value : std::nullopt;
              });
        if (weightLike.size() >= 3)
            values = weightLike;
    }
    if (values.size() < 2)
        return {};

    // For 30480, 28280 and 2200 the tare is 2200, the maximum gross is the largest value, 30480,
    // and the payload is 28280. The largest is taken because a payload also fits the maximum gross
    // range, and it is excluded below or it could be returned as the payload too.
    ExteriorContainerMarkings table;
    table.tareKg = firstValueIn(values, tareRange);
    std::optional<qint64> maxGross;
    for (const qint64 value : values) {
        if (maxGrossRange.contains(value) && (!maxGross || value > *maxGross))
            maxGross = value;
    }
    if (maxGross)
        table.maxGrossKg = QString::number(*maxGross);
    table.payloadKg = firstValueIn(values, payloadRange, maxGross);
    if (!table.payloadKg)
        table.payloadKg = payloadFromDifference(table.maxGrossKg, table.tareKg);
    return table;
}

// The searches go from the most explicit form to the least: codes beside a label, codes written
// together, codes with gaps, and last plain numbers.
std::optional<QString> ExteriorMarkingsParser::findExteriorContainerType(QStringView upperText)
{
    const ExteriorMarkingsParserPatterns &p = exteriorMarkingsParserPatterns();
    for (const QRegularExpression &expression : p.typeAsWritten) {
        if (const QRegularExpressionMatch match = expression.match(upperText); match.hasMatch())
            return RecognitionText::upper(match.captured(1));
    }
    if (const QRegularExpressionMatch match = p.typeCode.match(upperText); match.hasMatch())
        return normalizeTypeCode(match.captured(1));
    if (const QRegularExpressionMatch match = p.spacedTypeCode.match(upperText); match.hasMatch()) {
        const QString letter = match.captured(2);
        const QString last = match.captured(3);
        const QString code
            = match.captured(1) + letter + (letter == u"G" && last == u"I" ? u"1"_s : last);
        return normalizeTypeCode(code);
    }
    if (const QRegularExpressionMatch match = p.highCube.match(upperText); match.hasMatch())
        return match.captured(1).remove(p.whitespace);
    // 20' GP gives 20GP; the apostrophe is what kept the earlier expressions from matching it.
    if (const QRegularExpressionMatch match = p.generalPurpose.match(upperText); match.hasMatch())
        return match.captured(1).remove(p.whitespace).remove(u'\'');
    // A bare 2200 could as well be a tare, so plain numbers are accepted only when nothing better
    // was found.
    if (const QRegularExpressionMatch match = p.numericType.match(upperText); match.hasMatch())
        return match.captured(1);
    return std::nullopt;
}
