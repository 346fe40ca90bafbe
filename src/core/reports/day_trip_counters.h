#pragma once

#include "core/models/company/trip_count_rules.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringView>

class GateLoader;

// The trips and container units of one driver's day, counted from the day's journal rows under
// a company's TripCountRules: those completed, and the same with the trip and the unit still
// open. Once the program has finished a trip that day, the trips are the trips it finished (its
// "✅ ЗАВЕРШЕННЯ РЕЙСУ" rows), so every paper and the screen name the trips the driver saw
// finish; a journal without them (rows of an older journal, a spreadsheet) is counted by the
// rules. The driver screen, the shift report and the daily reports all count with this.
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
    // The driver's rows from one moment to another (both included), counted under the rules:
    // the trips and units of a shift. On a day the program finished trips, a shift's trips are
    // the ones it finished, none when it finished none.
    [[nodiscard]] static DayTripCounters
    fromSpan(const QList<QJsonObject> &rows, QStringView driverPhone, const TripCountRules &rules,
             const QDateTime &from, const QDateTime &to, const GateLoader &places);
    // Counts every row given, in the order of their times (rows without a time first).
    [[nodiscard]] static DayTripCounters fromOrderedDayLogs(const QList<QJsonObject> &rows,
                                                            const GateLoader &places,
                                                            const TripCountRules &rules = {});

    friend bool operator==(const DayTripCounters &, const DayTripCounters &) = default;
};
