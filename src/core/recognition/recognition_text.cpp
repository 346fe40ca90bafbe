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

QString RecognitionText::compact(QStringView text)
{
    const QString upper = text.toString().toUpper();
    QString result;
    result.reserve(upper.size());
    for (const QChar c : upper) {
        if (isAsciiUpper(c) || isAsciiDigit(c))
            result.append(c);
    }
    return result;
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
