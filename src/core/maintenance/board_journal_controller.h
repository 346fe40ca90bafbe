#pragma once

#include "core/auth/auth_session.h"
#include "core/models/fleet/board_journal_entry.h"
#include "core/models/fleet/fleet_unit_ref.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>

class DataSender;

// The board journal of one unit: its entries, newest first, with those the backend refused kept
// on the device, and a new entry added by whoever may read the journal.
class BoardJournalController final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
    };

    enum class AddOutcome { stored, keptLocally, refused };

    BoardJournalController(AuthSession session, FleetUnitRef unit, Services services,
                           QObject *parent = nullptr);

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] const FleetUnitRef &unit() const { return m_unit; }
    [[nodiscard]] const QList<BoardJournalEntry> &entries() const { return m_entries; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool canWrite() const;
    [[nodiscard]] bool holdsLocalEntries() const;

    void load();
    void add(const BoardJournalEntry &entry);

Q_SIGNALS:
    void changed();
    void added(AddOutcome outcome);

private:
    LaunchedTask read();
    LaunchedTask store(BoardJournalEntry entry);

    AuthSession m_session;
    FleetUnitRef m_unit;
    Services m_services;
    QList<BoardJournalEntry> m_entries;
    bool m_loading = true;
    bool m_saving = false;
};
