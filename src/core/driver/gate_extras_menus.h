#pragma once

#include "core/geofence/location_hub_action.h"
#include "core/platform/guarded.h"

#include <QObject>
#include <QPointer>

class DriverPrompts;
class GatePinModeration;
class DriverSceneHost;
class DriverActionHost;
class QueueArrival;

// The extras a long press on the location hub's big button offers. Arriving: the queue in front
// of the gate, the gate pin moved to where the truck stands, or a new place on the route.
// Leaving: the exit pin moved, or a stop added ahead. The route's dialogs are the screen's: they
// are handed on as the hub's route actions.
class GateExtrasMenus : public QObject
{
    Q_OBJECT
public:
    // The screen's state and its busy flag and stamp.
    struct Hosts
    {
        DriverSceneHost &scene;
        DriverActionHost &actions;
    };

    GateExtrasMenus(Hosts hosts, QueueArrival &queue, GatePinModeration &pins,
                    QObject *parent = nullptr);

    // The sheets of the screen; without them the long press offers nothing.
    void setPrompts(DriverPrompts *prompts) { m_prompts = prompts; }

    // Each offers its sheet only while the shift is open and no driver action is being sent.
    Guarded<> arrivalMenu();
    Guarded<> departureMenu();

Q_SIGNALS:
    void routeActionChosen(LocationHubAction action);

private:
    [[nodiscard]] bool canOffer() const;

    Hosts m_hosts;
    QueueArrival &m_queue;
    GatePinModeration &m_pins;
    QPointer<DriverPrompts> m_prompts;
};
