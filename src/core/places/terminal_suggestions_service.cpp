/*
 * Builds place name suggestions from the remembered names and the backend's, dropping repeats
 * regardless of case and passing the outcome through LocationNameFilter. Methods that change the
 * remembered list get it through localNames(), which loads it on first need, so a change is not
 * built on a list that was never read. They end in keep(), which sets memory and store together.
 * The suggestion functions are static and use only the lists passed in.
 */
#include "terminal_suggestions_service.h"

#include "core/platform/preference_store.h"
#include "location_name_filter.h"

#include <QSet>

namespace {

// The trimmed, non-empty names, the first spelling of each regardless of case.
[[nodiscard]] QStringList distinctTrimmed(const QStringList &names)
{
    QStringList result;
    QSet<QString> lowered;
    for (const QString &name : names) {
        const QString trimmed = name.trimmed();
        const QString lower = trimmed.toLower();
        // The spelling met first wins, so the order in which callers join their lists decides it:
        // "Port A" before "PORT A" leaves "Port A".
        if (trimmed.isEmpty() || lowered.contains(lower))
            continue;
        result.append(trimmed);
        lowered.insert(lower);
    }
    return result;
}

} // namespace

TerminalSuggestionsService::TerminalSuggestionsService(PreferenceStore &preferences)
    : m_preferences(preferences)
{
}

QStringList TerminalSuggestionsService::localNames()
{
    if (!m_remembered)
        m_remembered = m_preferences.stringList(rememberedKey.toString()).value_or(QStringList());
    return *m_remembered;
}

QStringList TerminalSuggestionsService::memoryNames() const
{
    return m_remembered.value_or(QStringList());
}

QStringList TerminalSuggestionsService::warmCache(const QStringList &databaseNames)
{
    const QStringList remembered = localNames();
    // An empty list leaves the names of the last warm-up in use instead of wiping them.
    if (!databaseNames.isEmpty())
        m_knownDbNames = LocationNameFilter::dedupeAndFilter(databaseNames);
    return suggestionsForQuery(m_knownDbNames, remembered);
}

void TerminalSuggestionsService::remember(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    QStringList names = localNames();
    // Removing older spellings before the prepend moves a known place to the front under its new
    // spelling.
    names.removeIf([&trimmed](const QString &known) {
        return known.compare(trimmed, Qt::CaseInsensitive) == 0;
    });
    names.prepend(trimmed);
    keep(names);
}

void TerminalSuggestionsService::seedVisitedFromRemote(const QStringList &names)
{
    if (names.isEmpty())
        return;
    // With 30 remote names and 40 different remembered ones, the joined list has 70, and keep()
    // drops the last 20 remembered.
    keep(distinctTrimmed(names + localNames()));
}

QStringList TerminalSuggestionsService::suggestionsForQuery(const QStringList &first,
                                                            const QStringList &second,
                                                            const QString &query,
                                                            qsizetype emptyLimit)
{
    if (!query.trimmed().isEmpty())
        return mergeSuggestions(first, second, query);
    const QStringList cleanedSecond = LocationNameFilter::dedupeAndFilter(second);
    // Here the second list leads, the reverse of the query case; warmCache() passes the remembered
    // names second, which puts them on top.
    const QStringList suggestions = cleanedSecond.isEmpty()
        ? LocationNameFilter::dedupeAndFilter(first)
        : mergeSuggestions(cleanedSecond, first);
    return suggestions.mid(0, emptyLimit);
}

QStringList TerminalSuggestionsService::mergeSuggestions(const QStringList &first,
                                                         const QStringList &second,
                                                         const QString &query)
{
    const QString needle = query.trimmed().toLower();
    QStringList merged = distinctTrimmed(first + second);
    if (!needle.isEmpty())
        merged.removeIf(
            [&needle](const QString &name) { return !name.toLower().contains(needle); });
    return LocationNameFilter::dedupeAndFilter(merged);
}

void TerminalSuggestionsService::keep(QStringList names)
{
    // New names are put in front, so the cut takes from the old end.
    names = names.mid(0, maxRemembered);
    m_remembered = names;
    m_preferences.setStringList(rememberedKey.toString(), names);
}
