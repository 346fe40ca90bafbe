#pragma once

#include "vehicle_type.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// One truck or chassis with every number it has been seen under: the first is its plate, the
// second its fleet (internal) number. Kept by the vehicle registry locally and in the backend.
struct VehicleUnit
{
    QString unitId{}; // stable id given by the registry
    VehicleType vehicleType = VehicleType::truck;
    QStringList numbers{};
    QString lastKnownOrg{}; // the company that last reported it
    QString updatedBy{};
    QDateTime updatedAt{}; // stamped by whoever makes or changes the unit, from its clock

    bool operator==(const VehicleUnit &) const = default;

    // The numbers trimmed and upper-cased, empty ones dropped; order and repeats kept.
    [[nodiscard]] QStringList normalizedNumbers() const;
    [[nodiscard]] QString primaryPlate() const;
    // Empty unless the unit has two numbers.
    [[nodiscard]] QString primaryInternal() const;

    // Whether one of the numbers is the given one, whatever its separators and case.
    [[nodiscard]] bool containsNumber(const QString &number) const;
    // Whether one of the numbers begins with what was typed so far, whatever its separators and
    // case: a plate or board number still being typed.
    [[nodiscard]] bool hasNumberStartingWith(const QString &typed) const;

    // The unit with the number added once, as changed at the given time by the updater for the
    // organisation; a blank number leaves the unit as it is.
    [[nodiscard]] VehicleUnit mergeNumber(const QString &number, const QString &updater,
                                          const QString &organisation,
                                          const QDateTime &changedAt) const;
    [[nodiscard]] VehicleUnit mergeNumbers(const QStringList &newNumbers, const QString &updater,
                                           const QString &organisation,
                                           const QDateTime &changedAt) const;

    // "numbers" is written as a text holding a JSON array; "plate" and "internal" repeat the
    // first two numbers for older readers.
    [[nodiscard]] QJsonObject toJson() const;
    // Reads the current form and the older one with only "plate" and "internal"; a missing or
    // unreadable time reads as now.
    [[nodiscard]] static VehicleUnit fromJson(const QJsonObject &json, const QDateTime &now);
};
