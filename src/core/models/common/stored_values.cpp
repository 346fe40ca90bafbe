/*
 * Turns loosely typed JSON values into text, and that text into switches. The other readers build
 * on the single-value text(), which keeps an absent or null value apart from an empty text so that
 * each caller can choose its own default.
 */
#include "stored_values.h"

#include <QVariant>

using namespace Qt::StringLiterals;

namespace StoredValues {

std::optional<QString> text(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    // QVariant writes integral numbers without a fraction and booleans as words.
    return value.toVariant().toString();
}

std::optional<QString> text(const QJsonObject &object, QStringView key)
{
    return text(object.value(key));
}

QString textOrEmpty(const QJsonObject &object, QStringView key)
{
    return text(object, key).value_or(QString());
}

bool storedSwitch(const QJsonObject &object, QStringView key, bool fallback)
{
    const QJsonValue value = object.value(key);
    if (value.isBool())
        return value.toBool();
    // A stored number is matched by its text: 0 reads as off and 1 as on, while 2 or an empty text
    // gives the fallback.
    const std::optional<QString> stored = text(value);
    if (!stored)
        return fallback;
    const QString word = stored->trimmed().toLower();
    if (word == u"0" || word == u"false" || word == u"no")
        return false;
    if (word == u"1" || word == u"true" || word == u"yes")
        return true;
    return fallback;
}

void insertNonEmpty(QJsonObject &object, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        object.insert(key, value);
}

} // namespace StoredValues
