#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Dates, times and visit windows in the lines of a planning text.
class PlanningDates
{
public:
    // The first time window (08:00 - 12:00, with a hyphen or a dash), as 08:00-12:00.
    [[nodiscard]] static std::optional<QString> findVisitTimeWindow(const QStringList &lines);
    // The first date of the first line that holds one.
    [[nodiscard]] static std::optional<QString> findSectionDateOnly(const QStringList &lines);
    // The first date with its time; a date without a time gets the visit window of its line.
    [[nodiscard]] static std::optional<QString> findSectionDateTime(const QStringList &lines);
    // The date and time on a line holding the marker or in the five lines after it.
    [[nodiscard]] static std::optional<QString> findDateNearMarker(const QStringList &lines,
                                                                   QStringView marker);
};
