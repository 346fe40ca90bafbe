#pragma once

#include "core/models/places/location_type.h"
#include "core/places/geo_point.h"

#include <QString>

#include <optional>

// The place the truck is in, as the driver work screen holds it: set on an entry, cleared on an
// exit (its kind stays until the next entry).
struct DriverPlace
{
    std::optional<GeoPoint> inside{};
    QString insideName{};
    LocationType currentType = LocationType::terminal;

    friend bool operator==(const DriverPlace &, const DriverPlace &) = default;
};
