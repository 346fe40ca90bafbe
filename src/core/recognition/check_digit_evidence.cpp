#include "check_digit_evidence.h"

#include "recognition_text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr qsizetype numberLength = 11;
constexpr qsizetype categoryIndex = 3;
// The longest line that may be a piece of a number painted down a column (ABCU, 123, 0).
constexpr qsizetype maxColumnPiece = 4;

// Characters the recogniser takes for one another across letters and digits.
constexpr std::array<std::pair<char16_t, char16_t>, 10> lookAlikes{{{u'0', u'O'},
                                                                    {u'0', u'Q'},
                                                                    {u'0', u'D'},
                                                                    {u'1', u'I'},
                                                                    {u'1', u'L'},
                                                                    {u'8', u'B'},
                                                                    {u'5', u'S'},
                                                                    {u'2', u'Z'},
                                                                    {u'6', u'G'},
                                                                    {u'4', u'A'}}};

bool readAs(QChar seen, QChar wanted)
{
    return seen == wanted || std::ranges::any_of(lookAlikes, [seen, wanted](const auto &pair) {
               return (seen == QChar(pair.first) && wanted == QChar(pair.second))
                   || (seen == QChar(pair.second) && wanted == QChar(pair.first));
           });
}

bool holds(QStringView source, QStringView number)
{
    for (qsizetype start = 0; start + numberLength <= source.size(); ++start) {
        bool matches = true;
        for (qsizetype i = 0; i < numberLength && matches; ++i) {
            const QChar seen = source.at(start + i);
            matches = i == categoryIndex ? RecognitionText::isAsciiUpper(seen)
                                         : readAs(seen, number.at(i));
        }
        if (matches)
            return true;
    }
    return false;
}

} // namespace

bool CheckDigitEvidence::checkDigitWasRead(QStringView number, const QStringList &lines)
{
    const QString wanted = RecognitionText::compact(number);
    if (wanted.size() != numberLength)
        return false;
    // A number stands on one line, read left to right, or down a column of lines of a few
    // characters each, read either way; it never runs on from one line into the next.
    QStringList columns;
    QString column;
    for (const QString &line : lines) {
        const QString compact = RecognitionText::compact(line);
        // Noise read as characters makes long lines of junk, in which any eleven characters in
        // a row may pass the check digit test by chance: the number must be most of its line.
        if (compact.size() * 2 <= numberLength * 3 && holds(compact, wanted))
            return true;
        if (compact.size() <= maxColumnPiece)
            column += compact;
        else
            columns.append(std::exchange(column, QString()));
    }
    columns.append(column);
    return std::ranges::any_of(columns, [&wanted](const QString &source) {
        QString upwards = source;
        std::reverse(upwards.begin(), upwards.end());
        return holds(source, wanted) || holds(upwards, wanted);
    });
}
