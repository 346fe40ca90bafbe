#pragma once

#include <QString>

// What the number form's status line tells the driver, as a value the dialog words: what
// happened and the numbers behind it. The newest replaces the one before.
struct VehicleNumberStatus
{
    enum class Kind {
        none,
        plateReadLookingUp, // number: the plate read on a photo
        boardReadLookingUp, // number: the board number read on its photo
        notInRegistry,
        fromRegistry, // number: the unit's plate; board: its board number, if any
        containerReadWithChassis, // number: the container read on the chassis photo
        message, // text: worded by whoever gave it, a failed photo read among them
    };

    Kind kind = Kind::none;
    QString number{};
    QString board{};
    QString text{};

    friend bool operator==(const VehicleNumberStatus &, const VehicleNumberStatus &) = default;
};
