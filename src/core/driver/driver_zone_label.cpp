#include "driver_zone_label.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

// The first matching fact wins: being inside beats the road chip, which beats the wait for entry.
// A queue shows the wait even with the shift closed, while an open trip needs the open shift too.
QString driverZoneLabel(const DriverZoneFacts &facts)
{
    if (facts.lastGateAction == GateDirection::in) {
        // A stage's label is shown as the source writes it.
        return facts.phase == TerminalPhase::general ? S::u(u"🏭 Термінал"_s)
                                                     : TerminalPhases::label(facts.phase);
    }
    if (facts.chipShowsOnRoad)
        return S::u(u"🛣 Дорога"_s);
    if (facts.tripState == TripState::inQueue || (facts.shiftOpen && facts.tripOpen))
        return S::u(u"⏳ Очікування в'їзду"_s);
    return {};
}
