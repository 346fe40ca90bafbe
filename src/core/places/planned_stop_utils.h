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
class GateLoader;

// Rules that relate a driver's planned stops to places and to each other: whether a stop is at
// a place, the key and sort order of a new stop, the test against the same place twice in a
// row, which stops an arrival passes and which a departure completes, and the schedule texts.
//
// The rules that name places read the process's place names and same-place hook (GateLoader);
// the others are static.
class PlannedStopUtils
{
public:
    explicit PlannedStopUtils(const GateLoader &places)
        : m_places(places)
    {
    }

    // Whether the stop is at the named place, by the loose key match with the alias registry's
    // same-place test.
    [[nodiscard]] bool samePlace(const PlannedStop &stop, QStringView placeName) const;
    // The location key of the place's display name, else of the trimmed name.
    [[nodiscard]] QString slugFor(QStringView placeName) const;
    // One above the highest sort order, and at least 1.
    [[nodiscard]] static int nextSortOrder(const QList<PlannedStop> &stops);
    // Whether the place would stand twice in a row: after the last stop when appended, or
    // beside the stop being edited (exceptStopId), which is itself not compared.
    [[nodiscard]] bool isDuplicate(const QList<PlannedStop> &stops, QStringView placeName,
                                   const std::optional<QString> &exceptStopId = std::nullopt) const;
    [[nodiscard]] bool hasConsecutiveDuplicates(const QList<PlannedStop> &stops) const;
    // The ids of the stops before the first stop at the place, in order: an arrival further
    // down the route passes them.
    [[nodiscard]] QStringList idsPassedBeforeArrival(QStringView placeName,
                                                     const QList<PlannedStop> &stops) const;
    // The visited stop (by id, else the first stop at the place) and the stops right after it
    // at the same place.
    [[nodiscard]] QSet<QString> idsToCompleteOnDeparture(QStringView placeName,
                                                         const QList<PlannedStop> &stops,
                                                         QStringView visitedStopId) const;
    // "05.03 07:40" in local time.
    [[nodiscard]] static QString formatTime(const QDateTime &time);
    // "сьогодні 07:40", "завтра 07:40", else formatTime.
    [[nodiscard]] static QString formatTimeShort(const QDateTime &time, const Clock &clock);

private:
    [[nodiscard]] QString stopKey(const PlannedStop &stop) const;
    [[nodiscard]] qsizetype indexAtPlace(const QList<PlannedStop> &stops,
                                         QStringView placeName) const;

    const GateLoader &m_places;
};
