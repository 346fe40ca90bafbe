#pragma once

#include "core/models/places/planned_stop.h"
#include "core/models/trips/live_driver_status.h"
#include "route_progress_row.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class DayTimes;

// Where the driver is on the route, for the estimate of the first stop's remaining dwell.
struct RoutePosition
{
    QList<PlannedStop> stops{}; // in route order
    bool isAtTerminal = false;
    std::optional<QDateTime> segmentStartedAt{}; // the current visit or road segment began
    std::optional<QString> currentLocationId{}; // the place where the driver is now
    // How far the first stop still lies, as the crow flies, when the driver is not there.
    std::optional<double> metresToFirstStop{};
};

// The route arithmetic of the driver screen, the driver panels and the planners' route progress
// board: the estimate of the minutes the rest of a route takes and its text, the "await_since"
// tag that marks in a live status since when a driver waits for a task, and the board's rows.
// Pure functions; the caller gives the current time.
namespace RouteProgressMath {

inline constexpr int defaultTerminalMinutes = 30;
inline constexpr int defaultRoadMinutes = 20;
// The mean speed of a truck on the way to its next stop, ports and town roads included.
inline constexpr double roadKmPerHour = 40.0;

// Minutes for the rest of the route: 0 without remaining stops; from the day's averages for the
// remaining count when no stop of the route is active; else the dwell of every active stop and
// the road between each and the next, the first stop's dwell shortened by the time already
// spent there, and the way to the first stop when the driver is elsewhere and its distance is
// known.
[[nodiscard]] int estimateEtaMinutes(const DayTimes &times, int remainingCount,
                                     const RoutePosition &position, const QDateTime &now);
// "~45 хв", "~2г", "~1г 5хв"; "—" without an estimate.
[[nodiscard]] QString formatEta(std::optional<int> minutes);

// The time of the first "await_since=" tag in the text; nothing without a readable one.
[[nodiscard]] std::optional<QDateTime> parseAwaitSince(QStringView text);
// The text without its tags and the ";" that joined them.
[[nodiscard]] QString stripAwaitSince(const QString &text);
// The text with exactly one tag, holding the time in UTC, after the rest of the text and ";".
[[nodiscard]] QString withAwaitSince(const QString &text, const QDateTime &since);

// The board's rows, highest score first: every driver with an open shift or waiting for a task,
// without parked chassis and unavailable drivers. stopsByPhone holds each driver's planned
// stops under the phone digits.
[[nodiscard]] QList<RouteProgressRow>
buildRows(const DayTimes &times, const QList<LiveDriverStatus> &statuses,
          const QHash<QString, QList<PlannedStop>> &stopsByPhone, const QDateTime &now);

} // namespace RouteProgressMath
