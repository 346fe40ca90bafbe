#pragma once

#include "core/platform/guarded.h"

#include <QObject>

class RigContext;

// The driver's trip with the truck it runs on: a trip starts by taking a truck, a truck swap
// changes the trip's truck, and the finish sends the trip report.
class TripAndTruckActions : public QObject
{
    Q_OBJECT
public:
    explicit TripAndTruckActions(RigContext &rig, QObject *parent = nullptr);

    // Asks for the truck (the screen's, else the live status's) and starts the trip with it and
    // the rest of the screen's rig.
    Guarded<> startTrip();
    // Finishes the open trip, its terminal breaks taken off, and sends its report.
    Guarded<> finishTrip();
    // Asks for the new truck and, once the driver confirms the change, swaps it on the trip.
    Guarded<> swapTruck();

private:
    RigContext &m_rig;
};
