/*
 * Prepares a route for display as a strip of dots: planned stops become named stops with a state,
 * and the active ones become dots with a short name and a tone. The tone depends on the active
 * stop before it, so the list must come in route order.
 */
#include "route_progress_strip_view.h"

#include "core/l10n/s.h"
#include "core/models/places/planned_stop.h"
#include "core/places/gate_loader.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype routeDotNameLimit = 10;

} // namespace

RouteStripStop RouteStripStop::fromPlannedStop(const PlannedStop &stop, const GateLoader &places)
{
    // Whatever is neither arrived nor pending counts as done.
    const RouteStopState state = stop.isArrived() ? RouteStopState::arrived
        : stop.isPending()                        ? RouteStopState::pending
                                                  : RouteStopState::done;
    return {places.displayLocationName(stop.locationName), state};
}

QString RouteProgressStripView::waitingText()
{
    return S::u(u"⏳ Очікує завдання"_s);
}

QList<RouteProgressStripView::Dot> RouteProgressStripView::dots(const QList<RouteStripStop> &stops)
{
    QList<Dot> dots;
    const RouteStripStop *previous = nullptr;
    for (const RouteStripStop &stop : stops) {
        if (!stop.isActive())
            continue;
        const bool arrived = stop.state == RouteStopState::arrived;
        // The first active stop is next unless already arrived, and so is a pending stop right
        // after an arrived one. Arrived, pending, pending thus gives arrived, next, later.
        const bool next = !previous
            || (previous->state == RouteStopState::arrived
                && stop.state == RouteStopState::pending);
        const DotTone tone = arrived ? DotTone::arrived : next ? DotTone::next : DotTone::later;
        dots.append({stop.name, shortName(stop.name), tone});
        // Set only for active stops, so a skipped one in between does not affect the next tone.
        previous = &stop;
    }
    return dots;
}

int RouteProgressStripView::activeCount(const QList<RouteStripStop> &stops)
{
    return int(std::count_if(stops.cbegin(), stops.cend(),
                             [](const RouteStripStop &stop) { return stop.isActive(); }));
}

QString RouteProgressStripView::shortName(const QString &name)
{
    // The ellipsis counts towards the limit: an 11-character name keeps 9 characters plus "…",
    // while one of 10 stays whole.
    return name.size() > routeDotNameLimit ? name.first(routeDotNameLimit - 1) + u'…' : name;
}

QString RouteProgressStripView::routeTitle()
{
    return S::u(u"Маршрут"_s);
}

QString RouteProgressStripView::stopsLeftText(int count)
{
    return S::plural(u"stops_left_count"_s, count,
                     S::UkrainianForms::invariable(u"ще {count} точ."_s));
}
