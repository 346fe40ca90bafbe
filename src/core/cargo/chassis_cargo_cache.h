#pragma once

#include "core/models/trips/rig_numbers.h"

#include <QString>

#include <optional>

class Clock;
class PreferenceStore;

// The container and seal left standing on a parked chassis and where it was parked, kept on the
// device per chassis ("chassis_cargo_v1_" and the chassis plate, else its board number) for
// whoever couples it next. Entries belong to no driver or company and live until cleared or
// replaced.
class ChassisCargoCache
{
public:
    // Which chassis: its plate and board number as the driver has them.
    using Chassis = RigUnit;

    struct Parked
    {
        QString container;
        QString coordinates;
        QString seal;

        bool operator==(const Parked &) const = default;
    };

    struct Cargo
    {
        QString container;
        QString seal;

        bool operator==(const Cargo &) const = default;
    };

    ChassisCargoCache(PreferenceStore &preferences, Clock &clock);

    // Remembers the chassis's container, seal and parking place ("lat, lng"); nothing is written
    // without a container or a place, nor for a chassis without numbers.
    void save(const Chassis &chassis, const QString &container, const QString &seal,
              const QString &coordinates = {});
    // The remembered container and seal; nothing when no container is remembered.
    [[nodiscard]] std::optional<Cargo> load(const Chassis &chassis) const;
    // The remembered container, place and seal; nothing for a damaged entry or one stored for
    // another plate or board number than the ones given.
    [[nodiscard]] std::optional<Parked> loadFull(const Chassis &chassis) const;
    void clear(const Chassis &chassis);

    // The key of the chassis; empty when it has neither number.
    [[nodiscard]] static QString key(const Chassis &chassis);

private:
    PreferenceStore *m_preferences;
    Clock *m_clock;
};
