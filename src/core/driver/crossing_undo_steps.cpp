/*
 * Joins the crossing code to the undo stack, the planned route, the pin moderation and the
 * corrections. Recording is a plain call, while the route undo, the corrections and the fade are
 * coroutines that finish when the part they await does. The corrections arrive later through
 * setCorrections and are not owned.
 */
#include "crossing_undo_steps.h"

#include "crossing_corrections.h"
#include "driver_undo_redo.h"
#include "gate_pin_moderation.h"
#include "planned_route_controller.h"

CrossingUndoSteps::CrossingUndoSteps(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
}

bool CrossingUndoSteps::isApplyingStackAction() const
{
    return m_parts.stack.applying();
}

void CrossingUndoSteps::recordUndoableCrossing(const AutoCrossingRecord &record)
{
    // The record's location key stays empty here; the place name travels beside it as a separate
    // argument.
    m_parts.stack.record(
        {
            .kind = record.entry ? DriverActionKind::gateIn : DriverActionKind::gateOut,
            .onRoadStartedAt = record.onRoadStartedAt,
            .onRoadFromLocation = record.onRoadFrom,
            .gateId = record.gateId,
            .gateRole = record.gateRole,
            .lat = record.lat,
            .lng = record.lng,
        },
        record.locationName);
}

Guarded<> CrossingUndoSteps::undoRouteOfFalseCrossing()
{
    auto undoing = m_parts.route.undoLastCrossing();
    co_await undoing;
}

Guarded<bool> CrossingUndoSteps::undoFalseAutoIn()
{
    // Without corrections the answer is false, the same as a refusal, so callers need no separate
    // case.
    if (!m_corrections)
        co_return false;
    auto undoing = m_corrections->undoFalseAutoIn();
    const bool undone = co_await undoing;
    co_return undone;
}

Guarded<bool> CrossingUndoSteps::restoreStillInsideCorrection(bool skipPinCleanupDialog)
{
    if (!m_corrections)
        co_return false;
    auto restoring = m_corrections->restoreStillInsideCorrection(skipPinCleanupDialog);
    const bool restored = co_await restoring;
    co_return restored;
}

Guarded<> CrossingUndoSteps::fadePinRelevance(PinRelevanceFade fade)
{
    // The fade is a by-value parameter, so the coroutine owns its copy and can move it on.
    auto fading = m_parts.pins.fadePinRelevance(std::move(fade));
    co_await fading;
}
