#pragma once

#include "location_type.h"

#include <QMetaType>
#include <QString>

// What the driver chose in the dialog that names a place by hand.
struct LocationPickResult
{
    QString name{}; // a matching firm's own name replaces the typed one
    LocationType type = LocationType::terminal;
    QString customTypeText{}; // the free kind text of an `other` place, else empty
    QString locationId{}; // the resolved key of the place

    bool operator==(const LocationPickResult &) const = default;

    // The stored kind: LocationType::encode of the type and its free text.
    [[nodiscard]] QString typeCode() const { return LocationTypes::encode(type, customTypeText); }
};

Q_DECLARE_METATYPE(LocationPickResult)
