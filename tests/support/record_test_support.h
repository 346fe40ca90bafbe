#pragma once

#include "core/l10n/translation.h"
#include "memory_preference_store.h"

#include <QByteArray>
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

// A stored map or backend row written in a test as JSON text.
inline QJsonObject jsonObject(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// While it lives the interface language is the source language, so that labels are checked in
// Ukrainian whatever the language of the machine that runs the tests.
class SourceLanguage
{
public:
    SourceLanguage()
        : m_translation(m_store, QString(), QStringLiteral("uk"))
        , m_installation(m_translation)
    {
    }

private:
    MemoryPreferenceStore m_store;
    Translation m_translation;
    Translation::Installation m_installation;
};
