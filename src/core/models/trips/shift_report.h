#pragma once

#include "core/models/gates/gate_crossing_event.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>

// The report of one closed shift with its gate crossings.
struct ShiftReport
{
    QString driverId{};
    QString companyId{};
    QDateTime shiftStartedAt{};
    QDateTime shiftEndedAt{};
    QList<GateCrossingEvent> events{}; // in the order crossed
    QString cardNumber{}; // empty when the driver has none

    [[nodiscard]] std::chrono::milliseconds duration() const;
    // Whole minutes, the remainder dropped toward zero.
    [[nodiscard]] qint64 durationMinutes() const;

    [[nodiscard]] QJsonObject toJson() const;
    // Reads a stored report back (the offline queue's payload). Missing fields take their
    // defaults and missing times become now. A crossing that is not an object or cannot be read
    // is left out, as the shift buffer does, rather than losing the whole report; its place
    // in the list (counted from 1) goes to *unreadableCrossings.
    [[nodiscard]] static ShiftReport fromJson(const QJsonObject &json, const QDateTime &now,
                                              QList<qsizetype> *unreadableCrossings = nullptr);

    friend bool operator==(const ShiftReport &, const ShiftReport &) = default;
};
