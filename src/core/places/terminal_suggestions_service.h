#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class PreferenceStore;

// The place names offered wherever a driver or planner types one: the names used on this device
// (remembered, newest first) and the place names the backend knows. The composition root holds
// the one service of the process; the remembered list is read from the store once and every
// change is written through.
class TerminalSuggestionsService
{
public:
    static constexpr QStringView rememberedKey = u"terminal_suggestions_v1_global";
    static constexpr qsizetype maxRemembered = 50;
    static constexpr qsizetype defaultEmptyLimit = 40;

    explicit TerminalSuggestionsService(PreferenceStore &preferences);

    // The remembered names, read from the store on first use.
    [[nodiscard]] QStringList localNames();
    // The remembered names as held in memory; empty before the first read.
    [[nodiscard]] QStringList memoryNames() const;
    // The backend's names as last warmed, cleaned.
    [[nodiscard]] QStringList knownDbNames() const { return m_knownDbNames; }

    // Keeps the backend's names (when the list is not empty) and returns the default
    // suggestions, which start with the remembered names.
    QStringList warmCache(const QStringList &databaseNames);
    // Puts the trimmed name first, once regardless of case; at most 50 names are kept.
    void remember(const QString &name);
    // Puts the places the driver visited (as the backend knows them) in front of the remembered
    // names.
    void seedVisitedFromRemote(const QStringList &names);

    // With a query: the names of both lists containing it (the first list first), all of them.
    // Without: the cleaned second list followed by the first, or the first alone when the
    // second has no usable name, cut to the limit.
    [[nodiscard]] static QStringList suggestionsForQuery(const QStringList &first,
                                                         const QStringList &second,
                                                         const QString &query = {},
                                                         qsizetype emptyLimit = defaultEmptyLimit);
    // The names of the first list, then of the second, each once regardless of case, containing
    // the query (any name for an empty one), cleaned.
    [[nodiscard]] static QStringList mergeSuggestions(const QStringList &first,
                                                      const QStringList &second,
                                                      const QString &query = {});

private:
    void keep(QStringList names);

    PreferenceStore &m_preferences;
    std::optional<QStringList> m_remembered;
    QStringList m_knownDbNames;
};
