#pragma once

#include "gate_direction.h"

#include <QString>

// The notice of a crossing, or of a stop the driver has to classify, that the geofence engine
// (or a correction on the driver screen) hands to the driver screen's crossing handler.
struct GateCrossingUiEvent
{
    GateDirection direction = GateDirection::in;
    QString label{}; // display name of the place
    double lat = 0;
    double lng = 0;
    QString locationId{};
    QString gateId{}; // empty when no pin was crossed
    QString gateRole{}; // value name of the pin's GateRole; "entry" or "exit" without a pin
    double speedMps = 0; // 0 for a notice made on the driver screen
    bool askRole = false; // the engine cannot tell entry from exit: the driver is asked

    friend bool operator==(const GateCrossingUiEvent &, const GateCrossingUiEvent &) = default;
};
