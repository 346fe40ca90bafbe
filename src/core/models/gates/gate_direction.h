#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// Which way a crossing went through a place's boundary: into it or out of it. The journal, the
// stored gate state and the backend's rows write it as "IN" and "OUT"; code compares the value.
enum class GateDirection { in, out };

namespace GateDirections {

// The word the journal and the backend's rows write for it.
[[nodiscard]] inline QString toWire(GateDirection direction)
{
    return direction == GateDirection::in ? QStringLiteral("IN") : QStringLiteral("OUT");
}

// The direction a stored or received word names, in any case and trimmed; none for another word.
[[nodiscard]] inline std::optional<GateDirection> fromWire(const QString &word)
{
    const QString normalized = word.trimmed().toUpper();
    if (normalized == QLatin1String("IN"))
        return GateDirection::in;
    if (normalized == QLatin1String("OUT"))
        return GateDirection::out;
    return std::nullopt;
}

} // namespace GateDirections

Q_DECLARE_METATYPE(GateDirection)
Q_DECLARE_METATYPE(std::optional<GateDirection>)
