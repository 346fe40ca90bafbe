#pragma once

// The distances of the place rules, in great-circle metres (greatCircleMeters). The pin
// loader, the pin placement, the tombstones and the geofence engine all measure with these.
namespace PlaceDistances {

// Two points this close are one pin: a new point merges into the nearest pin of its place and
// role, loaded pins of one place and role merge, and a deleted pin takes its twins with it.
inline constexpr double samePinMeters = 35;
// The circle a tombstone covers: no pin is made again inside it unless the driver insists.
inline constexpr double tombstoneAreaMeters = samePinMeters;
// An exit this close to an entry of its place is where trucks wait, not a way out: a new one
// becomes a parking point, and a loaded one is dropped unless it is busier than the entry.
inline constexpr double exitNextToEntryMeters = 180;

// The geofence engine.

// The automatic entry radius of an entry pin by its trust, and (larger) while the pin is the
// next stop of the driver's planned route. A rejected pin never triggers.
inline constexpr double quarantineEntryMeters = 18;
inline constexpr double lowTrustEntryMeters = 12;
inline constexpr double lowTrustRouteHeadEntryMeters = 40;
inline constexpr double mediumTrustEntryMeters = 18;
inline constexpr double mediumTrustRouteHeadEntryMeters = 55;
inline constexpr double highTrustEntryMeters = 25;
inline constexpr double highTrustRouteHeadEntryMeters = 70;
// At a place without a usable exit pin an entry and an exit look alike: a tight radius only.
inline constexpr double compactPlaceEntryCapMeters = 12;
// An exit pin this close to an entry pin of the same place makes the place compact.
inline constexpr double closePairMeters = 40;
// A triggered pin counts again once the truck has been farther than this from it.
inline constexpr double rearmMeters = 27;
// Entry pins of one place this close to the truck confirm an arrival a second sooner.
inline constexpr double twinEntryMeters = 40;
// How near the truck must be to an exit pin, or to another place's entry pin, for it to count;
// also the reach of an entry pin when no filter decides its radius.
inline constexpr double gateReachMeters = 18;
// A stopped truck drifts this much between fixes on a weak pin.
inline constexpr double stopDriftMeters = 12;
// An exit pin is used only when the truck is this much nearer to it than to an entry pin.
inline constexpr double exitEntryMarginMeters = 20;
// An exit pin farther than this from its place's anchors belongs to another place.
inline constexpr double exitNearAnchorsMeters = 600;
// Within this distance of its anchors a truck is still at the place: compact places, others,
// and others while the truck is in their yard (twice the distance).
inline constexpr double compactAnchorMeters = 110;
inline constexpr double anchorMeters = 350;
// The reach of a place's yard around its anchors.
inline constexpr double yardReachMeters = 2500;
// Standing this close to a parking, office, dock, inspection or custom point of the place
// keeps the truck inside.
inline constexpr double interiorBlockMeters = 200;
// A place with an entry or inner pin this close names the position.
inline constexpr double nearbyPlaceMeters = 80;
// A position farther than this from every place's entry pins (and outside their yards) is
// away from all of them.
inline constexpr double awayFromPlacesMeters = 2700;

} // namespace PlaceDistances
