#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// What the door of a container says about it: the size and type code and the weight plate,
// weights in whole kilograms and the cubic capacity in cubic metres, each as found or absent.
struct ExteriorContainerMarkings
{
    std::optional<QString> containerType; // 45G1, 22G1, 40HC, 4500 ...
    std::optional<QString> tareKg; // 1500 to 12000
    std::optional<QString> maxGrossKg; // 10000 to 40000
    std::optional<QString> payloadKg; // 15000 to 35000
    std::optional<QString> cubatureM3; // 10 to 120; one decimal unless whole

    bool operator==(const ExteriorContainerMarkings &) const = default;

    // The values that are present.
    [[nodiscard]] QJsonObject toJson() const;
};

Q_DECLARE_METATYPE(ExteriorContainerMarkings)
