#pragma once

#include "core/models/fleet/board_journal_entry.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class Clock;
class PreferenceStore;

// Board-journal entries the backend did not take, kept in the preference store one list per
// company and unit (newest first, in the local row form) until they are uploaded, and the
// entries the backend refused for good, set aside with the reason. Every entry it hands out is
// marked local only. A stored list that cannot be read is kept aside under its own key before
// a write replaces it.
class BoardJournalLocalStore
{
public:
    BoardJournalLocalStore(PreferenceStore &preferences, Clock &clock);

    // An id no other entry has, in any window: "local-" and a random unique id. The backend
    // keeps it as the entry's upload key, so an upload repeated after a lost answer stores the
    // entry once.
    [[nodiscard]] static QString newLocalId();

    // Stores the entry first in its unit's list and gives the stored copy; an entry without an
    // id gets a new local id. Nullopt, logged, when the store could not be written.
    std::optional<BoardJournalEntry> append(const BoardJournalEntry &entry);
    [[nodiscard]] QList<BoardJournalEntry> load(const QString &companyId, const QString &unitLabel,
                                                const QString &unitType) const;
    // Every kept entry of the company, newest first, at most companyLimit.
    [[nodiscard]] QList<BoardJournalEntry> loadAllForCompany(const QString &companyId) const;
    // Replaces the unit's list; an empty list removes it. False when the store could not be
    // written.
    bool saveAll(const QString &companyId, const QList<BoardJournalEntry> &entries,
                 const QString &unitLabel, const QString &unitType);
    // Drops the kept entry with the id of this one from its unit's list. False when it was not
    // there or the store could not be written.
    bool remove(const BoardJournalEntry &entry);
    // Moves the kept entry to the set-aside list with the reason, in one step.
    bool setAside(const BoardJournalEntry &entry, const QString &reason);
    // The entries set aside, oldest first, in the local row form with "reason".
    [[nodiscard]] QList<QJsonObject> setAsideEntries() const;

    [[nodiscard]] static QString unitKey(const QString &companyId, const QString &unitType,
                                         const QString &unitLabel);
    [[nodiscard]] static QString setAsideKey();

    // Newest first by entry time; equal times keep their order.
    static void sortNewestFirst(QList<BoardJournalEntry> &entries);

    static constexpr int companyLimit = 300;

private:
    PreferenceStore &m_preferences;
    Clock &m_clock;
};
