#include "fleet_day_summary.h"

#include "core/l10n/s.h"
#include "core/models/trips/day_event_text.h"
#include "core/reports/fleet_day_timers.h"

using namespace Qt::StringLiterals;

namespace {

bool isClosedShiftState(TripState state)
{
    return state == TripState::idle || state == TripState::tripFinished;
}

// The road as the board's status says it; where it says nothing, by the address the live push
// wrote, unless the driver joined a queue.
bool isOnRoadForSummary(const LiveDriverStatus &row)
{
    using Whereabouts = LiveDriverStatus::PlannerWhereabouts;
    const Whereabouts whereabouts = row.plannerWhereabouts();
    if (whereabouts != Whereabouts::unsaid)
        return whereabouts == Whereabouts::onRoad;
    return DayEventText::saysOnRoad(row.addressGps) && row.lastAction != TripAction::queue;
}

} // namespace

FleetDaySummary FleetDaySummary::of(const QList<LiveDriverStatus> &rows)
{
    FleetDaySummary summary;
    for (const LiveDriverStatus &row : rows) {
        if (row.driverId.startsWith(u"pc:"_s)) {
            ++summary.parkedChassis;
            continue;
        }
        // A driver marked unavailable has ended his shift as much as one whose trip finished.
        if (isClosedShiftState(row.tripState) || row.isUnavailableStub())
            continue;
        ++summary.onShift;
        if (!row.rig.container.number.trimmed().isEmpty())
            ++summary.withContainer;
        if (isOnRoadForSummary(row))
            ++summary.onRoad;
        else
            ++summary.atTerminal;
    }
    return summary;
}

QString FleetDaySummary::footnote(const FleetDayTimerTotals &totals)
{
    const QString open = totals.openDwellCount >= 1
        ? S::fmt(u"fleet_day_footnote_open"_s, {{u"count"_s, totals.openDwellCount}},
                 u", зараз на терміналі {count}"_s)
        : QString();
    return S::fmt(
        u"fleet_day_footnote"_s,
        {{u"road"_s, totals.roadSamples}, {u"terminal"_s, totals.dwellSamples}, {u"open"_s, open}},
        u"Час за сьогодні з логів R81 (дорога {road}, термінал {terminal}{open})"_s);
}
