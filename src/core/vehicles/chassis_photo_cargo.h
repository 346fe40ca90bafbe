#pragma once

#include "core/recognition/cargo_ocr_multi_result.h"
#include "rig_dialog_results.h"

#include <QString>

// What the couple-chassis dialog keeps of its photos of chassis and container together: the
// photo read last, and the container with its seal and exterior markings from the last photo
// that showed a container. It only grows: a photo without a container keeps what an earlier
// one gave, and a value a photo did not read stays as it was.
struct ChassisPhotoCargo
{
    QString photoPath{};
    QString container{};
    QString seal{};
    QString containerType{};
    QString tareKg{};
    QString maxGrossKg{};
    QString payloadKg{};
    QString volumeM3{};
    // Whether the driver keeps the container for the chassis.
    bool keepContainer = true;

    friend bool operator==(const ChassisPhotoCargo &, const ChassisPhotoCargo &) = default;

    [[nodiscard]] bool holdsContainer() const { return !container.isEmpty(); }
    // With what one photo gave.
    [[nodiscard]] ChassisPhotoCargo withScan(const CargoOcrMultiResult &scan) const;
    // The dialog's answer for the confirmed numbers: the container part only when it is kept.
    [[nodiscard]] CoupleChassisResult resultFor(const TakeTruckResult &numbers) const;
};
