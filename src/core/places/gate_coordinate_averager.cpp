/*
 * Adds up the new point and the pins' positions and divides by their number, so popularity plays
 * no part.
 */
#include "gate_coordinate_averager.h"

GeoPoint GateCoordinateAverager::average(const QList<GateDefinition> &existing, double lat,
                                         double lng)
{
    // Starting from the new point keeps the divisor at 1 or more. A pin at latitude 50.0 and a new
    // point at 50.2 give 50.1.
    GeoPoint sum{lat, lng};
    for (const GateDefinition &gate : existing) {
        sum.lat += gate.lat;
        sum.lng += gate.lng;
    }
    const double count = double(existing.size() + 1);
    return {sum.lat / count, sum.lng / count};
}
