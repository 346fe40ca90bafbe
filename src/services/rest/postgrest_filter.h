#pragma once

#include <QString>
#include <QStringList>

// Builds the query parts of table requests in the service's filter language. Every value is
// encoded as a URI query component, and values inside "in.(...)" and "or=(...)" lists are
// quoted, so no character of a value (",", ")", '"', "&", "=") can change the filter.
namespace PostgrestFilter {

[[nodiscard]] QString eq(const QString &column, const QString &value);
[[nodiscard]] QString neq(const QString &column, const QString &value);
[[nodiscard]] QString gt(const QString &column, const QString &value);
[[nodiscard]] QString gte(const QString &column, const QString &value);
[[nodiscard]] QString lt(const QString &column, const QString &value);
[[nodiscard]] QString lte(const QString &column, const QString &value);
[[nodiscard]] QString ilike(const QString &column, const QString &pattern);
[[nodiscard]] QString in(const QString &column, const QStringList &values);
[[nodiscard]] QString isNull(const QString &column);

// One condition of an or=(...) group, e.g. condition("phone", "eq", "316...").
[[nodiscard]] QString condition(const QString &column, const QString &op, const QString &value);
// "or=(" + the conditions joined by "," + ")", encoded.
[[nodiscard]] QString anyOf(const QStringList &conditions);

// "select=" with the columns joined by ",".
[[nodiscard]] QString select(const QStringList &columns);
// "order=" with "column.asc" / "column.desc" items joined by ",".
[[nodiscard]] QString order(const QStringList &items);
[[nodiscard]] QString limit(int count);

// Joins query parts with "&".
[[nodiscard]] QString join(const QStringList &parts);

// A value as a URI query component.
[[nodiscard]] QString encode(const QString &value);
// A value quoted for a list item: "..." with '"' and '\' escaped.
[[nodiscard]] QString quoted(const QString &value);

} // namespace PostgrestFilter
