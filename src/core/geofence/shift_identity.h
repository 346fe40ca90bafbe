#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Whose shift the geofence engine tracks: set when tracking starts, cleared once the shift's
// report was accepted. Fixes count only while a driver and a company are set.
struct ShiftIdentity
{
    std::optional<QString> driverId{};
    std::optional<QString> companyId{};
    QString cardNumber{};
    std::optional<QDateTime> shiftStartedAt{};

    [[nodiscard]] bool isActive() const { return driverId && companyId; }

    friend bool operator==(const ShiftIdentity &, const ShiftIdentity &) = default;
};
