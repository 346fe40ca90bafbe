#pragma once

#include "core/models/trips/rig_numbers.h"

#include <QDateTime>
#include <QString>

#include <optional>

class PreferenceStore;

// What a driver's open shift needs after a closed app, a crash or a restart: the shift flag, the
// rig numbers, the last gate action and place and the two clocks.
struct DriverLocalState
{
    bool shiftActive = false;
    RigNumbers rig{};
    QString lastGateAction{}; // "IN", "OUT" or empty
    QString lastGateLocation{};
    std::optional<QDateTime> terminalStartedAt{};
    std::optional<QDateTime> shiftStartedAt{};

    friend bool operator==(const DriverLocalState &, const DriverLocalState &) = default;
};

// The gate side of the same: the place the truck is at with its position, the destination, the
// open on-road segment and the planned stop being visited.
struct GatePersistedState
{
    QString gateAction{}; // "IN", "OUT" or empty
    QString location{};
    std::optional<QDateTime> clockStartedAt{};
    std::optional<double> lat{};
    std::optional<double> lng{};
    QString insideName{};
    QString destination{};
    // The engine's inside anchor came from a manual action.
    bool fromManualTap = false;
    // The terminal clock start kept over an exit.
    std::optional<QDateTime> preservedClockStartedAt{};
    QString lastAutoOutGateId{};
    std::optional<QDateTime> onRoadStartedAt{};
    QString onRoadFromLocation{};
    QString visitedPlannedStopId{};

    friend bool operator==(const GatePersistedState &, const GatePersistedState &) = default;
};

// The two records in the preference store, each one text of fields joined by "|"
// (BarJoinedFields) under a key per driver. The screen decides when to write them and applies
// what it reads.
//
// A "|" typed into a name reads back as it was written. Older records still read as they were
// written, those whose writer turned a bar in a field into "¦" included. Reading never fails on a
// stored text: short records read with defaults, an unreadable time or number is none and a flag
// is true only for "1".
class DriverStateStorage
{
public:
    // "driver_state_v1_" + the driver id, unchanged.
    [[nodiscard]] static QString driverKey(const QString &driverId);
    // "gate_state_v1_" + the driver id, unchanged.
    [[nodiscard]] static QString gateKey(const QString &driverId);

    // Replaces the stored record; false when the store kept nothing.
    static bool save(PreferenceStore &store, const QString &driverId,
                     const DriverLocalState &state);
    // None without a stored text, or with one of fewer than seven fields.
    [[nodiscard]] static std::optional<DriverLocalState> load(const PreferenceStore &store,
                                                              const QString &driverId);

    static bool saveGateState(PreferenceStore &store, const QString &driverId,
                              const GatePersistedState &state);
    // None without a stored text; any number of fields reads.
    [[nodiscard]] static std::optional<GatePersistedState>
    loadGateState(const PreferenceStore &store, const QString &driverId);

    // The stored texts.
    [[nodiscard]] static QString encode(const DriverLocalState &state);
    [[nodiscard]] static QString encode(const GatePersistedState &state);
    [[nodiscard]] static std::optional<DriverLocalState> decodeDriverState(const QString &text);
    [[nodiscard]] static std::optional<GatePersistedState> decodeGateState(const QString &text);
};
