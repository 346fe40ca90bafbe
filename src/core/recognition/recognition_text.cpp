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
    expression.optimize();
    Q_ASSERT_X(expression.isValid(), "RecognitionText::compile",
               qUtf8Printable(expression.errorString()));
    return expression;
}

QString RecognitionText::withPlainBlanks(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x80)
            continue;
        const QChar::Category category = c.category();
        if (category == QChar::Separator_Space || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || c.unicode() == 0xFEFF) {
            c = u' ';
        }
    }
    return text;
}

QString RecognitionText::asciiUpper(QStringView text)
{
    QString upper = text.toString();
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}

QString RecognitionText::upper(QStringView text)
{
    const bool ascii
        = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? asciiUpper(text) : text.toString().toUpper();
}

QString RecognitionText::upper(const QString &text)
{
    const bool unchanged = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x80 && !(c >= u'a' && c <= u'z');
    });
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
    const QString upperText = upper(text);
    QString result(upperText.size(), Qt::Uninitialized);
    QChar *end = result.data();
    for (const QChar c : upperText) {
        if (isAsciiUpper(c) || isAsciiDigit(c))
            *end++ = c;
    }
    result.truncate(end - result.constData());
    return result;
}

QString RecognitionText::collapseWhitespace(QStringView text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    bool inRun = false;
    for (const QChar c : withPlainBlanks(text.toString())) {
        if (!isWhitespace(c))
            collapsed.append(c);
        else if (!inRun)
            collapsed.append(u' ');
        inRun = isWhitespace(c);
    }
    return collapsed;
}

QString RecognitionText::withoutBlanksAndDashes(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace() && c != u'-')
            result.append(c);
    }
    return result;
}

QStringList RecognitionText::nonEmptyLines(QStringView text)
{
    QStringList lines;
    for (const QStringView piece : text.tokenize(u'\n')) {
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
    return expression.match(text).hasMatch();
}

QString RecognitionText::firstCapture(const QRegularExpression &expression, QStringView text,
                                      int group)
{
    const QRegularExpressionMatch match = expression.match(text);
    return match.hasMatch() ? match.captured(group) : QString();
}
