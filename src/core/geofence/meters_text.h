#pragma once

#include <QString>
#include <QtMath>

// A distance or accuracy as the engine's status lines show it: in whole metres.
[[nodiscard]] inline QString wholeMetersText(double meters)
{
    return QString::number(qRound64(meters));
}
