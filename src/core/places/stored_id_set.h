#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class PreferenceStore;

// A set of ids that the preference store keeps as a string list sorted in ascending text order
// (the pin stores' tombstones and rejections). Ids are trimmed, lower-cased when their kind is
// compared so, and empty ones dropped, both when read and when written.
class StoredIdSet
{
public:
    enum class Case { kept, lowered };

    using Change = std::function<void(QSet<QString> &ids)>;

    // The stored ids; a missing list, or a value that is no list of texts, is an empty one.
    [[nodiscard]] static QSet<QString> read(const PreferenceStore &preferences, const QString &key,
                                            Case idCase);
    // Applies the change to the ids as stored now, in one atomic step of the store, so that
    // ids another process of the program wrote meanwhile are kept; a stored value that is no
    // list of texts is kept aside first. The ids as stored, or nullopt when the store could not
    // be written.
    [[nodiscard]] static std::optional<QSet<QString>>
    update(PreferenceStore &preferences, const QString &key, Case idCase, const Change &change);
};
