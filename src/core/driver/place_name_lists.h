#pragma once

#include "core/models/places/location_firm.h"

#include <QList>

#include <functional>

// What the driver's name dialogs offer beside the names of the suggestion service, as the screen
// keeps it: the firms at the places, read together with the suggestions, and the start of a new
// read of both.
struct PlaceNameLists
{
    std::function<QList<LocationFirm>()> firms;
    std::function<void()> refresh;
};
