#pragma once

#include "core/models/places/planned_stop.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class Clock;

// Rules that relate a driver's planned stops to places and to each other: whether a stop is at
// a place, the key and sort order of a new stop, the test against the same place twice in a
// row, which stops an arrival passes and which a departure completes, and the schedule texts.
class PlannedStopUtils
{
public:
    // Whether the stop is at the named place, by the loose key match with the alias registry's
    // same-place test.
    [[nodiscard]] static bool samePlace(const PlannedStop &stop, QStringView placeName);
    // The location key of the place's display name, else of the trimmed name.
    [[nodiscard]] static QString slugFor(QStringView placeName);
    // One above the highest sort order, and at least 1.
    [[nodiscard]] static int nextSortOrder(const QList<PlannedStop> &stops);
    // Whether the place would stand twice in a row: after the last stop when appended, or
    // beside the stop being edited (exceptStopId), which is itself not compared.
    [[nodiscard]] static bool isDuplicate(const QList<PlannedStop> &stops, QStringView placeName,
                                          const std::optional<QString> &exceptStopId
                                          = std::nullopt);
    [[nodiscard]] static bool hasConsecutiveDuplicates(const QList<PlannedStop> &stops);
    // The ids of the stops before the first stop at the place, in order: an arrival further
    // down the route passes them.
    [[nodiscard]] static QStringList idsPassedBeforeArrival(QStringView placeName,
                                                            const QList<PlannedStop> &stops);
    // The visited stop (by id, else the first stop at the place) and the stops right after it
    // at the same place.
    [[nodiscard]] static QSet<QString> idsToCompleteOnDeparture(QStringView placeName,
                                                                const QList<PlannedStop> &stops,
                                                                QStringView visitedStopId);
    // "05.03 07:40" in local time.
    [[nodiscard]] static QString formatTime(const QDateTime &time);
    // "сьогодні 07:40", "завтра 07:40", else formatTime.
    [[nodiscard]] static QString formatTimeShort(const QDateTime &time, const Clock &clock);
};
