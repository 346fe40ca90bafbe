/*
 * Reads loosely typed JSON members into Qt types and writes a few text forms back. The optional
 * readers decide what counts as a value and return nullopt for the rest; their counterparts with a
 * fallback only add value_or, so a rule changed in an optional reader reaches both. Text and
 * number readers accept each other's JSON type, as far as it converts, whereas the plain string
 * readers take JSON strings only.
 */
#include "json_fields.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace JsonFields {

QString string(const QJsonObject &object, QStringView key, const QString &fallback)
{
    // The fallback covers a missing or non-string member; an empty string is a value and is
    // returned as such.
    return optionalString(object, key).value_or(fallback);
}

std::optional<QString> optionalString(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QString text(const QJsonObject &object, QStringView key, const QString &fallback)
{
    return optionalText(object, key).value_or(fallback);
}

std::optional<QString> optionalText(const QJsonObject &object, QStringView key)
{
    return optionalText(object.value(key));
}

QString text(const QJsonValue &value)
{
    return optionalText(value).value_or(QString());
}

QString firstText(const QJsonObject &object, std::initializer_list<QStringView> keys)
{
    for (const QStringView key : keys) {
        const QJsonValue value = object.value(key);
        // The first key that is present and not null decides, even if its text is empty: with a =
        // "" and b = "x", asking for a then b gives the empty text.
        if (!value.isNull() && !value.isUndefined())
            return text(value);
    }
    return {};
}

std::optional<QString> optionalText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers are written without a fraction or exponent, so an id sent as 42.0 reads
        // "42".
        if (number == double(qint64(number)))
            return QString::number(qint64(number));
        // Seventeen significant digits let the text be read back to the same double, at the price
        // of forms such as 0.10000000000000001 for 0.1.
        return QString::number(number, 'g', 17);
    }
    return std::nullopt;
}

std::optional<double> optionalNumber(const QJsonObject &object, QStringView key)
{
    return optionalNumber(object.value(key));
}

std::optional<double> optionalNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

double number(const QJsonObject &object, QStringView key, double fallback)
{
    return optionalNumber(object, key).value_or(fallback);
}

std::optional<qint64> optionalInteger(const QJsonObject &object, QStringView key)
{
    const std::optional<double> value = optionalNumber(object, key);
    // Text such as "inf" or "nan" can pass as a number, and clamping would not remove a NaN, so
    // this check has to come first.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    // Beyond the range of qint64 the conversion would be undefined.
    constexpr double limit = 9.2e18;
    // The fraction is cut off toward zero: 3.9 gives 3 and -3.9 gives -3.
    return qint64(std::clamp(*value, -limit, limit));
}

qint64 integer(const QJsonObject &object, QStringView key, qint64 fallback)
{
    return optionalInteger(object, key).value_or(fallback);
}

std::optional<bool> optionalBoolean(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isBool())
        return value.toBool();
    // Only the two words count as text: the string "1" gives nullopt, while the number 1 below is
    // true.
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        if (text == u"true")
            return true;
        if (text == u"false")
            return false;
    }
    if (value.isDouble())
        return value.toDouble() != 0;
    return std::nullopt;
}

bool boolean(const QJsonObject &object, QStringView key, bool fallback)
{
    return optionalBoolean(object, key).value_or(fallback);
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDateTime value = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!value.isValid()) {
        // PostgreSQL writes "2026-01-05 08:00:00+00" with a blank and a short offset.
        QString normalised = trimmed;
        if (normalised.size() > 10 && normalised.at(10) == u' ')
            normalised[10] = u'T';
        // Anchored at the end, so +00 becomes +00:00 while a full offset such as +05:30 is left as
        // it is.
        static const QRegularExpression shortOffset(u"([+-]\\d\\d)$"_s);
        normalised.replace(shortOffset, u"\\1:00"_s);
        value = QDateTime::fromString(normalised, Qt::ISODateWithMs);
    }
    return value.isValid() ? std::optional<QDateTime>(value) : std::nullopt;
}

std::optional<QDateTime> dateTime(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? parseDateTime(value.toString()) : std::nullopt;
}

QString dateTimeText(const QDateTime &value)
{
    // For a local-time value Qt writes no offset, so such a text is read back as local time of the
    // reading machine.
    return value.toString(Qt::ISODateWithMs);
}

QString localIsoMicrosText(const QDateTime &value)
{
    // Qt delivers milliseconds, so three zeros fill the fraction up to six digits: .123 becomes
    // .123000. The text carries no offset.
    return value.toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s) + u"000"_s;
}

QStringList stringList(const QJsonObject &object, QStringView key)
{
    QStringList list;
    for (const QJsonValue &item : object.value(key).toArray()) {
        // Other items are skipped, so positions can shift: ["a", 1, "b"] gives a and b.
        if (item.isString())
            list.append(item.toString());
    }
    return list;
}

QJsonObject object(const QJsonObject &object, QStringView key)
{
    // A missing member or one of another type gives an empty object, which the caller cannot tell
    // from a stored {}.
    return object.value(key).toObject();
}

QJsonArray array(const QJsonObject &object, QStringView key)
{
    return object.value(key).toArray();
}

// Composed by hand because QJsonObject sorts its keys, which would lose the order of the members.
// Keys pass through the same conversion as values, so they are quoted and escaped too. A repeated
// key is written twice.
QString orderedObjectText(const QList<std::pair<QString, QJsonValue>> &members)
{
    // A value's own JSON text: that of a one-element array without its brackets.
    const auto valueText = [](const QJsonValue &value) {
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    };
    QStringList texts;
    texts.reserve(members.size());
    for (const auto &[key, value] : members)
        texts.append(valueText(key) + u':' + valueText(value));
    return u'{' + texts.join(u',') + u'}';
}

std::optional<QJsonObject> parseObject(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Empty input is a parse error and a top-level array is not an object; both give nullopt,
    // while {} gives an empty object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QJsonObject> parseObject(const QString &json)
{
    return parseObject(json.toUtf8());
}

} // namespace JsonFields
