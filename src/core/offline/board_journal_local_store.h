#pragma once

#include "core/models/fleet/board_journal_entry.h"

#include <QList>
#include <QString>

class Clock;
class PreferenceStore;

// Board-journal entries the backend did not take, kept in the preference store one list per
// company and unit (newest first, in the local row form) until they are uploaded. Every
// entry it hands out is marked local only.
class BoardJournalLocalStore
{
public:
    BoardJournalLocalStore(PreferenceStore &preferences, Clock &clock);


    // Stores the entry first in its unit's list and gives the stored copy; an entry without
    // an id gets "local-" and the current milliseconds since the epoch.
    BoardJournalEntry append(const BoardJournalEntry &entry);
    [[nodiscard]] QList<BoardJournalEntry> load(const QString &companyId, const QString &unitLabel,
                                                const QString &unitType) const;
    // Every kept entry of the company, newest first, at most companyLimit.
    [[nodiscard]] QList<BoardJournalEntry> loadAllForCompany(const QString &companyId) const;
    // Replaces the unit's list; an empty list removes it.
    void saveAll(const QString &companyId, const QList<BoardJournalEntry> &entries,
                 const QString &unitLabel, const QString &unitType);
    // Drops the kept entry with the id of this one from its unit's list.
    void remove(const BoardJournalEntry &entry);

    [[nodiscard]] static QString unitKey(const QString &companyId, const QString &unitType,
                                         const QString &unitLabel);

    // Newest first by entry time; equal times keep their order.
    static void sortNewestFirst(QList<BoardJournalEntry> &entries);

    static constexpr int companyLimit = 300;

private:
    PreferenceStore &m_preferences;
    Clock &m_clock;
};
