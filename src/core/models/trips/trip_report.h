#pragma once

#include "rig_numbers.h"
#include "trip_action_record.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>

// The report of one finished trip with its actions and its waiting time at the terminal.
struct TripReport
{
    // Waiting longer than this is flagged on the report (over60Min).
    static constexpr int billableWaitThresholdMinutes = 60;
    static constexpr int maxBillableWaitMinutes = 9999;

    QString tripId{};
    QString driverId{}; // phone digits
    QString companyId{};
    QDateTime startedAt{};
    QDateTime endedAt{};
    RigNumbers rig{};
    QList<TripActionRecord> actions{}; // in the order taken
    int terminalMinutes = 0; // from the arrival at the terminal to the end; 0 without arrival
    int pauseExcludedMinutes = 0; // pauses at the terminal that are not waiting
    int billableWaitMinutes = 0;
    bool over60Min = false;

    [[nodiscard]] std::chrono::milliseconds duration() const;
    // Whole minutes, the remainder dropped toward zero; negative when the end precedes the start.
    [[nodiscard]] qint64 durationMinutes() const;

    // A copy with the terminal and pause minutes and the waiting time that follows from them.
    [[nodiscard]] TripReport withWaitTimes(int terminal, int pauseExcluded) const;

    [[nodiscard]] QJsonObject toJson() const;
    // Reads a stored report back (the offline queue's payload). Never fails: missing or
    // unreadable fields take their defaults, missing times become now, and action entries
    // that are not objects are skipped.
    [[nodiscard]] static TripReport fromJson(const QJsonObject &json, const QDateTime &now);

    friend bool operator==(const TripReport &, const TripReport &) = default;
};
