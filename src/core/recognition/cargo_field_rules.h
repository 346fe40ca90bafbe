#pragma once

#include "core/models/fleet/cargo_field_kind.h"

#include <QString>
#include <QStringView>

#include <optional>

// How a candidate of each cargo field is read, ranked and accepted: the truck plate, the
// chassis plate or vehicle identification number, the container number and the seal.
class CargoFieldRules
{
public:
    // A recognised line as the field rules read it: upper case, "|" read as I, whitespace runs
    // (no-break spaces included) made one blank, trimmed.
    [[nodiscard]] static QString normalize(QStringView text);
    // The rank of a candidate of the kind; higher is better, and it may be negative.
    [[nodiscard]] static int score(QStringView text, CargoFieldKind kind);
    // Whether a candidate may stand as a value of the kind at all. A seal is five to twelve
    // letters and digits, at least one a digit, and no label word.
    [[nodiscard]] static bool accepts(QStringView text, CargoFieldKind kind);
    // The score of a candidate the kind accepts, nothing for one it refuses: both in one pass
    // over what they ask alike.
    [[nodiscard]] static std::optional<int> acceptedScore(QStringView text, CargoFieldKind kind);
};
