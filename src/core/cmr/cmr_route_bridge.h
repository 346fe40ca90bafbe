#pragma once

#include "core/models/cmr/cmr_document.h"
#include "core/models/places/planned_stop.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Carries the driver's planned route into a note and back: the first open stop with its date
// fills box 4 (taking over), the last open stop box 3 (delivery), and an itinerary goes into
// box 19; from a note come the place names it mentions, for the route. Only stops that still
// wait ("pending") count.
class CmrRouteBridge
{
public:
    static constexpr QStringView itineraryHeading = u"Route / Маршрут:";

    // Boxes 4 and 3 are filled only while empty, and the itinerary joins box 19 after a blank
    // line only while it has none, unless places are overwritten. A stop without a scheduled
    // time is dated today.
    [[nodiscard]] static CmrDocument applyRouteToDocument(const CmrDocument &document,
                                                          const QList<PlannedStop> &stops,
                                                          const QDate &today,
                                                          bool overwritePlaces = false);
    // The heading and one numbered line per stop, " · " and its time when it has one; empty
    // for no stops.
    [[nodiscard]] static QString formatRouteItinerary(const QList<PlannedStop> &stops);
    // The stop's name and, with the date, a line with its day (dd.MM.yyyy).
    [[nodiscard]] static QString placeBlock(const PlannedStop &stop, const QDate &today,
                                            bool withDate = false);
    // The place of box 4, of every itinerary line of box 19 and of box 3, once each (ignoring
    // case); an itinerary line keeps its time (ECT Delta · 09:30).
    [[nodiscard]] static QStringList locationNamesFromDocument(const CmrDocument &document);
    // The place of a name without the time the itinerary puts after it (" · 09:30").
    [[nodiscard]] static QString withoutScheduledTime(const QString &name);

private:
    [[nodiscard]] static QList<PlannedStop> openStops(const QList<PlannedStop> &stops);
};
