#pragma once

#include "driver_choices.h"

#include <QObject>

// What a manual entry far from the place's stored entry point means, by index: the entry point
// is here, the driver is on a parking place inside, or neither (the entry alone).
namespace FarFromEntryPinChoices {
Q_NAMESPACE

enum class FarFromEntryPinChoice { correctEntry, markParking, skip };
Q_ENUM_NS(FarFromEntryPinChoice)

} // namespace FarFromEntryPinChoices

using FarFromEntryPinChoices::FarFromEntryPinChoice;

// The question a manual entry far from the stored entry point asks: its title, the place's name,
// the explanation with the distance, and the three answers. When the driver is probably inside
// the yard, moving the entry point is the last and subdued answer.
class FarFromEntryPinView
{
public:
    [[nodiscard]] static DriverChoices<FarFromEntryPinChoice>
    dialog(const QString &locationName, bool probablyInside, double metres);
    // The explanation under the name: the distance in whole metres, then what to do.
    [[nodiscard]] static QString explanation(bool probablyInside, double metres);
};
