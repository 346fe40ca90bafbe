#include "check_digit_evidence.h"

#include "container_number_rules.h"
#include "recognition_text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype numberLength = 11;
constexpr qsizetype prefixLength = 10;
constexpr qsizetype categoryIndex = 3;
// The longest line that may be a piece of a number painted down a column (ABCU, 123, 0).
constexpr qsizetype maxColumnPiece = 4;

// Characters read, each with how sure the recogniser was of it.
struct ReadCharacters
{
    QString characters;
    QList<double> sureness;
    // Whether no small letter was read among them.
    bool capitalsOnly = true;

    void append(QStringView text, std::optional<double> confidence)
    {
        capitalsOnly
            = capitalsOnly && std::ranges::none_of(text, [](QChar c) { return c.isLower(); });
        const QString compact = RecognitionText::compact(text);
        characters += compact;
        for (qsizetype i = 0; i < compact.size(); ++i)
            sureness.append(confidence.value_or(1.0));
    }
    void append(const ReadCharacters &more)
    {
        characters += more.characters;
        sureness += more.sureness;
    }
    [[nodiscard]] ReadCharacters reversed() const
    {
        ReadCharacters backwards = *this;
        std::reverse(backwards.characters.begin(), backwards.characters.end());
        std::reverse(backwards.sureness.begin(), backwards.sureness.end());
        return backwards;
    }

    // Noise read as characters makes long lines of junk, in which any eleven characters in a
    // row may pass the check digit test by chance: a number must be most of its line.
    [[nodiscard]] bool isMostlyANumber() const { return characters.size() * 2 <= numberLength * 3; }

    // Three or four letters alone: an owner code painted on a line of its own.
    [[nodiscard]] bool isOwnerCode() const
    {
        return characters.size() >= 3 && characters.size() <= 4
            && std::ranges::all_of(characters, RecognitionText::isAsciiUpper);
    }

    // The wanted characters (a number, or its first ten) in a row, each read surely.
    [[nodiscard]] bool holds(QStringView number) const
    {
        for (qsizetype start = 0; start + number.size() <= characters.size(); ++start) {
            bool matches = true;
            for (qsizetype i = 0; i < number.size() && matches; ++i) {
                const QChar seen = characters.at(start + i);
                matches = sureness.at(start + i) >= CheckDigitEvidence::minConfidence
                    && (i == categoryIndex ? RecognitionText::isAsciiUpper(seen)
                                           : ContainerNumberRules::mayBeReadAs(seen, number.at(i)));
            }
            if (matches)
                return true;
        }
        return false;
    }

    // The line's letters and digits are the number itself, in capitals, and none read below
    // the floor of an unsure line: each as written, or as the container rules always repair it
    // at its place (1 in the owner code is I, O among the digits is 0). That repair is the same
    // whatever the check digit, so unlike a look-alike chosen to fit, it cannot make one pass.
    [[nodiscard]] bool isExactly(QStringView number) const
    {
        return capitalsOnly
            && (characters == number
                || (characters.size() == numberLength
                    && ContainerNumberRules::sanitizeContainer(characters) == number))
            && std::ranges::all_of(sureness, [](double sure) {
                   return sure >= CheckDigitEvidence::minExactLineConfidence;
               });
    }
};

QList<ReadCharacters> linesOf(const RecognizedText &recognized)
{
    QList<ReadCharacters> lines;
    for (const RecognizedTextBlock &block : recognized.blocks) {
        for (const RecognizedTextLine &line : block.lines) {
            ReadCharacters read;
            for (const RecognizedTextElement &element : line.elements)
                read.append(element.text, element.confidence);
            if (line.elements.isEmpty())
                read.append(line.text, std::nullopt);
            lines.append(read);
        }
    }
    if (recognized.blocks.isEmpty()) {
        for (const QString &line : RecognitionText::nonEmptyLines(recognized.text)) {
            ReadCharacters read;
            read.append(line, std::nullopt);
            lines.append(read);
        }
    }
    return lines;
}

// Whether the lines hold the wanted characters read surely. A number stands on one line, read
// left to right; on its owner code's line and the line right under it; or down a column of
// lines of a few characters each, read either way. It never runs on from one line of its own
// into the next.
bool readSurely(const QString &wanted, const QList<ReadCharacters> &lines)
{
    QList<ReadCharacters> columns;
    ReadCharacters column;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ReadCharacters &line = lines.at(i);
        if (line.isMostlyANumber() && line.holds(wanted))
            return true;
        if (line.isOwnerCode() && i + 1 < lines.size()) {
            ReadCharacters ownerAndSerial = line;
            ownerAndSerial.append(lines.at(i + 1));
            if (ownerAndSerial.isMostlyANumber() && ownerAndSerial.holds(wanted))
                return true;
        }
        if (line.characters.size() <= maxColumnPiece)
            column.append(line);
        else
            columns.append(std::exchange(column, ReadCharacters()));
    }
    columns.append(column);
    return std::ranges::any_of(columns, [&wanted](const ReadCharacters &source) {
        return source.holds(wanted) || source.reversed().holds(wanted);
    });
}

} // namespace

bool CheckDigitEvidence::checkDigitWasRead(QStringView number, const RecognizedText &recognized)
{
    const QString wanted = RecognitionText::compact(number);
    if (wanted.size() != numberLength)
        return false;
    const QList<ReadCharacters> lines = linesOf(recognized);
    return std::ranges::any_of(
               lines, [&wanted](const ReadCharacters &line) { return line.isExactly(wanted); })
        || readSurely(wanted, lines);
}

bool CheckDigitEvidence::prefixWasRead(QStringView prefix, const RecognizedText &recognized)
{
    const QString wanted = RecognitionText::compact(prefix);
    return wanted.size() == prefixLength && readSurely(wanted, linesOf(recognized));
}
