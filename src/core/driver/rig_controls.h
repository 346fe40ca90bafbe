#pragma once

#include "chassis_actions.h"
#include "container_actions.h"
#include "core/models/trips/trip_action.h"
#include "driver_status_bar_view.h"
#include "rig_cmr_drafts.h"
#include "rig_context.h"
#include "trip_and_truck_actions.h"

#include <QObject>

// The driver screen's trip control and rig tiles' menus: each entry goes to the trip and truck,
// chassis or container actions, which it holds with what they share.
class RigControls : public QObject
{
    Q_OBJECT
public:
    RigControls(RigContext::Services services, ShiftScene &scene, RigContext::Host host,
                QObject *parent = nullptr);

    void setPrompts(RigDialogPrompts *dialogs, RigPrompts *questions);

    Guarded<> handleTripAction(TripAction action);
    Guarded<> handleVehicleTileAction(VehicleTileAction action);
    [[nodiscard]] static TripAction tripActionFor(VehicleTileAction action);
    // What the driver reads when a rig menu entry waits for a trip.
    [[nodiscard]] static QString tripNeededText();

    [[nodiscard]] RigContext &context() { return m_context; }
    [[nodiscard]] ChassisActions &chassis() { return m_chassis; }
    [[nodiscard]] ContainerActions &containers() { return m_containers; }

Q_SIGNALS:
    // A rig menu entry was chosen before a trip started and changed nothing: the truck, chassis
    // and container change within a trip. The screen says so.
    void tripNeeded();

private:
    RigContext m_context;
    RigCmrDrafts m_drafts;
    TripAndTruckActions m_trip;
    ChassisActions m_chassis;
    ContainerActions m_containers;
};
