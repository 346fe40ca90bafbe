#pragma once

#include "core/models/places/place_gate_point_result.h"
#include "core/models/places/refinement_trigger.h"
#include "core/platform/guarded.h"

#include <QObject>
#include <QString>

#include <optional>

// What the driver is asked about a gate point of a place.
struct GatePointQuestion
{
    QString locationName{};
    RefinementTrigger trigger = RefinementTrigger::firstVisit;
    double lat = 0;
    double lng = 0;
    QString currentRole{}; // the role word of the point as known
    QString currentLabel{}; // its own label as known; empty for none
};

// The screen that asks the driver about a gate point (the gate-point dialog). It lives as long
// as the screen is shown: a flow that finds it gone asks and applies nothing.
class PlaceGatePointAsker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The driver's answer; nothing when the question was put off.
    virtual Guarded<std::optional<PlaceGatePointResult>> askGatePoint(GatePointQuestion question)
        = 0;
};
