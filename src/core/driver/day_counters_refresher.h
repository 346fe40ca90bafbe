#pragma once

#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "core/reports/day_trip_counters.h"
#include "core/reports/fleet_day_timers.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class AccountsBackend;
class Clock;
class EventLogBackend;
class GateLoader;

// Today's trips and containers of the driver and the company's road and terminal times, counted
// from the company's journal under its trip counting rules. A count is made at most every five
// minutes unless forced; a failed one leaves the last values and is tried again at the next call.
class DayCountersRefresher : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        AccountsBackend &profiles;
        EventLogBackend &journal;
        Clock &clock;
        const GateLoader &places;
    };
    // What the screen knows at the moment of a count.
    struct Inputs
    {
        bool shiftOpen = false;
        QString companyId{};
        QString driverId{};
    };
    using InputsSource = std::function<Inputs()>;
    // Completes once the journal rows of the actions just taken are written; the actions'
    // rows go to the backend behind the screen, and a count made before they land misses them.
    using RowsWritten = std::function<Guarded<>()>;

    static constexpr std::chrono::seconds minInterval{300};

    DayCountersRefresher(Services services, InputsSource inputs, RowsWritten rowsWritten = {},
                         QObject *parent = nullptr);

    // Counts when due: a shift is open or the count is forced, and it is forced, there was no
    // count yet or the last one is more than minInterval old. A forced count reads the journal
    // once the rows written before it have landed.
    Guarded<> refresh(bool force = false);
    // refresh(), not awaited.
    void startRefresh(bool force = false);

    [[nodiscard]] const std::optional<DayTripCounters> &counters() const { return m_counters; }
    [[nodiscard]] const std::optional<FleetDayTimerTotals> &timers() const { return m_timers; }

    [[nodiscard]] static bool isDue(bool force, const std::optional<QDateTime> &countedAt,
                                    const QDateTime &now);

Q_SIGNALS:
    void changed();

private:
    Guarded<TripCountRules> countRules(QString companyId);

    Services m_services;
    InputsSource m_inputs;
    RowsWritten m_rowsWritten;
    std::optional<DayTripCounters> m_counters;
    std::optional<FleetDayTimerTotals> m_timers;
    std::optional<QDateTime> m_countedAt;
};
