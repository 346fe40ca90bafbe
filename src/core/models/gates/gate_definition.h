#pragma once

#include "gate_role.h"

#include <QString>

#include <optional>

// One gate pin as the geofence engine uses it; the gate loader builds it from the rows of the
// terminals table.
struct GateDefinition
{
    QString gateId{};
    QString name{}; // the place name, " — " and the role's name or the point label
    double lat = 0;
    double lng = 0;
    QString locationId{}; // key of the place the pin belongs to
    GateRole role = GateRole::entry;
    int popularity = 1; // how often the pin was used
    std::optional<QString> pointLabel{}; // never an empty text
    int confirmCount = 0;
    int rejectCount = 0;
    int uniqueDrivers = 0; // different drivers who confirmed the pin

    friend bool operator==(const GateDefinition &, const GateDefinition &) = default;
};
