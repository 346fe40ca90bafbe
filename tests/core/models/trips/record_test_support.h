#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

// Small helpers shared by the record tests.
namespace RecordTestSupport {

// A record's JSON on one line, for readable QCOMPARE failures.
inline char *jsonText(const QJsonObject &json)
{
    return qstrdup(QJsonDocument(json).toJson(QJsonDocument::Compact).constData());
}

// The object with the key set to the value, or without the key when the value is undefined.
inline QJsonObject withField(QJsonObject json, const QString &key, const QJsonValue &value)
{
    json.remove(key);
    if (!value.isUndefined())
        json.insert(key, value);
    return json;
}

inline QStringList sortedKeys(const QJsonObject &json)
{
    QStringList keys = json.keys();
    keys.sort();
    return keys;
}

} // namespace RecordTestSupport
