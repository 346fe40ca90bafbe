#pragma once

#include <QString>

// How the rig's numbers read on the driver screen and in its reports.
namespace RigNumberText {

// "plate\ninternal", the one of them that is given, or "—" for neither.
[[nodiscard]] QString formatPair(const QString &plate, const QString &internal);
// The live status's value unless it is blank, else the screen's; trimmed.
[[nodiscard]] QString preferCargo(const QString &statusValue, const QString &sectionValue);
// The value unless it is blank, else the fallback.
[[nodiscard]] QString nonBlankOr(const QString &value, const QString &fallback);

} // namespace RigNumberText
