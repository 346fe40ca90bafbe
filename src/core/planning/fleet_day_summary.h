#pragma once

#include "core/models/trips/live_driver_status.h"

#include <QList>
#include <QString>

struct FleetDayTimerTotals;

// What the planner board's day band counts over all live rows: drivers on shift (not those whose
// shift is closed or who are marked unavailable), split into those at a terminal and those on the
// road, those carrying a container, and parked chassis.
struct FleetDaySummary
{
    int onShift = 0;
    int atTerminal = 0;
    int onRoad = 0;
    int withContainer = 0;
    int parkedChassis = 0;

    [[nodiscard]] static FleetDaySummary of(const QList<LiveDriverStatus> &rows);
    // The band's footnote: the samples of today's times, in the current language.
    [[nodiscard]] static QString footnote(const FleetDayTimerTotals &totals);

    friend bool operator==(const FleetDaySummary &, const FleetDaySummary &) = default;
};
