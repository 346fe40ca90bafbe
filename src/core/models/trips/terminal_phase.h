#pragma once

#include <QObject>
#include <QString>

// The part of a terminal the driver is in, and the part a terminal instruction is about;
// `general` means no particular part. The code is what an instruction row stores as its phase.
namespace TerminalPhases {
Q_NAMESPACE

enum class TerminalPhase { general, gate, parking, office, inspection, dock };
Q_ENUM_NS(TerminalPhase)

[[nodiscard]] QString code(TerminalPhase phase);
// The Ukrainian source label.
[[nodiscard]] QString label(TerminalPhase phase);
// The label in the interface language.
[[nodiscard]] QString localizedLabel(TerminalPhase phase);

} // namespace TerminalPhases

using TerminalPhases::TerminalPhase;
