#pragma once

#include "core/models/gates/gate_definition.h"
#include "core/places/geo_point.h"
#include "core/places/keyed_gate.h"
#include "core/places/pin_trust.h"

// A gate pin as the geofence engine holds it for every fix: its keys and names (KeyedGate), its
// position and trust, and what the place-name filter says of it, all worked out when the pins
// are loaded.
struct GeofencePin
{
    KeyedGate keyed;
    GeoPoint at{};
    PinTrustLevel trust = PinTrustLevel::quarantine;
    // Neither its label nor its place's display name is blocked for automatic entries.
    bool autoInAllowed = false;
    // Its location id is no junk id and its label is no weak label: it may take a truck from
    // another place.
    bool foreignEntryAllowed = false;

    [[nodiscard]] const GateDefinition &gate() const { return keyed.gate(); }
    [[nodiscard]] GateRole role() const { return keyed.gate().role; }
    [[nodiscard]] bool isEntry() const { return role() == GateRole::entry; }
    [[nodiscard]] bool isExit() const { return role() == GateRole::exit; }
    // Entry pins and inner points: what a truck at the place stays near.
    [[nodiscard]] bool isAnchor() const { return isEntry() || GateRoleYard::isInnerPoint(role()); }
    [[nodiscard]] bool blocksAutoOut() const { return GateRoleYard::blocksAutoOutNearby(role()); }
    [[nodiscard]] const QString &locationKey() const { return keyed.locationKey(); }
    [[nodiscard]] const QString &displayName() const { return keyed.displayName(); }
    [[nodiscard]] double metersTo(GeoPoint point) const { return greatCircleMeters(at, point); }
};
