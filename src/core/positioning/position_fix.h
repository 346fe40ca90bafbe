#pragma once

#include <QDateTime>

// One position of the device as its location service reported it.
struct PositionFix
{
    double latitude = 0;
    double longitude = 0;
    // Radius of the horizontal uncertainty in metres; 0 when the device reports none.
    double accuracyMeters = 0;
    // Ground speed in m/s; negative (unknownSpeed) when the device reports none.
    double speedMps = unknownSpeed;
    QDateTime time;

    static constexpr double unknownSpeed = -1;

    [[nodiscard]] bool hasSpeed() const { return speedMps >= 0; }

    friend bool operator==(const PositionFix &, const PositionFix &) = default;
};
