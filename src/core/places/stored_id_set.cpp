/*
 * Reads and changes a set of ids held as a string list in the preference store. Reading and
 * updating share one decoder, which cleans each id. An update runs the caller's change on the
 * decoded set, cleans the outcome again and hands it over sorted, all inside the callback given to
 * UnreadableValue::rewrite.
 */
#include "stored_id_set.h"

#include "core/platform/preference_store.h"
#include "core/platform/unreadable_value.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// " Ab " becomes "ab" when lowered and "Ab" when kept.
[[nodiscard]] QString cleanedId(const QString &id, StoredIdSet::Case idCase)
{
    const QString trimmed = id.trimmed();
    return idCase == StoredIdSet::Case::lowered ? trimmed.toLower() : trimmed;
}

[[nodiscard]] QSet<QString> decode(const std::optional<PreferenceStore::Value> &stored,
                                   StoredIdSet::Case idCase, QString *problem = nullptr)
{
    QSet<QString> ids;
    if (!stored)
        return ids;
    // A value of another type gives an empty set, just as a missing one does; only the problem
    // text tells the two apart.
    if (!std::holds_alternative<QStringList>(*stored)) {
        if (problem)
            *problem = u"not a list of texts"_s;
        return ids;
    }
    for (const QString &id : std::get<QStringList>(*stored)) {
        const QString cleaned = cleanedId(id, idCase);
        if (!cleaned.isEmpty())
            ids.insert(cleaned);
    }
    return ids;
}

// A change may insert ids in raw form, so they are cleaned once more: with lowered, "A1" added
// beside "a1" ends as one id.
[[nodiscard]] QSet<QString> cleaned(const QSet<QString> &ids, StoredIdSet::Case idCase)
{
    QSet<QString> result;
    for (const QString &id : ids) {
        const QString clean = cleanedId(id, idCase);
        if (!clean.isEmpty())
            result.insert(clean);
    }
    return result;
}

[[nodiscard]] QStringList sortedList(const QSet<QString> &ids)
{
    // QSet iterates in no fixed order; sorting makes equal sets give equal lists.
    QStringList list(ids.cbegin(), ids.cend());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

QSet<QString> StoredIdSet::read(const PreferenceStore &preferences, const QString &key, Case idCase)
{
    return decode(preferences.value(key), idCase);
}

std::optional<QSet<QString>> StoredIdSet::update(PreferenceStore &preferences, const QString &key,
                                                 Case idCase, const Change &change)
{
    QSet<QString> result;
    const bool stored = UnreadableValue::rewrite(
        preferences, key, [&](const std::optional<PreferenceStore::Value> &current) {
            UnreadableValue::Rewrite rewrite;
            QSet<QString> ids = decode(current, idCase, &rewrite.unreadable);
            change(ids);
            result = cleaned(ids, idCase);
            rewrite.value = sortedList(result);
            return rewrite;
        });
    return stored ? std::optional(result) : std::nullopt;
}
