#pragma once

#include "geocode_hit.h"

#include <QByteArray>

#include <variant>

// Reads the reverse geocoder's JSON answer into a hit: the address from the structured
// "address" object (else the first five parts of "display_name"), the place name from the
// name details, the top-level name and the address's business members, passing over names made
// of digits only, one-letter names and fleet-base names.
namespace ReverseGeocodeAnswer {

// The hit, or why the body is unusable (not a JSON object, members of unexpected types).
[[nodiscard]] std::variant<GeocodeHit, QString> read(const QByteArray &body);

} // namespace ReverseGeocodeAnswer
