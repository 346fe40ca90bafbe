#pragma once

#include "core/models/gates/gate_crossing_ui_event.h"
#include "core/models/places/place_gate_point_result.h"
#include "core/models/places/refinement_trigger.h"
#include "core/places/location_refinement_service.h"
#include "place_gate_point_asker.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

class GateLoader;
class PlacesBackend;
class RejectedPinsStore;

// How gate pins improve through the drivers who pass them: every automatic crossing leaves a
// sample for the backend, and an entry sometimes asks the driver about the gate point (at the
// first visit of a place on this device, at every hundredth crossing of a gate, once a month
// per place). The answer becomes backend writes (a new place name, a confirmation, a new or
// reclassified pin) and a local rejection.
//
// The flows hold the services they use by pointer: they are the composition root's and outlive
// any flow, whereas the screen that started a flow may go while it waits.
class LocationRefinementFlow
{
public:
    struct Services
    {
        PlacesBackend *backend = nullptr; // the queued sender
        LocationRefinementService counters;
        GateLoader *places = nullptr;
        RejectedPinsStore *rejectedPins = nullptr;
    };

    // A crossing as the driver screen saw it.
    struct Crossing
    {
        QString companyId{};
        QString driverPhone{};
        GateCrossingUiEvent event{};
        QString locationTypeCode{}; // the type of the place being crossed
    };

    // The driver's answer about a point, with the point as it was known.
    struct ModerationPick
    {
        QString companyId{};
        QString locationName{};
        QString driverPhone{};
        QString currentGateRole{};
        QString locationId{};
        QString locationTypeCode{};
        double lat = 0;
        double lng = 0;
        PlaceGatePointResult result{};
        RefinementTrigger trigger = RefinementTrigger::manual;
        QString gateId{}; // empty when no pin is known
    };

    // Records the sample and counts the crossing; for an entry, asks about the point when one
    // of the triggers is due and applies the answer. Nothing is asked or applied once the
    // screen is gone.
    static QCoro::Task<> afterCrossing(Services services, Crossing crossing,
                                       QPointer<PlaceGatePointAsker> screen);
    // "faded", "confirmed", "confirmed_renamed", "added", "reclassified", "refused" when the
    // backend refused to change the pin, or "" when nothing was done.
    static constexpr QStringView refusedOutcome = u"refused";
    static QCoro::Task<QString> applyModerationPick(Services services, ModerationPick pick);
};
