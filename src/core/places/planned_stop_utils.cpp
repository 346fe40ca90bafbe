/*
 * Answers questions about a driver's list of planned stops: which stop is at a place, which stops
 * repeat their neighbour, and which are passed or completed as the truck moves. Nearly all of them
 * rest on samePlace, which compares a stop's key and name with a place name through the gate
 * loader. List order matters throughout, since neighbours, passed stops and runs are found by
 * index and sortOrder is not consulted. The lists are never changed; callers get ids, indexes or
 * text back.
 */
#include "planned_stop_utils.h"

#include "core/platform/clock.h"
#include "gate_loader.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The result points into the caller's list, so it holds only while that list lives unchanged.
// Callers subtract stops.data() from it to get the index.
[[nodiscard]] const PlannedStop *findById(const QList<PlannedStop> &stops, QStringView id)
{
    const auto found = std::find_if(stops.begin(), stops.end(),
                                    [id](const PlannedStop &stop) { return stop.id == id; });
    return found == stops.end() ? nullptr : &*found;
}

} // namespace

qsizetype PlannedStopUtils::indexAtPlace(const QList<PlannedStop> &stops,
                                         QStringView placeName) const
{
    const auto found
        = std::find_if(stops.begin(), stops.end(), [this, placeName](const PlannedStop &stop) {
              return samePlace(stop, placeName);
          });
    // When a place occurs more than once, the first stop there wins.
    return found == stops.end() ? -1 : found - stops.begin();
}

QString PlannedStopUtils::stopKey(const PlannedStop &stop) const
{
    const QString id = stop.locationId.trimmed();
    return id.isEmpty() ? slugFor(stop.locationName) : id;
}

bool PlannedStopUtils::samePlace(const PlannedStop &stop, QStringView placeName) const
{
    const QString display = m_places.displayLocationName(placeName);
    // A blank name matches no stop, not even one whose own name is blank.
    if (display.isEmpty() && placeName.trimmed().isEmpty())
        return false;
    // This may be a view of display, which therefore has to outlive the comparison below.
    const QStringView place = display.isEmpty() ? placeName : QStringView(display);
    return m_places.locationKeysMatch(stopKey(stop), GateLoader::slug(place), stop.locationName,
                                      place);
}

QString PlannedStopUtils::slugFor(QStringView placeName) const
{
    const QString display = m_places.displayLocationName(placeName);
    return GateLoader::slug(display.isEmpty() ? placeName.trimmed() : QStringView(display));
}

int PlannedStopUtils::nextSortOrder(const QList<PlannedStop> &stops)
{
    // Starting from 0 gives the first stop of an empty list order 1; orders 3 and 7 give 8.
    int highest = 0;
    for (const PlannedStop &stop : stops)
        highest = std::max(highest, stop.sortOrder);
    return highest + 1;
}

bool PlannedStopUtils::isDuplicate(const QList<PlannedStop> &stops, QStringView placeName,
                                   const std::optional<QString> &exceptStopId) const
{
    if (stops.isEmpty() || slugFor(placeName).isEmpty())
        return false;
    // Without an id the name is for a stop added at the end, so only the last stop counts: after
    // A, B another A is allowed, another B is not.
    if (!exceptStopId)
        return samePlace(stops.last(), placeName);
    const PlannedStop *edited = findById(stops, *exceptStopId);
    if (!edited)
        return false;
    // An edited stop is compared with its neighbours, not with itself. In A, B, C, renaming B to A
    // or C is a duplicate, while keeping B is not.
    const qsizetype at = edited - stops.data();
    return (at > 0 && samePlace(stops[at - 1], placeName))
        || (at + 1 < stops.size() && samePlace(stops[at + 1], placeName));
}

bool PlannedStopUtils::hasConsecutiveDuplicates(const QList<PlannedStop> &stops) const
{
    for (qsizetype i = 1; i < stops.size(); ++i) {
        if (samePlace(stops[i - 1], stops[i].locationName))
            return true;
    }
    return false;
}

QStringList PlannedStopUtils::idsPassedBeforeArrival(QStringView placeName,
                                                     const QList<PlannedStop> &stops) const
{
    const QString display = m_places.displayLocationName(placeName);
    if (stops.isEmpty() || display.isEmpty())
        return {};
    // If no stop matches, the index is -1 and the loop below adds nothing. A match at index 2
    // yields the ids at 0 and 1.
    const qsizetype arrival = indexAtPlace(stops, display);
    QStringList passed;
    for (qsizetype i = 0; i < arrival; ++i)
        passed.append(stops[i].id);
    return passed;
}

QSet<QString> PlannedStopUtils::idsToCompleteOnDeparture(QStringView placeName,
                                                         const QList<PlannedStop> &stops,
                                                         QStringView visitedStopId) const
{
    if (stops.isEmpty())
        return {};
    const QStringView visitedId = visitedStopId.trimmed();
    // The visited stop's id takes precedence because a place may occur twice in the plan; the name
    // is used only when the id is blank or not in the list.
    const PlannedStop *visited = visitedId.isEmpty() ? nullptr : findById(stops, visitedId);
    if (!visited) {
        const QString display = m_places.displayLocationName(placeName);
        const qsizetype at = display.isEmpty() ? -1 : indexAtPlace(stops, display);
        visited = at < 0 ? nullptr : &stops[at];
    }
    if (!visited)
        return {};
    QSet<QString> done{visited->id};
    // Takes in the unbroken run of stops at the same place after the visited one. In A, B, B, C,
    // B, leaving the first B completes the two adjacent ones; the last B stays, as does A before
    // them.
    for (qsizetype i = visited - stops.data() + 1;
         i < stops.size() && samePlace(stops[i], visited->locationName); ++i)
        done.insert(stops[i].id);
    return done;
}

QString PlannedStopUtils::formatTime(const QDateTime &time)
{
    return time.toLocalTime().toString(u"dd.MM HH:mm"_s);
}

QString PlannedStopUtils::formatTimeShort(const QDateTime &time, const Clock &clock)
{
    const QDateTime local = time.toLocalTime();
    // Both dates are local, so near midnight the day word follows the driver's calendar and not
    // UTC.
    const QDate today = clock.now().toLocalTime().date();
    // The calendar's next day rather than midnight plus 24 hours, which misses it on the days
    // the clocks change.
    if (local.date() == today)
        return u"сьогодні "_s + local.toString(u"HH:mm"_s);
    if (local.date() == today.addDays(1))
        return u"завтра "_s + local.toString(u"HH:mm"_s);
    return formatTime(time);
}
