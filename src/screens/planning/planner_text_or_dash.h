#pragma once

#include <QString>

// A value of the planner's screens as shown: "—" in place of an empty one.
[[nodiscard]] inline QString plannerTextOrDash(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("—") : value;
}
