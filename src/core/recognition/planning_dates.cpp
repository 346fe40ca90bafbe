/*
 * Finds dates, times and time windows by their shape alone: the patterns do not check that a day,
 * month or hour exists. The text found is returned as it was written, except that a window is
 * joined with a plain hyphen. Each search goes line by line and stops at the first line that fits;
 * the search near a marker hands its slice of lines to the general date and time search.
 */
#include "planning_dates.h"

#include "recognition_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

struct PlanningDatesPatterns
{
    QRegularExpression visitWindow = RecognitionText::compile(
        u"(\\d{1,2}:\\d{2})\\s*[-\\x{2013}\\x{2014}]\\s*(\\d{1,2}:\\d{2})"_s, Qt::CaseSensitive);
    QRegularExpression date = RecognitionText::compile(
        u"(\\d{1,2}[./\\-]\\d{1,2}[./\\-]\\d{2,4})"_s, Qt::CaseSensitive);
    QRegularExpression dateTime = RecognitionText::compile(
        u"(\\d{1,2}[./\\-]\\d{1,2}[./\\-]\\d{2,4}(?:\\s+\\d{1,2}:\\d{2})?)"_s, Qt::CaseSensitive);
};

const PlanningDatesPatterns &planningDatesPatterns()
{
    static const PlanningDatesPatterns compiled;
    return compiled;
}

constexpr qsizetype linesNearMarker = 6;

std::optional<QString> visitWindowOfLine(const QString &line)
{
    const QRegularExpressionMatch match = planningDatesPatterns().visitWindow.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) + u'-' + match.captured(2);
}

} // namespace

std::optional<QString> PlanningDates::findVisitTimeWindow(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (std::optional<QString> window = visitWindowOfLine(line))
            return window;
    }
    return std::nullopt;
}

std::optional<QString> PlanningDates::findSectionDateOnly(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (const QRegularExpressionMatch match = planningDatesPatterns().date.match(line);
            match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

std::optional<QString> PlanningDates::findSectionDateTime(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = planningDatesPatterns().dateTime.match(line);
        if (!match.hasMatch())
            continue;
        const QString dateTime = match.captured(1);
        if (!dateTime.contains(u':')) {
            // The match includes a time only when nothing but blanks parts it from the date. A
            // line such as 08:00 - 12:00 12.05.2024 therefore gives 12.05.2024 08:00-12:00.
            if (const std::optional<QString> window = visitWindowOfLine(line))
                return dateTime + u' ' + *window;
        }
        return dateTime;
    }
    return std::nullopt;
}

std::optional<QString> PlanningDates::findDateNearMarker(const QStringList &lines,
                                                         QStringView marker)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The marker must be given in upper case, as it is compared with the upper-cased line. A
        // marker without a date near it does not end the search; the next line holding the marker
        // is tried.
        if (!RecognitionText::upper(lines.at(i)).contains(marker))
            continue;
        if (std::optional<QString> dateTime = findSectionDateTime(lines.mid(i, linesNearMarker)))
            return dateTime;
    }
    return std::nullopt;
}
