#pragma once

// The distances of the place rules, in great-circle metres (greatCircleMeters). The pin
// loader, the pin placement and the tombstones all measure with these.
namespace PlaceDistances {

// Two points this close are one pin: a new point merges into the nearest pin of its place and
// role, loaded pins of one place and role merge, and a deleted pin takes its twins with it.
inline constexpr double samePinMeters = 35;
// The circle a tombstone covers: no pin is made again inside it unless the driver insists.
inline constexpr double tombstoneAreaMeters = samePinMeters;
// An exit this close to an entry of its place is where trucks wait, not a way out: a new one
// becomes a parking point, and a loaded one is dropped unless it is busier than the entry.
inline constexpr double exitNextToEntryMeters = 180;

} // namespace PlaceDistances
