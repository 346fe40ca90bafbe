/*
 * Copies what the shift scene, the gate controller and the geofence engine hold into two flat
 * records and stores each under the driver's id. The static builders only read their sources and
 * need no store. The savers build their record afresh at each call, so a change has to reach the
 * scene or the gates before the save that should keep it. A failed save ends in a log line; the
 * caller gets no result to act on.
 */
#include "shift_records.h"

#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/gate_actions_controller.h"
#include "driver_logging.h"
#include "shift_scene.h"

using namespace Qt::StringLiterals;

ShiftRecords::ShiftRecords(PreferenceStore &store, QString driverId)
    : m_store(store)
    , m_driverId(std::move(driverId))
{
}

DriverLocalState ShiftRecords::localStateOf(const Sources &sources)
{
    const ShiftScene &scene = sources.scene;
    return {
        .shiftActive = scene.shiftActive,
        .rig = scene.rig,
        .lastGateAction = sources.gates.lastGateAction(),
        .lastGateLocation = sources.gates.lastGateLocation(),
        .terminalStartedAt = sources.gates.terminalStartedAt(),
        .shiftStartedAt = scene.shiftStartedAt,
    };
}

GatePersistedState ShiftRecords::gateStateOf(const Sources &sources)
{
    const ShiftScene &scene = sources.scene;
    const GateActionsController &gates = sources.gates;
    // When the scene has no place name, the last gate location fills in: an empty name with the
    // gate location "X" is stored as inside "X".
    return {
        .gateAction = gates.lastGateAction(),
        .location = gates.lastGateLocation(),
        .clockStartedAt = gates.terminalStartedAt(),
        .lat = scene.insideLat,
        .lng = scene.insideLng,
        .insideName = scene.insideName.isEmpty() ? gates.lastGateLocation() : scene.insideName,
        .destination = scene.destinationName,
        .fromManualTap = sources.engine.insideFromManualTap(),
        .preservedClockStartedAt = gates.preservedTerminalStartedAt(),
        .lastAutoOutGateId = gates.lastAutoOutGateId(),
        .onRoadStartedAt = gates.onRoadStartedAt(),
        .onRoadFromLocation = gates.onRoadFromLocation(),
        .visitedPlannedStopId = scene.visitedPlannedStopId,
    };
}

void ShiftRecords::saveLocal(const Sources &sources) const
{
    if (!DriverStateStorage::save(m_store, m_driverId, localStateOf(sources)))
        qCWarning(lcDriver).noquote() << u"[Driver] the shift state was not stored"_s;
}

void ShiftRecords::saveGate(const Sources &sources) const
{
    if (!DriverStateStorage::saveGateState(m_store, m_driverId, gateStateOf(sources)))
        qCWarning(lcDriver).noquote() << u"[Driver] the gate state was not stored"_s;
}
