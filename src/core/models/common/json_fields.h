#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <utility>

// Defensive readers of untrusted JSON (stored local state, backend rows): a missing field
// or one of the wrong type gives the fallback or nullopt, never a crash.
namespace JsonFields {

// A string field; numbers and booleans are not strings and give the fallback.
[[nodiscard]] QString string(const QJsonObject &object, QStringView key,
                             const QString &fallback = {});
[[nodiscard]] std::optional<QString> optionalString(const QJsonObject &object, QStringView key);
// A string field, else a number field written as text (ids that arrive either way).
[[nodiscard]] QString text(const QJsonObject &object, QStringView key,
                           const QString &fallback = {});
[[nodiscard]] std::optional<QString> optionalText(const QJsonObject &object, QStringView key);
// The same rule for a value on its own (a list item): a string, else a number as text.
[[nodiscard]] std::optional<QString> optionalText(const QJsonValue &value);
[[nodiscard]] QString text(const QJsonValue &value);
// The text of the first key whose value is not null, else "": rows that name one value under
// other column names.
[[nodiscard]] QString firstText(const QJsonObject &object, std::initializer_list<QStringView> keys);

// A number field; a string holding a number is accepted too (backends send both).
[[nodiscard]] std::optional<double> optionalNumber(const QJsonObject &object, QStringView key);
[[nodiscard]] std::optional<double> optionalNumber(const QJsonValue &value);
[[nodiscard]] double number(const QJsonObject &object, QStringView key, double fallback = 0);
[[nodiscard]] std::optional<qint64> optionalInteger(const QJsonObject &object, QStringView key);
[[nodiscard]] qint64 integer(const QJsonObject &object, QStringView key, qint64 fallback = 0);

// A boolean field; the strings "true"/"false" and the numbers 1/0 are accepted too.
[[nodiscard]] std::optional<bool> optionalBoolean(const QJsonObject &object, QStringView key);
[[nodiscard]] bool boolean(const QJsonObject &object, QStringView key, bool fallback = false);

// An ISO-8601 date-time field (with or without offset); nullopt when absent or unreadable.
[[nodiscard]] std::optional<QDateTime> dateTime(const QJsonObject &object, QStringView key);
[[nodiscard]] std::optional<QDateTime> parseDateTime(const QString &text);
// The ISO-8601 text of a date-time with milliseconds, as stored.
[[nodiscard]] QString dateTimeText(const QDateTime &value);

// Local time in ISO-8601 form with microseconds and no zone designator
// ("2026-01-05T08:00:00.123000"), as the backend's local time columns and queued entries hold it.
[[nodiscard]] QString localIsoMicrosText(const QDateTime &value);

// An array of strings; items of other types are skipped.
[[nodiscard]] QStringList stringList(const QJsonObject &object, QStringView key);
[[nodiscard]] QJsonObject object(const QJsonObject &object, QStringView key);
[[nodiscard]] QJsonArray array(const QJsonObject &object, QStringView key);

// The compact JSON text of an object with its members in the given order (a QJsonObject sorts
// its keys), for stored values whose documented form fixes the order.
[[nodiscard]] QString orderedObjectText(const QList<std::pair<QString, QJsonValue>> &members);

// Parses a JSON document that must be an object.
[[nodiscard]] std::optional<QJsonObject> parseObject(const QByteArray &json);
[[nodiscard]] std::optional<QJsonObject> parseObject(const QString &json);

} // namespace JsonFields
