/*
 * Escapes each field before joining, and undoes the escape in the same pass that finds the
 * separators, so an escaped bar is never mistaken for a field boundary.
 */
#include "bar_joined_fields.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QChar fieldSeparator = u'|';
constexpr QChar escapeMark = u'\\';

bool isEscaped(QChar c)
{
    return c == fieldSeparator || c == escapeMark;
}

// Both marks get a backslash in front: a|b\c becomes a\|b\\c.
QString escapedField(const QString &field)
{
    QString escaped;
    escaped.reserve(field.size());
    for (const QChar c : field) {
        if (isEscaped(c))
            escaped.append(escapeMark);
        escaped.append(c);
    }
    return escaped;
}

} // namespace

namespace BarJoinedFields {

QString join(const QStringList &fields)
{
    QStringList escaped;
    escaped.reserve(fields.size());
    for (const QString &field : fields)
        escaped.append(escapedField(field));
    return escaped.join(fieldSeparator);
}

QStringList split(QStringView record, qsizetype fieldCount)
{
    // Starting with one empty field means an empty record yields one empty field, not an empty
    // list.
    QStringList fields{QString()};
    for (qsizetype i = 0; i < record.size(); ++i) {
        const QChar c = record.at(i);
        // This test must precede the separator test. The increment consumes the escaped character,
        // so the loop does not see it again.
        if (c == escapeMark && i + 1 < record.size() && isEscaped(record.at(i + 1)))
            fields.last().append(record.at(++i));
        else if (c == fieldSeparator)
            fields.append(QString());
        else
            fields.last().append(c);
    }
    if (fieldCount > 0 && fields.size() > fieldCount) {
        // The surplus parts are joined before the list is cut: a|b|c|d with a fieldCount of 3
        // gives a, b and c|d.
        const QString last = fields.mid(fieldCount - 1).join(fieldSeparator);
        fields.resize(fieldCount - 1);
        fields.append(last);
    }
    return fields;
}

} // namespace BarJoinedFields
