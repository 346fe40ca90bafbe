/*
 * Implements the text helpers on which the recognition rules rest. Most of them make one pass over
 * the text and collect what they keep in a TextBuilder. Case conversion takes a short path for
 * ASCII and falls back to Qt's Unicode mapping at the first other character. The QString overloads
 * of upper() and compact() first check whether anything would change and otherwise hand over to
 * the view overloads.
 */
#include "recognition_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QRegularExpression RecognitionText::compile(const QString &pattern,
                                            Qt::CaseSensitivity caseSensitivity)
{
    QRegularExpression expression(pattern,
                                  caseSensitivity == Qt::CaseInsensitive
                                      ? QRegularExpression::CaseInsensitiveOption
                                      : QRegularExpression::NoPatternOption);
    // Has the pattern compiled now, so that the cost does not fall on a later match.
    expression.optimize();
    // Checked only in builds with assertions; elsewhere an invalid pattern simply never matches.
    Q_ASSERT_X(expression.isValid(), "RecognitionText::compile",
               qUtf8Printable(expression.errorString()));
    return expression;
}

namespace {

// A blank outside ASCII: the no-break space and the other Unicode spaces, the line and
// paragraph separators, the byte-order mark.
[[nodiscard]] bool isUnicodeBlank(QChar c)
{
    if (c.unicode() < 0x80)
        return false;
    const QChar::Category category = c.category();
    // The byte-order mark is named separately because Unicode classes it as a format character,
    // not as a separator.
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph || c.unicode() == 0xFEFF;
}

[[nodiscard]] QChar asciiUpperChar(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

// The helpers below write into one buffer of the text's length and cut it to what they kept.
class TextBuilder
{
public:
    explicit TextBuilder(qsizetype capacity)
        : m_text(capacity, Qt::Uninitialized)
        , m_end(m_text.data())
    {
    }

    // Has no bounds check: a caller may append at most one character for each character of the
    // capacity.
    void append(QChar c) { *m_end++ = c; }
    QString take()
    {
        // Cuts off the part of the buffer that was never initialised. The builder is spent after
        // this, as m_end no longer belongs to its text.
        m_text.truncate(m_end - m_text.constData());
        return std::move(m_text);
    }

private:
    // Must stay declared before m_end, which is initialised from its data.
    QString m_text;
    QChar *m_end;
};

// Only A to Z and 0 to 9 of an upper-cased text.
[[nodiscard]] QString lettersAndDigits(QStringView upperText)
{
    TextBuilder result(upperText.size());
    for (const QChar c : upperText) {
        if (RecognitionText::isAsciiUpper(c) || RecognitionText::isAsciiDigit(c))
            result.append(c);
    }
    return result.take();
}

} // namespace

QString RecognitionText::withPlainBlanks(QString text)
{
    // A null text has always come back empty rather than null.
    if (text.isNull())
        return u""_s;
    // Only a text that holds such a blank is written to, so that the others stay shared.
    const auto first = std::find_if(text.cbegin(), text.cend(), isUnicodeBlank);
    if (first == text.cend())
        return text;
    // Kept as an index because the non-const begin() below may detach the string and leave the
    // iterator pointing into the old data.
    const qsizetype from = first - text.cbegin();
    std::replace_if(text.begin() + from, text.end(), isUnicodeBlank, QChar(u' '));
    return text;
}

QString RecognitionText::asciiUpper(QStringView text)
{
    TextBuilder upper(text.size());
    for (const QChar c : text)
        upper.append(asciiUpperChar(c));
    return upper.take();
}

QString RecognitionText::upper(QStringView text)
{
    // A buffer of the text's length is enough, since only ASCII, which maps one to one, is written
    // to it. At the first other character the partial result is dropped.
    TextBuilder upper(text.size());
    for (const QChar c : text) {
        // Unicode case mapping may change the length (the sharp s becomes SS).
        if (c.unicode() >= 0x80)
            return text.toString().toUpper();
        upper.append(asciiUpperChar(c));
    }
    return upper.take();
}

QString RecognitionText::upper(const QString &text)
{
    const bool unchanged = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x80 && !(c >= u'a' && c <= u'z');
    });
    // The explicit view selects the other overload; passing the string itself would call this
    // method again without end.
    return unchanged ? text : upper(QStringView(text));
}

QString RecognitionText::compact(const QString &text)
{
    const bool unchanged = std::all_of(text.begin(), text.end(),
                                       [](QChar c) { return isAsciiUpper(c) || isAsciiDigit(c); });
    return unchanged ? text : compact(QStringView(text));
}

QString RecognitionText::compact(QStringView text)
{
    TextBuilder result(text.size());
    for (const QChar c : text) {
        // A letter outside ASCII may have an ASCII capital (the dotless i is I).
        if (c.unicode() >= 0x80)
            return lettersAndDigits(upper(text));
        const QChar capital = asciiUpperChar(c);
        if (isAsciiUpper(capital) || isAsciiDigit(capital))
            result.append(capital);
    }
    return result.take();
}

QString RecognitionText::compactCharacter(QStringView text)
{
    const QString compacted = compact(text);
    // The two characters must differ as read, so "Pp" gives "P" but "PP" stays "PP". The size test
    // on the text keeps a single "ß", whose compact form is "SS", from being halved.
    const bool oneLetterTwice = text.size() == 2 && compacted.size() == 2
        && compacted.at(0) == compacted.at(1) && text.at(0) != text.at(1)
        && isAsciiUpper(compacted.at(0));
    return oneLetterTwice ? compacted.first(1) : compacted;
}

QString RecognitionText::collapseWhitespace(QStringView text)
{
    TextBuilder collapsed(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        // Tests the Unicode blanks itself, so the text need not have gone through
        // withPlainBlanks(). Blanks at the ends are not trimmed: a text with two blanks before "A"
        // keeps one.
        const bool blank = isWhitespace(c) || isUnicodeBlank(c);
        if (!blank)
            collapsed.append(c);
        else if (!inRun)
            collapsed.append(u' ');
        inRun = blank;
    }
    return collapsed.take();
}

QString RecognitionText::withoutBlanksAndDashes(QStringView text)
{
    TextBuilder result(text.size());
    for (const QChar c : text) {
        // Only the ASCII hyphen counts as a dash here; an en dash stays.
        if (!c.isSpace() && c != u'-')
            result.append(c);
    }
    return result.take();
}

QStringList RecognitionText::nonEmptyLines(QStringView text)
{
    QStringList lines;
    for (const QStringView piece : text.tokenize(u'\n')) {
        // The second split handles both lone carriage returns and CR LF: "A\r\nB" gives "A", an
        // empty piece that is dropped, and "B".
        for (const QStringView part : piece.tokenize(u'\r')) {
            const QStringView line = part.trimmed();
            if (!line.isEmpty())
                lines.append(line.toString());
        }
    }
    return lines;
}

bool RecognitionText::hasAsciiDigit(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isAsciiDigit);
}

bool RecognitionText::hasAsciiUpper(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isAsciiUpper);
}

bool RecognitionText::matches(const QRegularExpression &expression, QStringView text)
{
    // Finds the pattern anywhere in the text; a rule that means the whole text has to anchor
    // itself.
    return expression.match(text).hasMatch();
}

QString RecognitionText::firstCapture(const QRegularExpression &expression, QStringView text,
                                      int group)
{
    const QRegularExpressionMatch match = expression.match(text);
    // An empty result does not tell a failed match from a group that took no part in it.
    return match.hasMatch() ? match.captured(group) : QString();
}
