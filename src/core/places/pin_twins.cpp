/*
 * Works out which pins go when one is deleted. pinToDelete first merges the caller's data with the
 * stored row, then plan walks the pins of the place and collects the twins. plan never compares
 * places, so its list must already be limited to the pin's place.
 */
#include "pin_twins.h"

#include "place_distances.h"

PinToDelete PinTwins::pinToDelete(const QString &gateId, QStringView locationId,
                                  std::optional<double> latitude, std::optional<double> longitude,
                                  const std::optional<StoredPin> &stored)
{
    PinToDelete pin{.gateId = gateId, .locationId = locationId.trimmed().toString()};
    if (stored) {
        if (!stored->locationId.isEmpty())
            pin.locationId = stored->locationId;
        pin.role = stored->role;
        if (stored->at) {
            // Each coordinate is filled on its own, so a given latitude may be paired with the
            // row's longitude.
            latitude = latitude.value_or(stored->at->lat);
            longitude = longitude.value_or(stored->at->lng);
        }
    }
    if (latitude && longitude)
        pin.at = GeoPoint::fromDegrees(*latitude, *longitude);
    return pin;
}

PinDeletionPlan PinTwins::plan(const PinToDelete &pin, const QList<StoredPin> &placePins)
{
    PinDeletionPlan plan{.gateIds = {pin.gateId}};
    if (!pin.at)
        return plan;
    plan.positions.append({pin.gateId, pin.at->lat, pin.at->lng});
    for (const StoredPin &twin : placePins) {
        // The id check skips the pin itself, already first in the plan, and repeated rows.
        if (twin.gateId.isEmpty() || plan.gateIds.contains(twin.gateId) || twin.deleted)
            continue;
        if (!twin.role.isEmpty() && !pin.role.isEmpty() && twin.role != pin.role)
            continue;
        // Distance is measured from the deleted pin, not from twin to twin: with pins in a line at
        // 30 m and 60 m, only the first goes.
        if (!twin.at || greatCircleMeters(*twin.at, *pin.at) > PlaceDistances::samePinMeters)
            continue;
        plan.gateIds.append(twin.gateId);
        plan.positions.append({twin.gateId, twin.at->lat, twin.at->lng});
    }
    return plan;
}
