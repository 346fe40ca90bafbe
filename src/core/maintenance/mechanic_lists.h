#pragma once

#include "core/auth/auth_session.h"
#include "core/models/fleet/board_journal_entry.h"
#include "core/models/fleet/fleet_unit_ref.h"
#include "core/platform/launched_task.h"
#include "core/platform/read_result.h"

#include <QList>
#include <QObject>

#include <initializer_list>

class DataSender;

// Which entries the repair history keeps.
enum class RepairHistoryFilter { all, repairs, fuel, remarks };

// The mechanic's two lists that lead to a unit's board journal: the company's trucks and
// chassis with their open reports, and the whole company's journal. Each is read at the start
// and when asked (a failed read keeps what the last good read listed and says so until a read
// succeeds) and narrowed by a search of its numbers and texts (trimmed, any case). This is what
// the two share.
class MechanicList : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
    };

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] bool canRead() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    // Whether the last read failed; the list then holds what the last good read gave.
    [[nodiscard]] bool readFailed() const { return m_readFailed; }
    void setSearch(const QString &text);
    virtual void load() = 0;

Q_SIGNALS:
    void changed();

protected:
    MechanicList(AuthSession session, Services services, QObject *parent);

    [[nodiscard]] DataSender &backend() const { return m_services.backend; }
    // Whether the search is empty, or one of the texts, upper-cased, holds it.
    [[nodiscard]] bool searchFinds(std::initializer_list<QString> texts) const;
    void startRead();
    // Takes a read's rows into `rows` when it gave them, and ends the loading.
    template<typename Row> void finishRead(const ReadResult<QList<Row>> &read, QList<Row> &rows)
    {
        m_readFailed = !read.ok();
        if (read.ok())
            rows = *read;
        m_loading = false;
        Q_EMIT changed();
    }

private:
    AuthSession m_session;
    Services m_services;
    QString m_search;
    bool m_loading = true;
    bool m_readFailed = false;
};

class MechanicFleetList final : public MechanicList
{
    Q_OBJECT

public:
    MechanicFleetList(AuthSession session, Services services, QObject *parent = nullptr);

    [[nodiscard]] const QList<FleetUnitRef> &units() const { return m_units; }
    // The units whose title, label, plate or internal number holds the search.
    [[nodiscard]] QList<FleetUnitRef> visible() const;
    void load() override;

private:
    LaunchedTask read();

    QList<FleetUnitRef> m_units;
};

class RepairHistoryList final : public MechanicList
{
    Q_OBJECT

public:
    RepairHistoryList(AuthSession session, Services services, QObject *parent = nullptr);

    [[nodiscard]] const QList<BoardJournalEntry> &entries() const { return m_entries; }
    [[nodiscard]] RepairHistoryFilter filter() const { return m_filter; }
    // The filter's entries whose unit numbers, body or Ukrainian type label hold the search.
    [[nodiscard]] QList<BoardJournalEntry> visible() const;
    void setFilter(RepairHistoryFilter filter);
    void load() override;

    [[nodiscard]] static bool keeps(RepairHistoryFilter filter, BoardJournalEntryType type);
    [[nodiscard]] static QString filterCaption(RepairHistoryFilter filter);
    // The unit an entry was written for, as the unit screen opens it.
    [[nodiscard]] static FleetUnitRef unitOf(const BoardJournalEntry &entry);
    // dd.MM HH:mm in local time.
    [[nodiscard]] static QString shortTime(const QDateTime &at);

private:
    LaunchedTask read();

    QList<BoardJournalEntry> m_entries;
    RepairHistoryFilter m_filter = RepairHistoryFilter::all;
};
