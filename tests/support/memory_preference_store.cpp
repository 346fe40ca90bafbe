/*
 * Keeps preferences in a sorted map, with update() built on value(), setValue() and remove(), so
 * it follows the same rules as they do.
 */
#include "memory_preference_store.h"

std::optional<PreferenceStore::Value> MemoryPreferenceStore::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.cend() ? std::nullopt : std::optional<Value>(*it);
}

bool MemoryPreferenceStore::setValue(const QString &key, const Value &value)
{
    m_values.insert(key, value);
    return true;
}

bool MemoryPreferenceStore::remove(const QString &key)
{
    m_values.remove(key);
    return true;
}

QStringList MemoryPreferenceStore::keys(const QString &prefix) const
{
    QStringList result;
    // Keys sharing a prefix lie side by side in the sorted map: among a.x, b.1, b.2 and c.x, the
    // prefix "b." starts at b.1 and stops at c.x.
    for (auto it = m_values.lowerBound(prefix);
         it != m_values.cend() && it.key().startsWith(prefix); ++it)
        result.append(it.key());
    return result;
}

bool MemoryPreferenceStore::update(const QString &key, const Updater &fn)
{
    const std::optional<Value> next = fn(value(key));
    return next ? setValue(key, *next) : remove(key);
}
