#pragma once

#include "core/models/gates/gate_crossing_ui_event.h"
#include "core/models/gates/gate_direction.h"
#include "core/places/transit_segment.h"

#include <QString>

// The fleet report of a crossing.
struct AutoCrossingReport
{
    bool entry = false;
    QString titleUk{};
    QString titleEn{};
    QString locationName{};
    // A manual crossing names the containers on board and the address the position has.
    QString containers{};
    QString extraUk{};
    QString extraEn{};

    friend bool operator==(const AutoCrossingReport &, const AutoCrossingReport &) = default;
};

// The driver work screen's steps that follow a crossing, automatic or manual: the route, the
// break, the journal, the fleet report, the CMR visit, the place's questions and the day's counts.
class CrossingStepsHost
{
public:
    virtual ~CrossingStepsHost() = default;

    // After an entry.
    virtual void clearDestinationForArrival() = 0;
    virtual void resetBreakTracker() = 0;
    virtual void markRouteHeadVisited(const QString &placeName) = 0;
    virtual void promptAliasMerge(const QString &placeName) = 0;
    // After every crossing.
    virtual void logTransitEffect(const TransitGateEffect &effect, const QString &coordinates) = 0;
    virtual void sendFleetReport(const AutoCrossingReport &report) = 0;
    virtual void stampCmrTerminalTime(GateDirection direction, const QString &locationId,
                                      const QString &placeName)
        = 0;
    virtual void refinePlaceAfterCrossing(const GateCrossingUiEvent &event) = 0;
    virtual void refreshDayCounters(bool force) = 0;
    // After an exit.
    virtual void advanceRouteAfterDeparture() = 0;
};
