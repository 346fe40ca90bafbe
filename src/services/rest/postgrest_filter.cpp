/*
 * Turns column names, operators and values into "column=operator.value" query parts that join()
 * strings together with "&". Comparisons encode the value alone, while list, group, select and
 * order parts are first assembled as plain text and then encoded once as a whole.
 */
#include "postgrest_filter.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace PostgrestFilter {

namespace {

QString operatorFilter(const QString &column, QStringView op, const QString &value)
{
    return column + u"="_s + op + u"."_s + encode(value);
}

} // namespace

QString encode(const QString &value)
{
    // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString quoted(const QString &value)
{
    QString escaped = value;
    // Backslashes go first, otherwise those added before the quotes would be doubled again: a"b
    // becomes "a\"b".
    escaped.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    return u'"' + escaped + u'"';
}

QString eq(const QString &column, const QString &value)
{
    return operatorFilter(column, u"eq", value);
}

QString neq(const QString &column, const QString &value)
{
    return operatorFilter(column, u"neq", value);
}

QString gt(const QString &column, const QString &value)
{
    return operatorFilter(column, u"gt", value);
}

QString gte(const QString &column, const QString &value)
{
    return operatorFilter(column, u"gte", value);
}

QString lt(const QString &column, const QString &value)
{
    return operatorFilter(column, u"lt", value);
}

QString lte(const QString &column, const QString &value)
{
    return operatorFilter(column, u"lte", value);
}

QString ilike(const QString &column, const QString &pattern)
{
    return operatorFilter(column, u"ilike", pattern);
}

QString in(const QString &column, const QStringList &values)
{
    QStringList items;
    items.reserve(values.size());
    for (const QString &value : values)
        items.append(quoted(value));
    // Encoded after joining, so ("a","b") goes out as %28%22a%22%2C%22b%22%29. An empty list
    // yields "()".
    return column + u"=in."_s + encode(u'(' + items.join(u',') + u')');
}

QString isNull(const QString &column)
{
    return column + u"=is.null"_s;
}

QString condition(const QString &column, const QString &op, const QString &value)
{
    // Left unencoded because anyOf() encodes the whole group; encoding here too would turn each
    // "%" into "%25".
    return column + u'.' + op + u'.' + quoted(value);
}

QString anyOf(const QStringList &conditions)
{
    return u"or="_s + encode(u'(' + conditions.join(u',') + u')');
}

QString select(const QStringList &columns)
{
    return u"select="_s + encode(columns.join(u','));
}

QString order(const QStringList &items)
{
    return u"order="_s + encode(items.join(u','));
}

QString limit(int count)
{
    return u"limit="_s + QString::number(count);
}

QString join(const QStringList &parts)
{
    // The parts must already be encoded, as "&" is added between them and nothing is escaped here.
    return parts.join(u'&');
}

} // namespace PostgrestFilter
