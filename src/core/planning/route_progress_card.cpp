/*
 * Turns one progress row into the texts, border colour and strip stops that a card shows. The
 * factory derives everything from the row and the given time, leaving optional lines unset when
 * they don't apply; the opened card's lines are then built from the stops already stored in it.
 */
#include "route_progress_card.h"

#include "core/l10n/s.h"
#include "core/trips/route_progress_math.h"

using namespace Qt::StringLiterals;

namespace {

QColor progressCardBorder(const RouteProgressRow &row, bool atOrAboveZero)
{
    // Awaiting is tested first because a waiting row also counts as at or above zero and would
    // otherwise turn green. QColor ignores alpha in an integer colour, so opacity is set
    // separately.
    QColor colour(row.awaiting ? 0xFF6D00 : atOrAboveZero ? 0x66BB6A : 0x4A4A4A);
    colour.setAlphaF(0.7F);
    return colour;
}

} // namespace

RouteProgressCard RouteProgressCard::of(const RouteProgressRow &row, const QDateTime &now,
                                        const GateLoader &places)
{
    const int remaining = row.remainingCount();
    RouteProgressCard card{.name = row.displayName(),
                           .truck = row.truckLabel.isEmpty() ? u"—"_s : row.truckLabel,
                           .atOrAboveZero = row.awaiting || remaining == 0,
                           .waiting = row.awaiting};
    card.border = progressCardBorder(row, card.atOrAboveZero);
    const int waited = row.awaitingMinutes(now);
    // A wait still at 0 minutes gets no line.
    if (row.awaiting && waited > 0)
        card.waitingLine = S::fmt(u"waiting_minutes"_s, {{u"min"_s, waited}}, u"чекає {min} хв"_s);
    if (!row.awaiting && remaining > 0)
        card.stopsLeftLine = S::plural(u"stops_left_count"_s, remaining,
                                       S::UkrainianForms::invariable(u"ще {count} точ."_s));
    for (const PlannedStop &stop : row.stops)
        card.stops.append(RouteStripStop::fromPlannedStop(stop, places));
    if (!row.awaiting)
        card.etaText = RouteProgressMath::formatEta(row.etaMinutes);
    return card;
}

QStringList RouteProgressCard::stopLines() const
{
    QStringList lines;
    for (const RouteStripStop &stop : stops) {
        if (!stop.isActive())
            continue;
        const QString where
            = stop.state == RouteStopState::arrived ? S::u(u"📍 На локації"_s) : S::u(u"Далі"_s);
        // Numbered by lines written, not by route position: if the first of three stops is
        // inactive, the others show as 1 and 2.
        lines.append(QString::number(lines.size() + 1) + u". "_s + stop.name + u" · "_s + where);
    }
    return lines;
}
