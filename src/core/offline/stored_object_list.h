#pragma once

#include "core/platform/preference_store.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A list of JSON objects kept in one preference value as compact JSON text, with each
// element's own encoding held beside it. Qt's JSON writer is the dominant cost of changing a
// long list, and a change keeps most elements as they were: storing re-encodes only the
// elements the change added, and reading the text this list last held skips the parse.
class StoredObjectList
{
public:
    // The elements of a stored value. Missing, undecodable or non-list values read as an empty
    // list; elements that are not objects are left out. problem() tells what was left out.
    const QList<QJsonObject> &read(const std::optional<PreferenceStore::Value> &stored);
    // Why the value last read could not be read whole; empty when it could (or was missing).
    [[nodiscard]] const QString &problem() const { return m_problem; }
    // The value that stores these elements; they become the list's elements.
    PreferenceStore::Value write(const QList<QJsonObject> &elements);

private:
    QString m_text;
    QString m_problem;
    QList<QJsonObject> m_elements;
    QList<QByteArray> m_encoded; // empty until an element is first written
};
