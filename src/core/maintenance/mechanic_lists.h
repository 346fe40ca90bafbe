#pragma once

#include "core/auth/auth_session.h"
#include "core/models/fleet/board_journal_entry.h"
#include "core/models/fleet/fleet_unit_ref.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>

class DataSender;

// Which entries the repair history keeps.
enum class RepairHistoryFilter { all, repairs, fuel, remarks };

// The mechanic's two lists that lead to a unit's board journal: the company's trucks and
// chassis with their open reports, and the whole company's journal. Each is read at the start
// and when asked (a failed read lists what the backend data access has instead: nothing, or the
// entries kept on the device) and narrowed by a search of its numbers and texts.
class MechanicFleetList final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
    };

    MechanicFleetList(AuthSession session, Services services, QObject *parent = nullptr);

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] bool canRead() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const QList<FleetUnitRef> &units() const { return m_units; }
    // The units whose title, label, plate or internal number holds the search (trimmed, any
    // case).
    [[nodiscard]] QList<FleetUnitRef> visible() const;
    void setSearch(const QString &text);
    void load();

Q_SIGNALS:
    void changed();

private:
    LaunchedTask read();

    AuthSession m_session;
    Services m_services;
    QList<FleetUnitRef> m_units;
    QString m_search;
    bool m_loading = true;
};

class RepairHistoryList final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
    };

    RepairHistoryList(AuthSession session, Services services, QObject *parent = nullptr);

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] bool canRead() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const QList<BoardJournalEntry> &entries() const { return m_entries; }
    [[nodiscard]] RepairHistoryFilter filter() const { return m_filter; }
    // The filter's entries whose unit numbers, body or Ukrainian type label hold the search.
    [[nodiscard]] QList<BoardJournalEntry> visible() const;
    void setSearch(const QString &text);
    void setFilter(RepairHistoryFilter filter);
    void load();

    [[nodiscard]] static bool keeps(RepairHistoryFilter filter, BoardJournalEntryType type);
    [[nodiscard]] static QString filterCaption(RepairHistoryFilter filter);
    // The unit an entry was written for, as the unit screen opens it.
    [[nodiscard]] static FleetUnitRef unitOf(const BoardJournalEntry &entry);
    // dd.MM HH:mm in local time.
    [[nodiscard]] static QString shortTime(const QDateTime &at);

Q_SIGNALS:
    void changed();

private:
    LaunchedTask read();

    AuthSession m_session;
    Services m_services;
    QList<BoardJournalEntry> m_entries;
    QString m_search;
    RepairHistoryFilter m_filter = RepairHistoryFilter::all;
    bool m_loading = true;
};
