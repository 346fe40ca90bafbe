#include "check_digit_evidence.h"

#include "container_number_rules.h"
#include "recognition_text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype numberLength = 11;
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

    [[nodiscard]] bool holds(QStringView number) const
    {
        for (qsizetype start = 0; start + numberLength <= characters.size(); ++start) {
            bool matches = true;
            for (qsizetype i = 0; i < numberLength && matches; ++i) {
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

} // namespace

bool CheckDigitEvidence::checkDigitWasRead(QStringView number, const RecognizedText &recognized)
{
    const QString wanted = RecognitionText::compact(number);
    if (wanted.size() != numberLength)
        return false;
    // A number stands on one line, read left to right, or down a column of lines of a few
    // characters each, read either way; it never runs on from one line into the next.
    QList<ReadCharacters> columns;
    ReadCharacters column;
    for (const ReadCharacters &line : linesOf(recognized)) {
        // Noise read as characters makes long lines of junk, in which any eleven characters in
        // a row may pass the check digit test by chance: the number must be most of its line.
        if (line.isExactly(wanted)
            || (line.characters.size() * 2 <= numberLength * 3 && line.holds(wanted)))
            return true;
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
