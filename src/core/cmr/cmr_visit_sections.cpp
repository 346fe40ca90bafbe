/*
 * Writes a trip's visits into the boxes of a CMR note. applyToDocument is the main path: it
 * narrows the visits to the note's trip, settles their roles from the note's own places, formats
 * the sections for boxes 13 and 18, and stamps the places of taking over and delivery. The
 * generated sections sit between start and end markers, so a later run replaces its own text and
 * leaves what surrounds it. The functions share no state and return changed copies, but the order
 * matters: roles depend on position within the trip, so filtering comes before classifying.
 */
#include "cmr_visit_sections.h"

#include "cmr_field_accessor.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Expects upper case; lower-case letters are refused. The four Ukrainian letters are listed singly
// because they lie outside the А to Я range.
bool isPlaceCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || (u >= u'А' && u <= u'Я')
        || u == u'І' || u == u'Ї' || u == u'Є' || u == u'Ґ';
}

// Drops spaces, punctuation and case, so "ECT-Delta 2" and "ect delta 2" both become "ECTDELTA2".
QString placeLetters(QStringView text)
{
    QString kept;
    for (const QChar c : text.toString().toUpper()) {
        if (isPlaceCharacter(c))
            kept += c;
    }
    return kept;
}

QStringList placeWords(QStringView name)
{
    QStringList words;
    QString word;
    // Words of one or two characters are thrown away, as they would be found inside too many
    // unrelated texts.
    const auto flush = [&] {
        if (word.size() >= 3)
            words << word;
        word.clear();
    };
    for (const QChar c : name.toString().toUpper()) {
        if (isPlaceCharacter(c))
            word += c;
        else
            flush();
    }
    // The last word has no separator after it to trigger the flush.
    flush();
    return words;
}

QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString trimmedStart(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

QString joinedByBlankLines(const QStringList &parts)
{
    QStringList present;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            present << part;
    }
    return present.join(u"\n\n");
}

// The pointer leads into the given list and is valid only while that list lives unchanged.
const CmrTerminalVisit *firstWithRole(const QList<CmrTerminalVisit> &visits, CmrStopRole role)
{
    const auto found = std::find_if(visits.cbegin(), visits.cend(),
                                    [role](const auto &visit) { return visit.role == role; });
    return found == visits.cend() ? nullptr : &*found;
}

// The optional line break in front goes with the stamp, so no blank line is left behind. The
// pattern has to follow what stampedPlace and formatCmrStamp write, or old stamps would pile up.
const QRegularExpression earlierStamp(u"\\n?Aankomst [0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}"_s);
const QRegularExpression olderStamp(u"\\n?факт\\. прибуття [0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}"_s);

} // namespace

bool CmrVisitSections::placeMatches(QStringView name, QStringView text)
{
    const QString a = placeLetters(name);
    const QString b = placeLetters(text);
    // Every text contains the empty string, so a name or text without usable characters would
    // otherwise match everything.
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b || a.contains(b) || b.contains(a))
        return true;
    // The check goes one way, from words of the name to the text. "ECT Delta Maasvlakte" against
    // "Delta, Rotterdam" fails as a whole, since neither contains the other, but the word DELTA
    // occurs in DELTAROTTERDAM and the places match.
    const QStringList words = placeWords(name);
    return std::any_of(words.cbegin(), words.cend(),
                       [&b](const QString &word) { return b.contains(word); });
}

QString CmrVisitSections::formatCmrStamp(const QDateTime &time)
{
    return time.toLocalTime().toString(u"dd/MM HH:mm"_s);
}

bool CmrVisitSections::hasLongDwell(const QList<CmrTerminalVisit> &visits)
{
    return std::any_of(visits.cbegin(), visits.cend(),
                       [](const CmrTerminalVisit &visit) { return visit.dwellOver60Min(); });
}

QString CmrVisitSections::dwellMark(const CmrTerminalVisit &visit)
{
    if (!visit.dwellOver60Min())
        return QString();
    // dwellOver60Min holds only for a visit with a departure, so dwellMinutes has a value here. A
    // stay from 08:00 to 09:01 is marked with 61.
    return u" ⚠ >60 хв ("_s + QString::number(*visit.dwellMinutes()) + u" хв)"_s;
}

QString CmrVisitSections::timeAtPlace(const QDateTime &time, const CmrTerminalVisit &visit)
{
    return formatCmrStamp(time) + u" ("_s + visit.locationName + u")"_s + dwellMark(visit);
}

QString CmrVisitSections::formatBox13(const QString &chassisLine,
                                      const QList<CmrTerminalVisit> &visits)
{
    QStringList lines{box13Start.toString(),
                      chassisLine.isEmpty() ? u"Chassis no:"_s : u"Chassis no: "_s + chassisLine};
    if (visits.isEmpty()) {
        lines << u"Aankomst:"_s << u"Vertrek:"_s;
    } else {
        // The two main lines belong to the first loading visit, or to the first visit when none
        // has that role, so roles should be settled before this is called.
        const CmrTerminalVisit *main = firstWithRole(visits, CmrStopRole::loading);
        if (!main)
            main = &visits.first();
        lines << u"Aankomst: "_s + timeAtPlace(main->arrivedAt, *main);
        lines << (main->isOpen() ? u"Vertrek:"_s
                                 : u"Vertrek: "_s + timeAtPlace(*main->departedAt, *main));
        for (const CmrTerminalVisit &visit : visits) {
            // The main visit is recognised by name and arrival together; another stay at the same
            // place with a different arrival still gets its own line.
            if (visit.locationName == main->locationName && visit.arrivedAt == main->arrivedAt)
                continue;
            QString line
                = u"Aankomst "_s + visit.locationName + u": "_s + formatCmrStamp(visit.arrivedAt);
            if (!visit.isOpen())
                line += u" / Vertrek: "_s + formatCmrStamp(*visit.departedAt) + dwellMark(visit);
            lines << line;
        }
    }
    lines << box13End.toString();
    return lines.join(u'\n');
}

QString CmrVisitSections::formatBox18(const QString &truckLine,
                                      const QList<CmrTerminalVisit> &visits)
{
    QString loadingStart, loadingEnd, unloadingArrival, unloadingStart, unloadingEnd;
    for (const CmrTerminalVisit &visit : visits) {
        if (visit.role == CmrStopRole::unknown)
            continue;
        const QString arrival = timeAtPlace(visit.arrivedAt, visit);
        const QString departure
            = visit.isOpen() ? QString() : timeAtPlace(*visit.departedAt, visit);
        // Visits are taken in list order, so a later one with the same role overwrites the start
        // of an earlier one. An open visit writes no end.
        if (visit.role == CmrStopRole::loading) {
            loadingStart = arrival;
            if (!visit.isOpen())
                loadingEnd = departure;
        } else {
            // A visit knows one time of arrival, which serves both as the arrival at the unloading
            // place and as the start of unloading.
            unloadingArrival = arrival;
            unloadingStart = arrival;
            if (!visit.isOpen())
                unloadingEnd = departure;
        }
    }
    QStringList lines{box18Start.toString(),
                      u"Besteld:"_s,
                      u"Aanvang belading: "_s + loadingStart,
                      u"Einde belading: "_s + loadingEnd,
                      u"Aankomst losplaats: "_s + unloadingArrival,
                      u"Aanvang lossing: "_s + unloadingStart,
                      u"Einde lossing: "_s + unloadingEnd};
    if (!truckLine.isEmpty())
        lines << u"Truck: "_s + truckLine;
    // Looks at all the visits given, so a long stay with an unknown role raises the warning
    // although it has no line in this box.
    if (hasLongDwell(visits))
        lines << u"⚠ Dwell >60 хв — перевірити / червона рамка"_s;
    lines << box18End.toString();
    return lines.join(u'\n');
}

QString CmrVisitSections::upsertSection(const QString &existing, const QString &section,
                                        QStringView endMarker, QStringView startMarker)
{
    const QString text = existing.trimmed();
    if (text.isEmpty())
        return section;
    const qsizetype start = text.indexOf(startMarker);
    const qsizetype end = text.indexOf(endMarker);
    // A missing marker has index -1, so a lost start, a lost end or markers in the wrong order all
    // lead here: the text is kept whole and the section goes after it. Replacing needs a proper
    // pair.
    if (start < 0 || start >= end)
        return text + u"\n\n"_s + section;
    return joinedByBlankLines(
        {trimmedEnd(text.left(start)), section, trimmedStart(text.mid(end + endMarker.size()))});
}

QString CmrVisitSections::withoutLegacyBlock(const QString &box13)
{
    const qsizetype start = box13.indexOf(legacyStart);
    const qsizetype end = start < 0 ? -1 : box13.indexOf(legacyEnd);
    // Without a complete block in the right order nothing is cut. Callers run this before
    // upsertSection, so the old form does not remain beside the new section.
    if (start < 0 || end <= start)
        return box13.trimmed();
    return joinedByBlankLines(
               {trimmedEnd(box13.left(start)), trimmedStart(box13.mid(end + legacyEnd.size()))})
        .trimmed();
}

CmrDocument CmrVisitSections::withBox13Template(const CmrDocument &document)
{
    const QString chassis = CmrFieldAccessor::chassisLine(document);
    // With no chassis to show, a box that already has text is left alone; an empty box still gets
    // the blank form to fill in.
    if (chassis.isEmpty() && !document.senderInstructions.trimmed().isEmpty())
        return document;
    CmrDocument note = document;
    note.senderInstructions = upsertSection(
        withoutLegacyBlock(CmrFieldAccessor::read(document, CmrFieldId::senderInstructions)),
        formatBox13(chassis, {}), box13End, box13Start);
    return note;
}

QList<CmrTerminalVisit> CmrVisitSections::tripVisits(const CmrDocument &document,
                                                     const QList<CmrTerminalVisit> &visits)
{
    QDateTime start = document.capturedAt;
    // The trip starts at the earliest valid time among the capture and the two pickup times, since
    // a note may be captured after the container was collected.
    for (const std::optional<QDateTime> &pickup :
         {document.legTimes.arrivedPickup, document.legTimes.tookContainer}) {
        if (pickup && pickup->isValid() && (!start.isValid() || *pickup < start))
            start = *pickup;
    }
    // Without a start there is nothing to filter by, so the visits all count.
    if (!start.isValid())
        return visits;
    const QDateTime earliestArrival = start.addSecs(
        -qint64(std::chrono::duration_cast<std::chrono::seconds>(longestShift).count()));
    QList<CmrTerminalVisit> trip;
    for (const CmrTerminalVisit &visit : visits) {
        // A stay belongs to the trip when it reaches into it. With a start at 14:00, one that
        // ended at 13:50 is out and one that ended at 14:10 is in, provided it began no earlier
        // than longestShift before 14:00. That limit also drops an old visit that was never
        // closed.
        const bool endsInTrip = visit.isOpen() || *visit.departedAt >= start;
        if (endsInTrip && visit.arrivedAt >= earliestArrival)
            trip << visit;
    }
    return trip;
}

QList<CmrTerminalVisit> CmrVisitSections::classified(const CmrDocument &document,
                                                     const QList<CmrTerminalVisit> &visits)
{
    const QString loadingBoxes = document.placeAndDateTakingOver + u'\n' + document.sender;
    const QString unloadingBoxes = document.placeOfDelivery + u'\n' + document.consignee;
    QList<CmrTerminalVisit> result;
    for (qsizetype i = 0; i < visits.size(); ++i) {
        CmrTerminalVisit visit = visits[i];
        // Roles recorded with the visit are not second-guessed here; the boxes and the position
        // are consulted only for unknown ones.
        if (visit.role == CmrStopRole::unknown) {
            const bool loading = placeMatches(visit.locationName, loadingBoxes);
            const bool unloading = placeMatches(visit.locationName, unloadingBoxes);
            // The boxes decide only when exactly one side names the place. If neither does,
            // position does: the first visit of the trip is loading, the second unloading, later
            // ones stay unknown. A place named on both sides stays unknown too.
            if (loading != unloading)
                visit.role = loading ? CmrStopRole::loading : CmrStopRole::unload;
            else if (!loading && i == 0)
                visit.role = CmrStopRole::loading;
            else if (!loading && i == 1)
                visit.role = CmrStopRole::unload;
        }
        result << visit;
    }
    // A note is loaded at one place, its first loading visit's. A later visit stored as loading
    // elsewhere was the route's head once the loading place was done: a stop on the way, neither
    // loading nor the delivery, so box 18 keeps boxes 4 and 13's loading place and boxes 3 and
    // 24 are not stamped with it.
    if (const CmrTerminalVisit *loadedAt = firstWithRole(result, CmrStopRole::loading)) {
        // Compared by letters for equality, not with placeMatches: other spacing or punctuation is
        // still the same place, while a name that merely contains it is another one.
        const QString loadingPlace = placeLetters(loadedAt->locationName);
        for (CmrTerminalVisit &visit : result) {
            if (visit.role == CmrStopRole::loading
                && placeLetters(visit.locationName) != loadingPlace)
                visit.role = CmrStopRole::unknown;
        }
    }
    return result;
}

QString CmrVisitSections::stampedPlace(const QString &box, const CmrTerminalVisit &visit)
{
    const QString stamp = u"Aankomst "_s + formatCmrStamp(visit.arrivedAt);
    const QString text = box.trimmed();
    if (text.isEmpty())
        return visit.locationName + u'\n' + stamp;
    // Stamps from earlier runs are taken out first, so repeated runs leave one: "ECT Delta" with
    // an old "Aankomst 05/03 08:10" below it keeps the name and gets the new time. Other lines
    // stay.
    const QString rest = QString(text).remove(earlierStamp).remove(olderStamp).trimmed();
    return rest + u'\n' + stamp;
}

QString CmrVisitSections::withReceivedLine(const QString &box24, const CmrTerminalVisit &visit)
{
    QString line = u"Aankomst "_s + visit.locationName + u' ' + formatCmrStamp(visit.arrivedAt);
    if (!visit.isOpen())
        line += u" / Vertrek "_s + formatCmrStamp(*visit.departedAt);
    const QString text = box24.trimmed();
    if (text.isEmpty())
        return line;
    // Once the box names the place it is returned exactly as it stands, so running again adds no
    // second line for the same place.
    if (text.contains(visit.locationName))
        return box24;
    return text + u'\n' + line;
}

CmrDocument CmrVisitSections::applyToDocument(const CmrDocument &document,
                                              const QList<CmrTerminalVisit> &visits)
{
    const QList<CmrTerminalVisit> trip = tripVisits(document, visits);
    if (trip.isEmpty())
        return withBox13Template(document);
    // Roles are read from the boxes of the document as it came in, before any of them is stamped
    // below.
    const QList<CmrTerminalVisit> roles = classified(document, trip);

    CmrDocument note = document;
    note.senderInstructions = upsertSection(
        withoutLegacyBlock(CmrFieldAccessor::read(document, CmrFieldId::senderInstructions)),
        formatBox13(CmrFieldAccessor::chassisLine(document), roles), box13End, box13Start);
    note.carrierReservations = upsertSection(
        document.carrierReservations, formatBox18(CmrFieldAccessor::truckLine(document), roles),
        box18End, box18Start);

    const CmrTerminalVisit *takingOver = firstWithRole(roles, CmrStopRole::loading);
    // The trip is not empty and classified returns one visit for each given, so there is a first
    // one to fall back on.
    note.placeAndDateTakingOver
        = stampedPlace(note.placeAndDateTakingOver, takingOver ? *takingOver : roles.first());

    const CmrTerminalVisit *delivery = firstWithRole(roles, CmrStopRole::unload);
    if (!delivery) {
        // The search by name serves visits without an unload role, such as one whose place is
        // named on both the loading and the delivery side and so stayed unknown.
        const auto named = std::find_if(roles.cbegin(), roles.cend(), [&](const auto &visit) {
            return placeMatches(visit.locationName, document.placeOfDelivery)
                || placeMatches(visit.locationName, document.consignee);
        });
        delivery = named == roles.cend() ? nullptr : &*named;
    }
    // The search may also hit the loading visit when both ends share a place. That stay is no
    // delivery, so boxes 3 and 24 are left as they were.
    if (!delivery || delivery->role == CmrStopRole::loading)
        return note;
    note.placeOfDelivery = stampedPlace(note.placeOfDelivery, *delivery);
    note.goodsReceived = withReceivedLine(note.goodsReceived, *delivery);
    return note;
}
