#pragma once

#include <QObject>

// What a cargo photo shows, which decides how it is read.
namespace CargoOcrModes {
Q_NAMESPACE

enum class CargoOcrMode {
    // A plate or any cargo photo, read as it stands.
    plate,
    // A container number, perhaps painted one character under the other or photographed turned.
    containerInsideVertical,
    // The outside of a container: its number and data plate (weights, type, cubage).
    containerExterior,
    // A container together with the chassis under it.
    containerAndChassis,
};
Q_ENUM_NS(CargoOcrMode)

} // namespace CargoOcrModes

using CargoOcrModes::CargoOcrMode;
