#include "vertical_container_reader.h"

#include "cargo_field_rules.h"
#include "character_runs.h"
#include "container_number_rules.h"
#include "recognition_text.h"
#include "run_pattern.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct VerticalContainerReaderPatterns
{
    RunPattern tokenSeparators{u"[\\s|/\\-_]+"};
};

const VerticalContainerReaderPatterns &verticalContainerReaderPatterns()
{
    static const VerticalContainerReaderPatterns compiled;
    return compiled;
}

constexpr std::array<QStringView, 26> stackNoiseWords{
    u"CSC", u"ISO", u"ACEP", u"KG",    u"KGS",     u"LBS",   u"LB",   u"MAX",  u"TARE",
    u"NET", u"WT",  u"TYPE", u"SIZE",  u"GP",      u"HC",    u"HQ",   u"DV",   u"OT",
    u"RF",  u"UN",  u"BIC",  u"GROSS", u"PAYLOAD", u"EMPTY", u"FULL", u"DOOR",
};

// Column tolerances in pixels, narrowest first.
constexpr std::array<double, 4> columnTolerances{28, 40, 56, 72};
constexpr qsizetype minimumColumnSize = 8;

[[nodiscard]] bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), RecognitionText::isAsciiDigit);
}

[[nodiscard]] bool allLetters(QStringView text)
{
    return std::all_of(text.begin(), text.end(), RecognitionText::isAsciiUpper);
}

// Whether a compact line may be one piece of a vertical stack.
[[nodiscard]] bool stacks(QStringView piece, bool stackEmpty)
{
    switch (piece.size()) {
    case 1:
    case 2:
        return true;
    case 3:
        return allDigits(piece) || allLetters(piece);
    case 4:
        return stackEmpty && allLetters(piece);
    default:
        return false;
    }
}

// The characters of consecutive short lines, until a longer line ends a stack of ten or more.
QString stackOfShortLines(const QStringList &lines)
{
    QString stack;
    for (const QString &line : lines) {
        const QString piece = RecognitionText::compactCharacter(line.trimmed());
        if (piece.isEmpty() || VerticalContainerReader::isVerticalStackNoise(piece))
            continue;
        if (stacks(piece, stack.isEmpty()))
            stack.append(piece);
        else if (stack.size() >= 10)
            break;
        else
            stack.clear();
    }
    return stack;
}

// The pieces of one to three characters of the whole text, joined.
QString runOfShortTokens(QStringView fullText)
{
    QString run;
    const QString upper = RecognitionText::upper(fullText);
    for (const QStringView token : verticalContainerReaderPatterns().tokenSeparators.split(upper)) {
        const QString piece = RecognitionText::compactCharacter(token);
        if (!piece.isEmpty() && piece.size() <= 3
            && !VerticalContainerReader::isVerticalStackNoise(piece)) {
            run.append(piece);
        }
    }
    return run;
}

// Ranks the offered numbers of one source; the first of equal scores stays.
class WindowRanking
{
public:
    // Whether the characters of a window come up for the first time. A window seen before
    // offers the same numbers with the same scores again, which cannot beat the best.
    bool isNew(QStringView characters)
    {
        const qsizetype seenBefore = m_seen.size();
        m_seen.insert(characters.toString());
        return m_seen.size() > seenBefore;
    }

    void offer(const QString &number, int headBonus)
    {
        const int score = headBonus + ContainerNumberRules::scoreContainerIso(number);
        if (score > m_bestScore) {
            m_bestScore = score;
            m_best = number;
        }
    }

    void offerCompleted(const QString &tenCharacters, int headBonus)
    {
        const std::optional<int> checkDigit
            = ContainerNumberRules::iso6346ExpectedCheckDigit(tenCharacters);
        if (checkDigit)
            offer(tenCharacters + QString::number(*checkDigit), headBonus);
    }

    [[nodiscard]] std::optional<QString> best() const { return m_best; }

private:
    QSet<QString> m_seen;
    std::optional<QString> m_best;
    int m_bestScore = -1;
};

// The first three characters of a window's head, with 0 read as O and 1 as I, are letters.
[[nodiscard]] bool headReadsAsOwnerCode(QStringView head)
{
    return std::all_of(head.begin(), head.begin() + 3, [](QChar c) {
        return RecognitionText::isAsciiUpper(c) || c == u'0' || c == u'1';
    });
}

// Whether a window has at most one character that stands where a container number cannot have
// it, even after the repairs of sanitising (0 and 1 read as letters in the prefix, O, I and L
// as digits in the serial part of eleven characters). A confusion variant mends one character,
// so a window with two or more of them offers nothing; most windows of a long text are such,
// and the count stops at the second.
[[nodiscard]] bool isMendable(QStringView window)
{
    const bool repaired = window.size() >= 11;
    int unfit = 0;
    for (qsizetype i = 0; i < window.size(); ++i) {
        const QChar c = window.at(i);
        const bool fits = i < 4
            ? RecognitionText::isAsciiUpper(c) || (repaired && (c == u'0' || c == u'1'))
            : RecognitionText::isAsciiDigit(c)
                || (repaired && (c == u'O' || c == u'I' || c == u'L'));
        if (!fits && ++unfit == 2)
            return false;
    }
    return true;
}

void offerWindow(WindowRanking &ranking, QStringView source, qsizetype start)
{
    const QStringView head = source.sliced(start, 4);
    if (!headReadsAsOwnerCode(head))
        return;
    // Sanitising a compact window changes no character that could fit, so the unfit ones of
    // the window as it stands are those of the sanitised one.
    const QStringView characters = source.sliced(start).left(11);
    if (!isMendable(characters) || !ranking.isNew(characters))
        return;
    const QString window = ContainerNumberRules::sanitizeContainer(characters);
    const int headBonus = allLetters(head) ? 6 : 0;
    const QStringList variants = ContainerNumberRules::isoConfusionVariants(window);

    if (CargoFieldRules::accepts(window, CargoFieldKind::container))
        ranking.offer(window, headBonus);
    for (const QString &variant : variants) {
        if (ContainerNumberRules::iso6346CheckDigitValid(variant)
            && CargoFieldRules::accepts(variant, CargoFieldKind::container)) {
            ranking.offer(variant, headBonus);
        }
    }
    if (window.size() != 10)
        return;
    const auto isTenCharacterNumber = [](QStringView text) {
        return CharacterRuns(text).fit({letters(4), digits(6)});
    };
    if (isTenCharacterNumber(window))
        ranking.offerCompleted(window, headBonus);
    for (const QString &variant : variants) {
        if (isTenCharacterNumber(variant))
            ranking.offerCompleted(variant, headBonus);
    }
}

QString reversed(const QString &text)
{
    QString result = text;
    std::reverse(result.begin(), result.end());
    return result;
}

// One recognised character at the centre of its share of the element's box.
struct CharacterRecord
{
    QChar c;
    double cx = 0;
    double cy = 0;
};

// Single characters at their box's centre; words of two to four characters split into equal
// steps along their long side, when that side is clearly longer.
QList<CharacterRecord> characterRecords(const RecognizedText &recognized)
{
    QList<CharacterRecord> records;
    for (const RecognizedTextBlock &block : recognized.blocks) {
        for (const RecognizedTextLine &line : block.lines) {
            for (const RecognizedTextElement &element : line.elements) {
                const QString text = RecognitionText::compactCharacter(element.text);
                const QRectF box = element.boundingBox;
                const double w = box.right() - box.left();
                const double h = box.bottom() - box.top();
                if (text.isEmpty() || text.size() > 4)
                    continue;
                if (text.size() == 1) {
                    records.append({text.front(), box.left() + w / 2, box.top() + h / 2});
                    continue;
                }
                const bool vertical = h >= 1.15 * w;
                if (!vertical && w < 1.15 * h)
                    continue;
                const auto count = double(text.size());
                for (qsizetype l = 0; l < text.size(); ++l) {
                    const double step = (double(l) + 0.5) / count;
                    records.append(vertical ? CharacterRecord{text.at(l), box.left() + w / 2,
                                                              box.top() + step * h}
                                            : CharacterRecord{text.at(l), box.left() + step * w,
                                                              box.top() + h / 2});
                }
            }
        }
    }
    return records;
}

// The best window of the largest column of records (the leftmost of equal ones), read top to
// bottom.
std::optional<QString> fromColumns(QList<CharacterRecord> records, double tolerance)
{
    std::stable_sort(
        records.begin(), records.end(),
        [](const CharacterRecord &a, const CharacterRecord &b) { return a.cx < b.cx; });
    QList<QList<CharacterRecord>> columns;
    for (const CharacterRecord &record : records) {
        if (columns.isEmpty() || std::abs(record.cx - columns.last().first().cx) > tolerance)
            columns.append(QList<CharacterRecord>());
        columns.last().append(record);
    }
    const auto largest
        = std::max_element(columns.begin(), columns.end(),
                           [](const auto &a, const auto &b) { return a.size() < b.size(); });
    if (largest->size() < minimumColumnSize)
        return std::nullopt;

    QList<CharacterRecord> column = *largest;
    std::stable_sort(
        column.begin(), column.end(),
        [](const CharacterRecord &a, const CharacterRecord &b) { return a.cy < b.cy; });
    QString characters;
    for (const CharacterRecord &record : column)
        characters.append(record.c);
    return VerticalContainerReader::bestIsoFromCompactSources({characters});
}

} // namespace

bool VerticalContainerReader::isVerticalStackNoise(QStringView compactLine)
{
    // The size check spares most lines the character runs of a size mark (20G, 45G1).
    return std::find(stackNoiseWords.begin(), stackNoiseWords.end(), compactLine)
        != stackNoiseWords.end()
        || ((compactLine.size() == 3 || compactLine.size() == 4)
            && CharacterRuns(compactLine).fit({digits(2), letters(1), digits(0, 1)}));
}

std::optional<QString>
VerticalContainerReader::findVerticalOrCompactContainer(const QStringList &lines,
                                                        QStringView fullText)
{
    QStringList sources;
    const QString stack = stackOfShortLines(lines);
    if (stack.size() >= 10)
        sources.append(stack);
    const QString tokens = runOfShortTokens(fullText);
    if (tokens.size() >= 10)
        sources.append(tokens);
    sources.append(RecognitionText::compact(fullText));
    QString allLines;
    for (const QString &line : lines) {
        const QString piece = RecognitionText::compactCharacter(line);
        if (!isVerticalStackNoise(piece))
            allLines.append(piece);
    }
    sources.append(allLines);
    return bestIsoFromCompactSources(sources);
}

std::optional<QString>
VerticalContainerReader::bestIsoFromCompactSources(const QStringList &sources)
{
    WindowRanking ranking;
    for (const QString &text : sources) {
        const QString source = RecognitionText::compact(text);
        if (source.size() < 10)
            continue;
        for (const QString &reading : {source, reversed(source)}) {
            const qsizetype lastStart = reading.size() > 12 ? reading.size() - 10 : 0;
            for (qsizetype start = 0; start <= lastStart; ++start)
                offerWindow(ranking, reading, start);
        }
    }
    return ranking.best();
}

std::optional<QString>
VerticalContainerReader::verticalContainerFromGeometry(const RecognizedText &recognized)
{
    const QList<CharacterRecord> records = characterRecords(recognized);
    if (records.size() < minimumColumnSize)
        return std::nullopt;
    for (const double tolerance : columnTolerances) {
        if (std::optional<QString> number = fromColumns(records, tolerance))
            return number;
    }
    return std::nullopt;
}
