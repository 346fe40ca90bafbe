/*
 * Works in two steps: resolveForManualIn cleans both candidate names and settles the prefill and
 * whether to ask, and preferredName later ranks what the hint holds.
 */
#include "location_name_resolver.h"

#include "location_name_filter.h"

std::optional<QString> LocationNamePickHint::preferredName() const
{
    if (std::optional<QString> gps = LocationNameFilter::rejectGenericDepot(gpsName))
        return gps;
    if (ask)
        return std::nullopt;
    if (std::optional<QString> prefill = LocationNameFilter::rejectGenericDepot(prefillName))
        return prefill;
    return LocationNameFilter::rejectGenericDepot(destinationName);
}

LocationNamePickHint LocationNameResolver::resolveForManualIn(
    bool destinationAgreesWithPosition, const std::optional<QString> &destinationName,
    bool forcedCorrection, const std::optional<QString> &gpsTerminalName, bool gpsTerminalClose)
{
    LocationNamePickHint hint{
        .gpsName = LocationNameFilter::rejectGenericDepot(gpsTerminalName),
        .destinationName = LocationNameFilter::rejectGenericDepot(destinationName),
        .ask = true,
    };
    // Returns while ask is still true and no prefill is set, so the GPS name is the one name
    // preferredName can still give.
    if (forcedCorrection)
        return hint;
    if (hint.destinationName && destinationAgreesWithPosition)
        hint.prefillName = hint.destinationName;
    else if (hint.gpsName && gpsTerminalClose)
        hint.prefillName = hint.gpsName;
    // A GPS terminal that is not close leaves ask true, yet its name stays in the hint.
    hint.ask = !hint.prefillName;
    return hint;
}
