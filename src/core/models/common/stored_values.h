#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Readers and writers of company settings and CMR notes as the other clients store them: a
// value may arrive as a string, a number or a boolean and is read by its text; texts that
// are empty are left out.
namespace StoredValues {

// The value as text (numbers without a trailing ".0", booleans as "true"/"false");
// nullopt for an absent or null value.
[[nodiscard]] std::optional<QString> text(const QJsonValue &value);
[[nodiscard]] std::optional<QString> text(const QJsonObject &object, QStringView key);
[[nodiscard]] QString textOrEmpty(const QJsonObject &object, QStringView key);

// A switch that older clients stored as text: a JSON boolean as it is; "0", "false" and
// "no" are off and "1", "true" and "yes" on (trimmed, any case); anything else, absent
// or null gives the fallback.
[[nodiscard]] bool storedSwitch(const QJsonObject &object, QStringView key, bool fallback);

// A stored key and the record field it holds, for records read and written field by field.
template<typename Record, typename Value> struct KeyedField
{
    QStringView key;
    Value Record::*field;
};

// Inserts the text only when it is not empty.
void insertNonEmpty(QJsonObject &object, const QString &key, const QString &value);

} // namespace StoredValues
