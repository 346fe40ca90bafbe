/*
 * Sums points per name, using an index from the lower-case name to a position in a list that keeps
 * insertion order.
 */
#include "scored_names.h"

#include <algorithm>

void ScoredNames::add(const QString &name, qint64 points)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    const QString key = trimmed.toLower();
    const auto known = m_index.constFind(key);
    if (known != m_index.cend()) {
        m_entries[*known].second += points;
        return;
    }
    // The size before the append is the new entry's position. Entries are never removed or
    // reordered, so stored positions stay valid; byScore() sorts a copy.
    m_index.insert(key, m_entries.size());
    m_entries.append({trimmed, points});
}

QStringList ScoredNames::byScore() const
{
    QList<std::pair<QString, qint64>> sorted = m_entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList names;
    names.reserve(sorted.size());
    for (const auto &entry : std::as_const(sorted))
        names.append(entry.first);
    return names;
}
