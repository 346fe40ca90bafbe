/*
 * Gives each id one preference entry, at the place key() names for both writing and reading.
 * write() stores the text unchecked and parsing waits until read(), so text that is no JSON object
 * is stored with success and later read as nothing.
 */
#include "keyed_json_entries.h"

#include "preference_store.h"

#include <QJsonDocument>

KeyedJsonEntries::KeyedJsonEntries(PreferenceStore &preferences, QStringView prefix)
    : m_preferences(preferences)
    , m_prefix(prefix.toString())
{
}

QString KeyedJsonEntries::key(const QString &id) const
{
    return m_prefix + id;
}

bool KeyedJsonEntries::write(const QString &id, const std::optional<QString> &json)
{
    if (id.isEmpty())
        return true;
    return json ? m_preferences.setString(key(id), *json) : m_preferences.remove(key(id));
}

std::optional<QJsonObject> KeyedJsonEntries::read(const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    const QString stored = m_preferences.string(key(id)).value_or(QString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8(), &error);
    if (stored.isEmpty() || error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}
