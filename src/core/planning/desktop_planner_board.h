#pragma once

#include "core/auth/auth_session.h"
#include "core/models/trips/live_driver_status.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "core/reports/fleet_day_timers.h"
#include "fleet_scope.h"
#include "live_fleet_reader.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class ClockTimer;
class GateLoader;

// The planner's live fleet board: every live row of the user's fleet scope, drivers awaiting a
// task first, with today's fleet timers, a search and one selected row. It reads everything
// again every 20 s without showing it (and when asked, showing it). A failed read of the rows
// keeps the rows shown and says so; a failed read of the planned stops keeps the rows' awaiting
// hints as read and says that too.
class DesktopPlannerBoard final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        LiveFleetReader::Services fleet;
        // The place names today's timers compare.
        const GateLoader &places;
    };

    static constexpr std::chrono::seconds refreshInterval{20};

    DesktopPlannerBoard(const AuthSession &session, Services services, QObject *parent = nullptr);
    ~DesktopPlannerBoard() override;

    // The first read, shown as loading, then the silent reads on the timer.
    void start();

    [[nodiscard]] const FleetScope &scope() const { return m_scope; }
    [[nodiscard]] const QList<LiveDriverStatus> &rows() const { return m_rows; }
    // The rows the search text matches, in their order.
    [[nodiscard]] QList<LiveDriverStatus> filtered() const;
    // The row of the selected driver among all rows; none when none is selected or shown.
    [[nodiscard]] std::optional<LiveDriverStatus> selected() const;
    [[nodiscard]] const std::optional<QString> &selectedDriverId() const { return m_selectedId; }
    [[nodiscard]] const FleetDayTimerTotals &dayTotals() const { return m_dayTotals; }
    [[nodiscard]] bool loading() const { return m_loading; }
    // Why the latest read of the rows failed, for a person; empty after a good one.
    [[nodiscard]] const QString &errorText() const { return m_errorText; }
    // The latest read could not tell who awaits a task.
    [[nodiscard]] bool awaitingUnknown() const { return m_awaitingUnknown; }
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    // Local time of the last read that gave rows.
    [[nodiscard]] const std::optional<QDateTime> &lastRefresh() const { return m_lastRefresh; }

    void setSearchText(const QString &text);
    void select(const QString &driverId);
    // A read the user asked for: shown as loading.
    void refreshNow();

    // Whether a row matches a search query (trimmed, lower case; empty matches all).
    [[nodiscard]] static bool matchesSearch(const LiveDriverStatus &row, const QString &query);

Q_SIGNALS:
    void changed();

private:
    LaunchedTask refresh(bool silent);
    Guarded<FleetDayTimerTotals> readDayTotals();
    void keepSelectionIn(const QList<LiveDriverStatus> &rows);

    Services m_services;
    FleetScope m_scope;
    std::unique_ptr<ClockTimer> m_timer;
    QList<LiveDriverStatus> m_rows;
    FleetDayTimerTotals m_dayTotals;
    bool m_loading = true;
    QString m_errorText;
    bool m_awaitingUnknown = false;
    QString m_searchText;
    std::optional<QString> m_selectedId;
    std::optional<QDateTime> m_lastRefresh;
};
