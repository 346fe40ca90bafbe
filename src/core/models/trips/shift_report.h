#pragma once

#include "core/models/gates/gate_crossing_event.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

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
    // defaults, missing times become now and event entries that are not objects are skipped;
    // an unreadable crossing makes the whole report unreadable (nullopt), since sending it
    // without that crossing would report a different shift.
    [[nodiscard]] static std::optional<ShiftReport> fromJson(const QJsonObject &json,
                                                             const QDateTime &now);

    friend bool operator==(const ShiftReport &, const ShiftReport &) = default;
};
