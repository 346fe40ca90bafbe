#pragma once

#include <QObject>

// Whether a recorded gate crossing went into a place or out of it.
namespace GateEventTypes {
Q_NAMESPACE

enum class GateEventType {
    entry,
    exit,
};
Q_ENUM_NS(GateEventType)

} // namespace GateEventTypes

using GateEventTypes::GateEventType;
