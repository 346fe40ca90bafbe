#pragma once

#include "crossing_steps_host.h"

#include <QObject>

class BreakController;
class CrossingFollowUps;
class DayCountersRefresher;
class FleetReportSender;
class GatePinModeration;
class PlannedRouteController;

// Runs the driver screen's steps after a crossing on the parts that do them: the planned route,
// the break, the crossing follow-ups, the fleet reports, the day's counts and the place
// refinement.
class CrossingStepRunner : public QObject, public CrossingStepsHost
{
    Q_OBJECT
public:
    struct Parts
    {
        PlannedRouteController &route;
        BreakController &breaks;
        CrossingFollowUps &followUps;
        FleetReportSender &fleetReports;
        DayCountersRefresher &dayCounters;
        // The gate point's refinement after a crossing.
        GatePinModeration &pins;
    };

    explicit CrossingStepRunner(Parts parts, QObject *parent = nullptr);

    void clearDestinationForArrival() override;
    void resetBreakTracker() override;
    void markRouteHeadVisited(const QString &placeName) override;
    void promptAliasMerge(const QString &placeName) override;
    void logTransitEffect(const TransitGateEffect &effect, const QString &coordinates) override;
    void sendFleetReport(const AutoCrossingReport &report) override;
    void stampCmrTerminalTime(GateDirection direction, const QString &locationId,
                              const QString &placeName) override;
    // Leaves the crossing's sample and, at an entry now and then, asks about the gate point.
    void refinePlaceAfterCrossing(const GateCrossingUiEvent &event) override;
    void refreshDayCounters(bool force) override;
    void advanceRouteAfterDeparture() override;

private:
    Parts m_parts;
};
