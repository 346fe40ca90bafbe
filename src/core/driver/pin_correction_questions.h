#pragma once

#include "core/models/gates/gate_direction.h"
#include "driver_choices.h"

#include <QString>

#include <optional>

// The driver's choosers of the pin corrections, as the core gives them to the screen.
namespace PinCorrectionQuestions {

// Before the pin nearest to the driver is taken off the radar as a false one: true for yes.
[[nodiscard]] DriverChoices<bool> nothingHere(const QString &pinName);

// What the driver does about the pin of an exit that did not happen.
enum class FalseExitCleanup { later, rejectPin, addParking };
// After a false exit was undone: lower the exit pin's trust (offered only when the pin is
// known) and/or add a parking point inside the place.
[[nodiscard]] DriverChoices<FalseExitCleanup> falseExitCleanup(const QString &placeName,
                                                               bool pinKnown);

// The corrections of the status-correction menu.
enum class StatusCorrection { falseTrigger, stillInside, entry, exit };
// The menu: "still inside" only after an exit from a named place.
[[nodiscard]] DriverChoices<StatusCorrection>
statusCorrection(const QString &knownPlace, std::optional<GateDirection> lastGateAction);

} // namespace PinCorrectionQuestions
