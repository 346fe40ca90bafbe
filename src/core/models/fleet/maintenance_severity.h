#pragma once

#include <QObject>
#include <QString>

// How urgent a reported defect is. The maintenance screens name and colour it.
namespace MaintenanceSeverities {
Q_NAMESPACE

enum class MaintenanceSeverity { ok, remark, repairSoon, critical };
Q_ENUM_NS(MaintenanceSeverity)

// The text written into report rows and history events: "ok", "remark", "repair_soon",
// "critical".
[[nodiscard]] QString code(MaintenanceSeverity severity);

// Reads a written severity or one of its colour and status words; anything else, the empty
// text included, is `repairSoon`.
[[nodiscard]] MaintenanceSeverity fromCode(const QString &code);

} // namespace MaintenanceSeverities

using MaintenanceSeverities::MaintenanceSeverity;
