/*
 * Turns planned stops and live statuses into minute estimates and board rows. An estimate walks
 * the active stops, and each dwell or road time falls back from the place's own figure to the
 * day's average and then to a fixed default. buildRows ties the parts together: it filters the
 * drivers, sorts their stops, reads the waiting time from the tag in the status text, and
 * estimates only the drivers who are not waiting.
 */
#include "route_progress_math.h"

#include "core/models/common/json_fields.h"
#include "core/models/places/location_keys.h"
#include "day_times.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 msecsPerMinute = 60'000;

// A blank id gives way to the name. Dwell, road and same-place lookups all take this key, so they
// must keep building it the same way.
QString stopPlaceKey(const PlannedStop &stop)
{
    return stop.locationId.trimmed().isEmpty() ? stop.locationName : stop.locationId;
}

// An empty string is contained in every other, so callers must rule out empty arguments first.
bool eitherContains(const QString &a, const QString &b)
{
    return a.contains(b) || b.contains(a);
}

// Whether the driver's place is the stop's place: by the keys, loosely by their letters and
// digits, else by the stop's name.
bool routeSamePlace(const QString &keyA, const QString &keyB, const QString &stopName)
{
    const QString a = keyA.trimmed().toLower();
    const QString b = keyB.trimmed().toLower();
    // When either key is blank, they match only if both are; letting a blank key reach the loose
    // comparison would be meaningless.
    if (a.isEmpty() || b.isEmpty() || a == b)
        return a == b;
    const QString reducedA = LocationKeys::normalizeLocationKey(a);
    const QString reducedB = LocationKeys::normalizeLocationKey(b);
    if (!reducedA.isEmpty() && !reducedB.isEmpty() && eitherContains(reducedA, reducedB))
        return true;
    // The stop's name is compared with the first key only, so the driver's place must be passed
    // first and the stop's key second.
    const QString reducedName = LocationKeys::normalizeLocationKey(stopName.trimmed());
    return !reducedName.isEmpty() && !reducedA.isEmpty() && eitherContains(reducedA, reducedName);
}

int estimateFromAverages(const DayTimes &times, int remainingCount)
{
    const int terminal
        = times.avgTerminalMinutes().value_or(RouteProgressMath::defaultTerminalMinutes);
    const int road = times.avgRoadMinutes().value_or(RouteProgressMath::defaultRoadMinutes);
    // A run of n stops has n - 1 roads between them: three stops on the defaults take 3 * 30 + 2 *
    // 20 = 130 minutes.
    return remainingCount * terminal + road * std::max(0, remainingCount - 1);
}

// The minutes still to spend at the first stop when the driver is already there.
int remainingDwell(int dwell, const QDateTime &segmentStartedAt, const QDateTime &now)
{
    // Only full minutes count, and a start later than now counts as no time spent. With a dwell of
    // 30, 12 minutes spent leave 18 and 45 minutes spent leave 0.
    const qint64 elapsed = std::max<qint64>(0, segmentStartedAt.msecsTo(now) / msecsPerMinute);
    return int(std::clamp<qint64>(dwell - elapsed, 0, dwell));
}

bool isAtFirstStop(const RoutePosition &position, const PlannedStop &stop, const QString &key)
{
    // The start time is required here because the caller dereferences it once this returns true.
    if (!(position.isAtTerminal || stop.isArrived()) || !position.segmentStartedAt)
        return false;
    // Without a known current place the stop's key is compared with itself, so the arrival flags
    // alone decide.
    return routeSamePlace(position.currentLocationId.value_or(key), key, stop.locationName);
}

// The minutes to drive a distance at the mean road speed, a started minute counted whole.
int driveMinutes(double metres)
{
    const double metresPerMinute = RouteProgressMath::roadKmPerHour * 1000.0 / 60.0;
    // 40 km/h is about 667 metres a minute, so 1000 m comes to 1.5 and counts as 2 minutes.
    return int(std::ceil(std::max(0.0, metres) / metresPerMinute));
}

bool isWaitingForTask(const LiveDriverStatus &status, bool hasStops)
{
    if (status.tripState == TripState::awaitingTask)
        return true;
    // An open shift without any planned stops counts as waiting even when the status carries no
    // hint.
    return status.isShiftOpenForAssignment() && (status.awaitingAssignmentHint || !hasStops);
}

} // namespace

namespace RouteProgressMath {

int estimateEtaMinutes(const DayTimes &times, int remainingCount, const RoutePosition &position,
                       const QDateTime &now)
{
    if (remainingCount <= 0)
        return 0;
    // The copy keeps the route order, on which the roads between neighbours and the special
    // handling of the first stop depend.
    QList<PlannedStop> active;
    std::copy_if(position.stops.cbegin(), position.stops.cend(), std::back_inserter(active),
                 [](const PlannedStop &stop) { return stop.isActive(); });
    // From here on the active stops decide and remainingCount no longer matters.
    if (active.isEmpty())
        return estimateFromAverages(times, remainingCount);

    // Two active stops on the defaults, with the driver 10 minutes into the first, give 20 + 20 +
    // 30 = 70 minutes. If the driver is still 9500 m away, they give 30 + 15 + 20 + 30 = 95.
    int minutes = 0;
    for (qsizetype i = 0; i < active.size(); ++i) {
        const PlannedStop &stop = active.at(i);
        const QString key = stopPlaceKey(stop);
        const int dwell = times.dwellFor(key).value_or(
            times.avgTerminalMinutes().value_or(defaultTerminalMinutes));
        const bool atFirstStop = i == 0 && isAtFirstStop(position, stop, key);
        minutes += atFirstStop ? remainingDwell(dwell, *position.segmentStartedAt, now) : dwell;
        if (i == 0 && !atFirstStop && position.metresToFirstStop)
            minutes += driveMinutes(*position.metresToFirstStop);
        if (i + 1 < active.size()) {
            minutes += times.roadFor(key, stopPlaceKey(active.at(i + 1)))
                           .value_or(times.avgRoadMinutes().value_or(defaultRoadMinutes));
        }
    }
    return minutes;
}

QString formatEta(std::optional<int> minutes)
{
    if (!minutes)
        return u"—"_s;
    if (*minutes < 60)
        return u"~%1 хв"_s.arg(*minutes);
    const int hours = *minutes / 60;
    const int rest = *minutes % 60;
    return rest == 0 ? u"~%1г"_s.arg(hours) : u"~%1г %2хв"_s.arg(hours).arg(rest);
}

std::optional<QDateTime> parseAwaitSince(QStringView text)
{
    // The captured characters include neither ";" nor blanks, so the time ends where the next part
    // of the text begins.
    static const QRegularExpression tag(u"await_since\\s*=\\s*([0-9T:\\-.Z+]+)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = tag.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return JsonFields::parseDateTime(match.captured(1));
}

QString stripAwaitSince(const QString &text)
{
    // The match takes the ";" before the tag and stops short of the one after it, so
    // "a;await_since=x;b" becomes "a;b".
    static const QRegularExpression tag(u";?\\s*await_since\\s*=\\s*[^;]*"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    QString stripped = text;
    stripped.remove(tag);
    // A tag at the very start leaves the ";" that followed it in front of the text.
    if (stripped.startsWith(u';'))
        stripped.remove(0, 1);
    if (stripped.endsWith(u';'))
        stripped.chop(1);
    return stripped.trimmed();
}

QString withAwaitSince(const QString &text, const QDateTime &since)
{
    // Removing old tags first keeps repeated calls from piling them up.
    const QString rest = stripAwaitSince(text).trimmed();
    const QString tag = u"await_since="_s + since.toUTC().toString(Qt::ISODateWithMs);
    return rest.isEmpty() ? tag : rest + u';' + tag;
}

QList<RouteProgressRow> buildRows(const DayTimes &times, const QList<LiveDriverStatus> &statuses,
                                  const QHash<QString, QList<PlannedStop>> &stopsByPhone,
                                  const QDateTime &now)
{
    QList<RouteProgressRow> rows;
    for (const LiveDriverStatus &status : statuses) {
        const QString phone = LiveDriverStatus::realPhoneFromDriverId(status.driverId);
        if (status.isParkedChassis() || LiveDriverStatus::isUnavailableStubId(status.driverId)
            || status.tripState == TripState::unavailable || phone.isEmpty())
            continue;
        // A driver without an entry gets an empty list, which together with an open shift makes
        // the row a waiting one.
        QList<PlannedStop> stops = stopsByPhone.value(phone);
        std::stable_sort(
            stops.begin(), stops.end(),
            [](const PlannedStop &a, const PlannedStop &b) { return a.sortOrder < b.sortOrder; });
        const bool awaiting = isWaitingForTask(status, !stops.isEmpty());
        // A driver whose trip state is awaitingTask stays on the board even without an open shift.
        if (!awaiting && !status.isShiftOpenForAssignment())
            continue;
        RouteProgressRow row{
            .phoneKey = phone,
            .driverLabel
            = status.driverName.trimmed().isEmpty() ? u'+' + phone : status.driverName.trimmed(),
            .truckLabel
            = status.displayTruck().isEmpty() ? status.mapBadgeLabel() : status.displayTruck(),
            .stops = stops,
            .awaiting = awaiting,
            .awaitSince = parseAwaitSince(status.addressGps),
        };
        // The empty position leaves only the count to go by, so board estimates come from the
        // day's averages and not from the figures of particular places.
        if (!awaiting)
            row.etaMinutes = estimateEtaMinutes(times, row.remainingCount(), {}, now);
        rows.append(row);
    }
    // Drivers with equal scores keep the order of the statuses.
    std::stable_sort(rows.begin(), rows.end(),
                     [&now](const RouteProgressRow &a, const RouteProgressRow &b) {
                         return a.boardSortScore(now) > b.boardSortScore(now);
                     });
    return rows;
}

} // namespace RouteProgressMath
