#pragma once

#include "core/models/company/trip_count_rules.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringView>

class GateLoader;

// The trips and container units of one driver's day, counted from the day's journal rows under
// a company's TripCountRules: those completed, and the same with the trip and the unit still
// open. The driver screen shows them; the daily reports print them with the default rules.
struct DayTripCounters
{
    int trips = 0;
    int containers = 0;
    int tripsWithOpen = 0;
    int containersWithOpen = 0;

    // The driver's rows of the day of now (from local midnight, 24 hours), counted under the
    // rules. A phone without digits counts nothing. Rows may come in any order.
    [[nodiscard]] static DayTripCounters fromLogs(const QList<QJsonObject> &rows,
                                                  QStringView driverPhone,
                                                  const TripCountRules &rules, const QDateTime &now,
                                                  const GateLoader &places);
    // Counts every row given, in the order of their times (rows without a time first).
    [[nodiscard]] static DayTripCounters fromOrderedDayLogs(const QList<QJsonObject> &rows,
                                                            const GateLoader &places,
                                                            const TripCountRules &rules = {});

    friend bool operator==(const DayTripCounters &, const DayTripCounters &) = default;
};
