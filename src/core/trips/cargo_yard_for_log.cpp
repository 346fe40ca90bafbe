/*
 * Falls through the known places in order of preference and returns the first usable one under its
 * display name.
 */
#include "cargo_yard_for_log.h"

#include "core/places/gate_loader.h"

QString cargoYardForLog(const GateLoader &places, const CargoYardContext &context)
{
    // The last gate place leads only after an entry; after an exit it comes back as the last
    // resort below.
    if (context.lastGateAction == GateDirection::in) {
        const QString entered = places.displayLocationName(context.lastGateLocation).trimmed();
        if (!entered.isEmpty())
            return entered;
    }
    if (context.engineHasInsideAnchor && !context.engineInsideDisplayName.isEmpty())
        return places.displayLocationName(context.engineInsideDisplayName);
    if (const QString label = context.statusLocationLabel.trimmed(); !label.isEmpty())
        return places.displayLocationName(label);
    if (const QString last = context.lastGateLocation.trimmed(); !last.isEmpty())
        return places.displayLocationName(last);
    return {};
}
