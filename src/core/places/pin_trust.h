#pragma once

#include "core/models/gates/gate_definition.h"

#include <QMetaType>
#include <QObject>
#include <QStringView>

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

// The trust counters of a pin as stored.
struct PinCounters
{
    int confirmCount = 0;
    int rejectCount = 0;
    int uniqueDrivers = 0;
    int popularity = 0;

    friend bool operator==(const PinCounters &, const PinCounters &) = default;
};

// What a driver's word about a pin (the action of a point confirmation) says of it.
enum class PinFeedback {
    none, // moves no counter
    confirming,
    rejecting,
};

// A pin's counters after one confirmation or rejection, and whether the pin is to go.
struct PinTrustBump
{
    PinCounters counters{};
    bool softDelete = false;

    friend bool operator==(const PinTrustBump &, const PinTrustBump &) = default;
};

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

    // The feedback of an action word (trimmed, lower case).
    [[nodiscard]] static PinFeedback feedbackOf(QStringView action);
    // A confirmation counts once more and from one more driver (the counter cannot tell drivers
    // apart) and raises the popularity unless it is negative; a rejection counts once more,
    // lowers a positive popularity, and deletes the pin when its grade falls to rejected.
    [[nodiscard]] static PinTrustBump bump(const PinCounters &counters, PinFeedback feedback);
};

Q_DECLARE_METATYPE(PinCounters)
Q_DECLARE_METATYPE(PinFeedback)
