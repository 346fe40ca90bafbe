#pragma once

#include "core/cargo/chassis_cargo_cache.h"
#include "core/platform/guarded.h"
#include "core/vehicles/rig_dialog_results.h"
#include "driver_action_stack.h"

#include <QObject>
#include <QString>

#include <optional>

class RigCmrDrafts;
class RigContext;

// The driver's chassis: coupling one (with the container it is remembered with, or the trip's),
// uncoupling it (parked where it stands, with or without its container), swapping it, and the
// quiet couple and uncouple that undo and redo replay.
class ChassisActions : public QObject
{
    Q_OBJECT
public:
    ChassisActions(RigContext &rig, RigCmrDrafts &drafts, QObject *parent = nullptr);

    Guarded<> couple();
    Guarded<> uncouple();
    Guarded<> swapChassis();
    // The chassis seen on a container's photo: coupled when the trip has none, swapped in when
    // it differs from the trip's, and remembered with the containers.
    Guarded<> takeChassisSeenWith(QString plate, QString internal, QString containers,
                                  QString seals);

    // The quiet forms: no question, sound, report or CMR hand-off.
    Guarded<> coupleQuietly(DriverActionRecord record);
    Guarded<> uncoupleQuietly(bool keepContainer);

private:
    // Which container and seal a coupling takes; none when the driver cancelled it.
    struct CoupledCargo
    {
        QString container{};
        QString seal{};
    };
    Guarded<std::optional<CoupledCargo>> chooseCoupledCargo(CoupleChassisResult chosen);
    Guarded<> uncoupleWithContainer();
    Guarded<> uncoupleEmpty();
    Guarded<bool> coupleOnTrip(ChassisCargoCache::Chassis chassis, QString container, QString seal);

    RigContext &m_rig;
    RigCmrDrafts &m_drafts;
};
