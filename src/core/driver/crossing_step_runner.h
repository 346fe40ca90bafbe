#pragma once

#include "core/platform/guarded.h"
#include "crossing_steps_host.h"

#include <QObject>

class DriverScreenParts;

// Runs the driver screen's steps after a crossing on the parts that do them: the planned route,
// the break, the crossing follow-ups, the fleet reports, the day's counts and the place
// refinement.
class CrossingStepRunner : public QObject, public CrossingStepsHost
{
    Q_OBJECT
public:
    explicit CrossingStepRunner(DriverScreenParts &parts, QObject *parent = nullptr);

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
    Guarded<> refinePlace(GateCrossingUiEvent event);

    DriverScreenParts &m_parts;
};
