#pragma once

#include <QObject>

// The four inputs of the cargo capture.
namespace CargoFieldKinds {
Q_NAMESPACE

enum class CargoFieldKind { truck, chassis, container, seal };
Q_ENUM_NS(CargoFieldKind)

} // namespace CargoFieldKinds

using CargoFieldKinds::CargoFieldKind;
