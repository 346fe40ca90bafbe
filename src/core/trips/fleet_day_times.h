/*
 * Lets route estimates read one set of fleet day totals through the DayTimes interface. Each query
 * is forwarded to the totals, and the queries about a place or a leg also pass on the gate loader.
 */
#pragma once

#include "core/reports/fleet_day_timers.h"
#include "core/trips/day_times.h"

class GateLoader;

// The fleet's day timers as the route estimates read them.
class FleetDayTimes final : public DayTimes
{
public:
    FleetDayTimes(FleetDayTimerTotals totals, const GateLoader &places)
        : m_totals(std::move(totals))
        , m_places(places)
    {
    }

    [[nodiscard]] std::optional<int> avgTerminalMinutes() const override
    {
        return m_totals.avgTerminalMinutes();
    }
    [[nodiscard]] std::optional<int> avgRoadMinutes() const override
    {
        return m_totals.avgRoadMinutes();
    }
    [[nodiscard]] std::optional<int> dwellFor(const QString &placeKey) const override
    {
        return m_totals.dwellFor(placeKey, m_places);
    }
    [[nodiscard]] std::optional<int> roadFor(const QString &fromKey,
                                             const QString &toKey) const override
    {
        return m_totals.roadFor(fromKey, toKey, m_places);
    }

private:
    FleetDayTimerTotals m_totals;
    // Held by reference, so the gate loader must outlive this object.
    const GateLoader &m_places;
};
