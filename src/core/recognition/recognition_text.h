#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

// Text helpers shared by the recognition rules.
//
// The rules are written for ECMAScript-style regular expressions (ASCII \d, \w and \b; \s with
// the Unicode blanks; $ only at the very end). Qt's engine differs in three places, handled
// here once so that every rule can be read as written:
// - its \s misses the no-break space and the other Unicode blanks: every public entry point
//   passes its input through withPlainBlanks() first;
// - its $ also matches before a final line break: the patterns end with \z instead;
// - \b only knows ASCII letters: after a word that may end in a Cyrillic letter or another
//   non-ASCII character the patterns use wordEnd instead.
class RecognitionText
{
public:
    // Not followed by a letter, digit or "_", Latin or Cyrillic.
    static constexpr QStringView wordEnd = u"(?![A-Za-z0-9_\\x{0400}-\\x{04FF}])";

    // Compiles a rule's pattern; the patterns are compiled once per process by their owners.
    [[nodiscard]] static QRegularExpression compile(const QString &pattern,
                                                    Qt::CaseSensitivity caseSensitivity);

    // The text with every Unicode blank (no-break space, thin space, line and paragraph
    // separators, the byte-order mark) made an ordinary blank.
    [[nodiscard]] static QString withPlainBlanks(QString text);

    // Upper case, and only A to Z and 0 to 9 kept.
    [[nodiscard]] static QString compact(QStringView text);
    // Without whitespace and dashes.
    [[nodiscard]] static QString withoutBlanksAndDashes(QStringView text);
    // The trimmed, non-empty pieces of the text between runs of line breaks.
    [[nodiscard]] static QStringList nonEmptyLines(QStringView text);

    [[nodiscard]] static bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    [[nodiscard]] static bool isAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }
    [[nodiscard]] static bool hasAsciiDigit(QStringView text);
    [[nodiscard]] static bool hasAsciiUpper(QStringView text);

    [[nodiscard]] static bool matches(const QRegularExpression &expression, QStringView text);
    // A group of the first match, or the empty text when nothing matches.
    [[nodiscard]] static QString firstCapture(const QRegularExpression &expression,
                                              QStringView text, int group = 1);
};
