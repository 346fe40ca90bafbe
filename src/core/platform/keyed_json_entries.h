#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

class PreferenceStore;

// One JSON object per owner in the preference store, under a fixed prefix and the owner's id as
// given (a driver's shift buffer, his open trip). Without an id nothing is read or written.
class KeyedJsonEntries
{
public:
    KeyedJsonEntries(PreferenceStore &preferences, QStringView prefix);

    [[nodiscard]] QString key(const QString &id) const;
    // Stores the JSON text under the id's key, or removes the entry for none. True without an
    // id; false when the store could not be written.
    bool write(const QString &id, const std::optional<QString> &json);
    // The object under the id's key; nothing when there is none, or it is empty or no object.
    [[nodiscard]] std::optional<QJsonObject> read(const QString &id) const;

private:
    PreferenceStore &m_preferences;
    QString m_prefix;
};
