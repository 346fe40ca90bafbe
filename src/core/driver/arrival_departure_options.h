#pragma once

#include "driver_choices.h"

#include <QObject>

// The extras around arriving and leaving that a long press on the location hub's big button
// offers, by their index.
namespace ArrivalDepartureMenus {
Q_NAMESPACE

enum class ArrivalMenuAction { queue, adjustGate, newLocation };
Q_ENUM_NS(ArrivalMenuAction)

enum class DepartureMenuAction { adjustExit, addPlannedStop };
Q_ENUM_NS(DepartureMenuAction)

} // namespace ArrivalDepartureMenus

using ArrivalDepartureMenus::ArrivalMenuAction;
using ArrivalDepartureMenus::DepartureMenuAction;

// The sheets of those extras: a title, the hint of how it is opened, and the choices. The screen
// acts on the choice; the sheets write nothing themselves.
class ArrivalDepartureOptions
{
public:
    [[nodiscard]] static DriverChoices<ArrivalMenuAction> arrival();
    [[nodiscard]] static DriverChoices<DepartureMenuAction> departure();
};
