/*
 * Turns a planned route into note text and reads place names back out of such text. Going in, the
 * pending stops are sorted, the first and last become place blocks and the whole list a numbered
 * itinerary, all laid over a copy of the note. Coming back, the itinerary is parsed line by line,
 * so the format that formatRouteItinerary writes and the patterns below have to change together.
 * No state is kept between calls.
 */
#include "cmr_route_bridge.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression itineraryLine(u"^[0-9]+\\.\\s*(.+)$"_s);
// Catches a block whose name was blank, where the first line with text is the date, such as
// "05.03.2025".
const QRegularExpression dateOnly(u"^[0-9]{1,2}\\.[0-9]{1,2}\\.[0-9]{2,4}$"_s);
const QRegularExpression scheduledTime(u"\\s*·\\s*[0-9]{2}:[0-9]{2}$"_s);

// The first line of a text that is not blank, trimmed.
QString placeOf(const QString &text)
{
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return QString();
}

} // namespace

QList<PlannedStop> CmrRouteBridge::openStops(const QList<PlannedStop> &stops)
{
    QList<PlannedStop> open;
    std::copy_if(stops.cbegin(), stops.cend(), std::back_inserter(open),
                 [](const PlannedStop &stop) { return stop.isPending(); });
    // Stable, so stops that share a sortOrder keep the order they came in.
    std::stable_sort(open.begin(), open.end(), [](const PlannedStop &a, const PlannedStop &b) {
        return a.sortOrder < b.sortOrder;
    });
    return open;
}

QString CmrRouteBridge::placeBlock(const PlannedStop &stop, const QDate &today, bool withDate)
{
    if (!withDate)
        return stop.locationName;
    const QDate day = stop.scheduledAt ? stop.scheduledAt->toLocalTime().date() : today;
    return stop.locationName + u'\n' + day.toString(u"dd.MM.yyyy"_s);
}

QString CmrRouteBridge::formatRouteItinerary(const QList<PlannedStop> &stops)
{
    if (stops.isEmpty())
        return QString();
    QStringList lines{itineraryHeading.toString()};
    for (qsizetype i = 0; i < stops.size(); ++i) {
        const PlannedStop &stop = stops[i];
        QString line = QString::number(i + 1) + u". "_s + stop.locationName;
        if (stop.scheduledAt)
            line += u" · "_s + stop.scheduledAt->toLocalTime().toString(u"HH:mm"_s);
        lines << line;
    }
    return lines.join(u'\n');
}

CmrDocument CmrRouteBridge::applyRouteToDocument(const CmrDocument &document,
                                                 const QList<PlannedStop> &stops,
                                                 const QDate &today, bool overwritePlaces)
{
    // Without a pending stop the note comes back unchanged, even when places are to be
    // overwritten.
    const QList<PlannedStop> open = openStops(stops);
    if (open.isEmpty())
        return document;
    CmrDocument note = document;
    if (overwritePlaces || note.placeAndDateTakingOver.trimmed().isEmpty())
        note.placeAndDateTakingOver = placeBlock(open.first(), today, true);
    // With a single open stop first and last are the same one, and both boxes name it.
    if (overwritePlaces || note.placeOfDelivery.trimmed().isEmpty())
        note.placeOfDelivery = placeBlock(open.last(), today);
    const QString itinerary = formatRouteItinerary(open);
    const QString agreements = note.specialAgreements.trimmed();
    // Overwriting replaces the whole box, other agreements included. Otherwise the heading marks
    // an itinerary as present, and that one is kept as it is, not refreshed.
    if (overwritePlaces || agreements.isEmpty())
        note.specialAgreements = itinerary;
    else if (!agreements.contains(itineraryHeading))
        note.specialAgreements = agreements + u"\n\n"_s + itinerary;
    return note;
}

QStringList CmrRouteBridge::locationNamesFromDocument(const CmrDocument &document)
{
    QStringList texts{document.placeAndDateTakingOver};
    for (const QString &line : document.specialAgreements.split(u'\n')) {
        const QRegularExpressionMatch match = itineraryLine.match(line.trimmed());
        if (match.hasMatch())
            texts << match.captured(1);
    }
    texts << document.placeOfDelivery;

    QStringList names;
    for (const QString &text : std::as_const(texts)) {
        const QString name = placeOf(text);
        // Names are compared with their time still attached: "ECT Delta" from box 4 and "ECT Delta
        // · 09:30" from the itinerary both stay in the list. Callers that need one entry per place
        // strip the time first.
        if (name.isEmpty() || dateOnly.match(name).hasMatch() || name.startsWith(u"Route")
            || names.contains(name, Qt::CaseInsensitive))
            continue;
        names << name;
    }
    return names;
}

QString CmrRouteBridge::withoutScheduledTime(const QString &name)
{
    return QString(name).remove(scheduledTime).trimmed();
}
