#pragma once

#include "core/models/trips/shift_close_result.h"
#include "core/places/transit_segment.h"
#include "core/platform/guarded.h"
#include "fleet_report_sender.h"

#include <QString>

#include <functional>

// Where the shift's start, resume and close hand over to work that other parts of the driver
// screen do. Each is empty until that part is wired in, and an empty one does nothing.
struct ShiftHooks
{
    // Reports an event to the fleet's chat.
    std::function<Guarded<>(FleetReportRequest)> sendFleetReport{};
    // Logs the on-road segment an effect opened or closed; coordinates may be empty.
    std::function<void(const TransitGateEffect &, const QString &coordinates)> logTransitEffect{};
    // Reads the place names offered to the driver again.
    std::function<void()> refreshLocationSuggestions{};
    // Counts the day's trips again; force: also within the usual pause between counts.
    std::function<void(bool force)> refreshDayCounters{};
    // Reads the planned route again.
    std::function<Guarded<>()> loadPlannedStops{};
    // Takes the destination from the head of the planned route.
    std::function<void()> syncDestinationFromRouteHead{};
    // Hands the planned route's places to the geofence engine.
    std::function<void()> syncRouteAllowlist{};
    // Sends the shift report of a closed shift and the day's report where the company wants
    // one, to the companies worked for.
    std::function<Guarded<>(ShiftCloseResult)> sendShiftReports{};
    // The shift is over: an update held back during it may be installed.
    std::function<Guarded<>()> onShiftEnded{};
};
