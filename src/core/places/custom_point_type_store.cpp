/*
 * Keeps a short list of texts in one preference, newest first. Reading and writing share the same
 * clean-up, so a value of another type counts as an empty list and too short entries disappear for
 * good with the next write.
 */
#include "custom_point_type_store.h"

#include "core/platform/preference_store.h"

namespace {

[[nodiscard]] QStringList usableTypes(const std::optional<PreferenceStore::Value> &stored)
{
    QStringList types;
    // The preference can hold other kinds of value; asking for a list without this check would
    // throw.
    if (!stored || !std::holds_alternative<QStringList>(*stored))
        return types;
    for (const QString &type : std::get<QStringList>(*stored)) {
        const QString trimmed = type.trimmed();
        if (trimmed.size() >= CustomPointTypeStore::minLength)
            types.append(trimmed);
    }
    return types;
}

} // namespace

CustomPointTypeStore::CustomPointTypeStore(PreferenceStore &preferences)
    : m_preferences(preferences)
{
}

QStringList CustomPointTypeStore::load() const
{
    return usableTypes(m_preferences.value(key.toString()));
}

void CustomPointTypeStore::remember(const QString &type)
{
    const QString newest = type.trimmed();
    if (newest.size() < minLength)
        return;
    // The list is rebuilt from the value handed to the callback, not from an earlier load(), so
    // the change applies to what is stored at that moment.
    m_preferences.update(key.toString(),
                         [&newest](const std::optional<PreferenceStore::Value> &current)
                             -> std::optional<PreferenceStore::Value> {
                             QStringList types = usableTypes(current);
                             types.removeIf([&newest](const QString &known) {
                                 return known.compare(newest, Qt::CaseInsensitive) == 0;
                             });
                             // With "Ваги" and "Рампа" stored, remembering "ваги" gives "ваги",
                             // "Рампа": the old spelling went just above. A 25th kind pushes the
                             // last one out.
                             types.prepend(newest);
                             return types.mid(0, maxTypes);
                         });
}
