#pragma once

#include "vehicle_type.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The older form of a vehicle: one plate and one internal number. The registry still writes it
// beside VehicleUnit.
struct VehiclePair
{
    QString companyId{};
    VehicleType vehicleType = VehicleType::truck;
    QString plate{};
    QString internal{};
    QString updatedBy{};
    std::optional<QDateTime> updatedAt{};

    bool operator==(const VehiclePair &) const = default;

    // Both numbers are known.
    [[nodiscard]] bool isComplete() const;

    // Numbers trimmed and upper-cased; a pair without a time is written as changed now.
    [[nodiscard]] QJsonObject toJson(const QDateTime &now) const;
    [[nodiscard]] static VehiclePair fromJson(const QJsonObject &json);
};
