#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Tells a truck from a chassis; stored by value name.
namespace VehicleTypes {
Q_NAMESPACE

enum class VehicleType { truck, chassis };
Q_ENUM_NS(VehicleType)

// Reads a stored or typed vehicle type: the value names, English and Ukrainian stems, and the
// chassis stem of the interface language. Nothing for anything else.
[[nodiscard]] std::optional<VehicleType> fromString(const QString &text);
// As fromString, with the chassis stem of the interface language given.
[[nodiscard]] std::optional<VehicleType> fromString(const QString &text,
                                                    const QString &localChassisStem);

} // namespace VehicleTypes

using VehicleTypes::VehicleType;
