#pragma once

#include "core/vehicles/rig_dialog_results.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the data plate of the container on the rig says, as the last pickup or coupling gave it
// (texts, empty when not given). It lives as long as the driver screen; a CMR note opened from
// the screen starts from it.
struct ContainerPlateDetails
{
    QString containerType{};
    QString tareKg{};
    QString maxGrossKg{};
    QString payloadKg{};
    QString volumeM3{};
    // When the container was taken: its CMR note's trip begins there.
    std::optional<QDateTime> pickedUpAt{};

    friend bool operator==(const ContainerPlateDetails &, const ContainerPlateDetails &) = default;

    // All five as the pickup dialog gave them, the empty ones too.
    [[nodiscard]] static ContainerPlateDetails fromPickup(const ContainerPickupResult &result);
    // Each value the coupling's photo read replaces the one held; the others stay.
    [[nodiscard]] ContainerPlateDetails withCoupled(const CoupleChassisResult &result) const;
};
