#pragma once

#include "core/models/gates/gate_definition.h"

#include <QObject>

namespace PinTrustLevels {
Q_NAMESPACE

// How far a crowd-built pin may be trusted, lowest first.
enum class PinTrustLevel {
    rejected,
    quarantine,
    low,
    medium,
    high,
};
Q_ENUM_NS(PinTrustLevel)

} // namespace PinTrustLevels

using PinTrustLevels::PinTrustLevel;

// Grades a pin by its history: confirmations, rejections, distinct drivers and popularity. The
// geofence engine takes a pin's automatic-entry radius from the grade; the backend sender
// soft-deletes a pin whose grade falls to rejected.
class PinTrust
{
public:
    [[nodiscard]] static PinTrustLevel level(int confirmCount, int popularity, int rejectCount = 0,
                                             int uniqueDrivers = 0);
    [[nodiscard]] static PinTrustLevel level(const GateDefinition &gate);
    // Whether a pin with these counts (the new rejection included) is to be soft-deleted.
    [[nodiscard]] static bool shouldSoftDeleteAfterReject(int confirmCount, int rejectCount);
};
