#pragma once

#include "trip_action.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One action within a trip, as the trip controller stamps it.
struct TripActionRecord
{
    TripAction action = TripAction::shiftStart;
    QDateTime timestamp{};
    QString coordinates{}; // "latitude, longitude", as the live status writes it
    QString previousValue{}; // for a swap: the number before
    QString newValue{}; // for a swap: the number after

    // The label is written for readers of the stored report; reading ignores it.
    [[nodiscard]] QJsonObject toJson() const;
    // Never fails: an unknown action reads as shiftStart, a missing or unreadable time as now.
    [[nodiscard]] static TripActionRecord fromJson(const QJsonObject &json, const QDateTime &now);

    friend bool operator==(const TripActionRecord &, const TripActionRecord &) = default;
};
