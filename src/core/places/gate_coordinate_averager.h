#pragma once

#include "core/models/gates/gate_definition.h"
#include "geo_point.h"

#include <QList>

// Where a pin stands after it absorbs a new confirmation.
class GateCoordinateAverager
{
public:
    // The unweighted mean of the existing pins' positions and the new point; the new point
    // itself when there is no pin. Given the one nearest pin, the pin moves halfway.
    [[nodiscard]] static GeoPoint average(const QList<GateDefinition> &existing, double lat,
                                          double lng);
};
