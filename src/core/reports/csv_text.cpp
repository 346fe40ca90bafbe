#include "csv_text.h"

using namespace Qt::StringLiterals;

namespace {

// A spreadsheet runs a cell that begins with one of these as a formula, and drops a leading
// tab or line break (a carriage return is written as one) before reading what follows.
bool startsLikeFormula(const QString &value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t'
        || first == u'\n';
}

bool needsQuotes(const QString &value)
{
    for (const QChar c : value) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u';')
            return true;
    }
    return false;
}

} // namespace

QString CsvText::cell(const QString &value)
{
    QString text = value;
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    if (startsLikeFormula(text))
        text.prepend(u'\'');
    if (!needsQuotes(text))
        return text;
    return u'"' + text.replace(u'"', u"\"\""_s) + u'"';
}

QString CsvText::row(const QStringList &cells)
{
    QStringList encoded;
    encoded.reserve(cells.size());
    for (const QString &value : cells)
        encoded.append(cell(value));
    return encoded.join(u',') + u'\n';
}

QByteArray CsvText::fileContent(const QString &text)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
