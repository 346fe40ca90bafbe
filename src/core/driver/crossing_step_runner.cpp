#include "crossing_step_runner.h"

#include "break_controller.h"
#include "core/place_services/location_refinement_flow.h"
#include "crossing_follow_ups.h"
#include "day_counters_refresher.h"
#include "driver_scene_state.h"
#include "driver_screen_parts.h"
#include "fleet_report_sender.h"
#include "planned_route_controller.h"
#include "services/backend/data_sender.h"

#include <tuple>

CrossingStepRunner::CrossingStepRunner(DriverScreenParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
}

void CrossingStepRunner::clearDestinationForArrival()
{
    m_parts.route().clearDestinationForArrival();
}

void CrossingStepRunner::resetBreakTracker()
{
    m_parts.breaks().resetForNewVisit();
}

void CrossingStepRunner::markRouteHeadVisited(const QString &placeName)
{
    m_parts.route().startMarkHeadVisited(placeName);
}

void CrossingStepRunner::promptAliasMerge(const QString &placeName)
{
    std::ignore = m_parts.followUps().promptLocationAliasMerge(placeName);
}

void CrossingStepRunner::logTransitEffect(const TransitGateEffect &effect,
                                          const QString &coordinates)
{
    if (!effect.changedNothing())
        std::ignore = m_parts.followUps().logTransitEffect(effect, coordinates);
}

void CrossingStepRunner::sendFleetReport(const AutoCrossingReport &report)
{
    m_parts.fleetReports().startSend({
        .event = report.entry ? ReportEventId::gateIn : ReportEventId::gateOut,
        .title = report.titleUk,
        .titleEn = report.titleEn,
        .containers = report.containers,
        .extra = report.extraUk,
        .extraEn = report.extraEn,
        .locationName = report.locationName,
    });
}

void CrossingStepRunner::stampCmrTerminalTime(GateDirection direction, const QString &locationId,
                                              const QString &placeName)
{
    std::ignore = m_parts.followUps().recordCmrTerminalTime(direction, locationId, placeName);
}

void CrossingStepRunner::refinePlaceAfterCrossing(const GateCrossingUiEvent &event)
{
    std::ignore
        = m_parts.followUps().refineAfterCrossing([this, event] { return refinePlace(event); });
}

Guarded<> CrossingStepRunner::refinePlace(GateCrossingUiEvent event)
{
    const CorvaneGeofenceService::Services &engine = m_parts.services().engine;
    const LocationRefinementFlow::Services services{
        .backend = &engine.sender,
        .counters = LocationRefinementService(engine.preferences, engine.clock),
        .places = &m_parts.services().places,
        .rejectedPins = &engine.rejectedPins,
    };
    const LocationRefinementFlow::Crossing crossing{
        .companyId = m_parts.activeCompanyId(),
        .driverPhone = m_parts.driverId(),
        .event = event,
        .locationTypeCode = LocationTypes::code(m_parts.sceneState().place().currentType),
    };
    auto refining = LocationRefinementFlow::afterCrossing(services, crossing, m_parts.prompts());
    co_await refining;
}

void CrossingStepRunner::refreshDayCounters(bool force)
{
    m_parts.dayCounters().startRefresh(force);
}

void CrossingStepRunner::advanceRouteAfterDeparture()
{
    m_parts.route().startAdvanceAfterDeparture();
}
