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
    [[nodiscard]] static QRegularExpression
    compile(const QString &pattern, Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive);
    [[nodiscard]] static QRegularExpression compileCaseSensitive(const QString &pattern)
    {
        return compile(pattern, Qt::CaseSensitive);
    }

    // The text with every Unicode blank (no-break space, thin space, line and paragraph
    // separators, the byte-order mark) made an ordinary blank.
    [[nodiscard]] static QString withPlainBlanks(QString text);

    // The text with a to z made capitals and every other character as it is, so that offsets
    // stay those of the text: what searching "ignoring case" means for the rules' ASCII
    // words, as in ECMAScript (no Unicode folding such as the long s to S).
    [[nodiscard]] static QString asciiUpper(QStringView text);
    // The text in upper case, as QString::toUpper gives it; an ASCII text, the common case,
    // without the lookups of Unicode case tables.
    [[nodiscard]] static QString upper(QStringView text);
    // As above; a text without a lower-case ASCII letter or a non-ASCII character is shared,
    // not copied.
    [[nodiscard]] static QString upper(const QString &text);
    // Upper case, and only A to Z and 0 to 9 kept.
    [[nodiscard]] static QString compact(QStringView text);
    // As above; a text that is already compact is shared, not copied.
    [[nodiscard]] static QString compact(const QString &text);
    // The compact form of what the recogniser read for one painted character: one letter read
    // twice, as a capital and a small letter ("Pp", "oO"), is that letter once.
    [[nodiscard]] static QString compactCharacter(QStringView text);
    // Every run of whitespace (Unicode blanks included) made one blank.
    [[nodiscard]] static QString collapseWhitespace(QStringView text);
    // Without whitespace and dashes.
    [[nodiscard]] static QString withoutBlanksAndDashes(QStringView text);
    // The trimmed, non-empty pieces of the text between runs of line breaks.
    [[nodiscard]] static QStringList nonEmptyLines(QStringView text);

    // What \s matches once the Unicode blanks are plain: tab, line feed, vertical tab, form
    // feed, carriage return, blank.
    [[nodiscard]] static bool isWhitespace(QChar c)
    {
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    }
    [[nodiscard]] static bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    [[nodiscard]] static bool isAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }
    [[nodiscard]] static bool hasAsciiDigit(QStringView text);
    [[nodiscard]] static bool hasAsciiUpper(QStringView text);

    [[nodiscard]] static bool matches(const QRegularExpression &expression, QStringView text);
    // A group of the first match, or the empty text when nothing matches.
    [[nodiscard]] static QString firstCapture(const QRegularExpression &expression,
                                              QStringView text, int group = 1);
};
