/*
 * Passes each step that follows a gate crossing to the part that carries it out, mostly unchanged.
 * The order of the steps is the caller's, since nothing here chains one to the next. No step
 * reports back: each returns void, and what the follow-ups return is dropped through std::ignore.
 * The parts are held by reference, so they must outlive this object.
 */
#include "crossing_step_runner.h"

#include "break_controller.h"
#include "crossing_follow_ups.h"
#include "day_counters_refresher.h"
#include "fleet_report_sender.h"
#include "gate_pin_moderation.h"
#include "planned_route_controller.h"

#include <tuple>

CrossingStepRunner::CrossingStepRunner(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
}

void CrossingStepRunner::clearDestinationForArrival()
{
    m_parts.route.clearDestinationForArrival();
}

void CrossingStepRunner::resetBreakTracker()
{
    m_parts.breaks.resetForNewVisit();
}

void CrossingStepRunner::markRouteHeadVisited(const QString &placeName)
{
    m_parts.route.startMarkHeadVisited(placeName);
}

void CrossingStepRunner::promptAliasMerge(const QString &placeName)
{
    std::ignore = m_parts.followUps.promptLocationAliasMerge(placeName);
}

void CrossingStepRunner::logTransitEffect(const TransitGateEffect &effect,
                                          const QString &coordinates)
{
    // An effect that changed nothing stops here, so the caller may pass the effect of any crossing
    // without checking it first.
    if (!effect.changedNothing())
        std::ignore = m_parts.followUps.logTransitEffect(effect, coordinates);
}

void CrossingStepRunner::sendFleetReport(const AutoCrossingReport &report)
{
    // The entry flag only picks the event id; the texts go through as they came, empty ones
    // included.
    m_parts.fleetReports.startSend({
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
    std::ignore = m_parts.followUps.recordCmrTerminalTime(direction, locationId, placeName);
}

void CrossingStepRunner::refinePlaceAfterCrossing(const GateCrossingUiEvent &event)
{
    // The callback holds a pointer to the pin part and its own copy of the event, so it needs
    // neither this frame nor the runner when it is called; the pin part must still exist then.
    GatePinModeration *const pins = &m_parts.pins;
    std::ignore = m_parts.followUps.refineAfterCrossing(
        [pins, event] { return pins->refineAfterCrossing(event); });
}

void CrossingStepRunner::refreshDayCounters(bool force)
{
    m_parts.dayCounters.startRefresh(force);
}

void CrossingStepRunner::advanceRouteAfterDeparture()
{
    m_parts.route.startAdvanceAfterDeparture();
}
