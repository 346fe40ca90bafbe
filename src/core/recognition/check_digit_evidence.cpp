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

// Whether a character read at the place of a wanted one is that one: as written or as its
// look-alike, the category letter being any letter.
bool readsAs(QChar seen, QStringView wanted, qsizetype place)
{
    return place == categoryIndex ? RecognitionText::isAsciiUpper(seen)
                                  : ContainerNumberRules::mayBeReadAs(seen, wanted.at(place));
}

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
        const QString compact = RecognitionText::compactCharacter(text);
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

    // Marks the places of the wanted characters (a number, or its first ten) that a row of
    // these characters reads surely, in every window of the row that reads the wanted
    // characters, each as written or as its look-alike, but for at most the given number.
    void markSurePlaces(QStringView wanted, qsizetype maxMisreads, QList<bool> &sure) const
    {
        for (qsizetype start = 0; start + wanted.size() <= characters.size(); ++start) {
            qsizetype misreads = 0;
            for (qsizetype i = 0; i < wanted.size() && misreads <= maxMisreads; ++i)
                misreads += !readsAs(characters.at(start + i), wanted, i);
            if (misreads > maxMisreads)
                continue;
            for (qsizetype i = 0; i < wanted.size(); ++i) {
                if (sureness.at(start + i) >= CheckDigitEvidence::minConfidence
                    && readsAs(characters.at(start + i), wanted, i))
                    sure[i] = true;
            }
        }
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

// The rows of the lines that may hold a number: a line, read left to right, when the number is
// most of it; an owner code's line with the line right under it; a column of lines of a few
// characters each, read either way. A number never runs on from one line of its own into the
// next.
QList<ReadCharacters> rowsOf(const QList<ReadCharacters> &lines)
{
    QList<ReadCharacters> rows;
    ReadCharacters column;
    const auto endColumn = [&] {
        rows.append(column);
        rows.append(std::exchange(column, ReadCharacters()).reversed());
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ReadCharacters &line = lines.at(i);
        if (line.isMostlyANumber())
            rows.append(line);
        if (line.isOwnerCode() && i + 1 < lines.size()) {
            ReadCharacters ownerAndSerial = line;
            ownerAndSerial.append(lines.at(i + 1));
            if (ownerAndSerial.isMostlyANumber())
                rows.append(ownerAndSerial);
        }
        if (line.characters.size() <= maxColumnPiece)
            column.append(line);
        else
            endColumn();
    }
    endColumn();
    return rows;
}

// Whether every wanted character is read surely at its place in a row of the recognitions that
// reads the wanted characters but for at most the given number of misreads.
bool readSurely(QStringView wanted, const QList<RecognizedText> &recognitions,
                qsizetype maxMisreads)
{
    QList<bool> sure(wanted.size(), false);
    for (const RecognizedText &recognized : recognitions) {
        for (const ReadCharacters &row : rowsOf(linesOf(recognized)))
            row.markSurePlaces(wanted, maxMisreads, sure);
    }
    return !sure.contains(false);
}

} // namespace

bool CheckDigitEvidence::checkDigitWasRead(QStringView number, const RecognizedText &recognized)
{
    return checkDigitWasRead(number, QList<RecognizedText>{recognized});
}

bool CheckDigitEvidence::checkDigitWasRead(QStringView number,
                                           const QList<RecognizedText> &recognitions)
{
    const QString wanted = RecognitionText::compact(number);
    if (wanted.size() != numberLength)
        return false;
    const auto exactLine = [&wanted](const RecognizedText &recognized) {
        return std::ranges::any_of(linesOf(recognized), [&wanted](const ReadCharacters &line) {
            return line.isExactly(wanted);
        });
    };
    return std::ranges::any_of(recognitions, exactLine)
        || readSurely(wanted, recognitions, maxMisreadsAcross);
}

bool CheckDigitEvidence::prefixWasRead(QStringView prefix, const RecognizedText &recognized)
{
    const QString wanted = RecognitionText::compact(prefix);
    return wanted.size() == prefixLength && readSurely(wanted, {recognized}, 0);
}
