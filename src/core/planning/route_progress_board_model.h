#pragma once

#include "core/auth/auth_session.h"
#include "core/models/places/planned_stop.h"
#include "core/models/trips/live_driver_status.h"
#include "core/platform/launched_task.h"
#include "core/reports/fleet_day_timers.h"
#include "core/trips/route_progress_row.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class DataSender;
class GateLoader;

// The planners' route progress board: every driver on shift with the work still ahead of him,
// ordered around zero (those who wait for a task above, the longest wait first; those who are
// done at zero; those with stops below, the least work first), with today's average terminal
// and road minutes of the fleet. Refreshed every 20 s without a loading state.
class RouteProgressBoardModel final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
        const GateLoader &places;
        Clock &clock;
    };

    static constexpr std::chrono::seconds refreshInterval{20};

    RouteProgressBoardModel(AuthSession session, Services services, QObject *parent = nullptr);
    ~RouteProgressBoardModel() override;

    // The first refresh and the periodic ones.
    void start();
    // A refresh the planner asked for shows the loading state; the periodic one does not.
    void refresh(bool silent = false);

    [[nodiscard]] const QList<RouteProgressRow> &rows() const { return m_rows; }
    [[nodiscard]] const FleetDayTimerTotals &dayTotals() const { return m_dayTotals; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    // "Ø термінал: 35 хв · Ø дорога: — хв"
    [[nodiscard]] QString averagesLine() const;

    // The stops under the phone digits of their drivers; stops without a phone are left out.
    [[nodiscard]] static QHash<QString, QList<PlannedStop>>
    stopsByPhone(const QList<PlannedStop> &stops);

Q_SIGNALS:
    void changed();

private:
    LaunchedTask load(bool silent);
    void fail(const QString &why);

    AuthSession m_session;
    Services m_services;
    QList<RouteProgressRow> m_rows;
    FleetDayTimerTotals m_dayTotals;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::unique_ptr<ClockTimer> m_timer;
};
