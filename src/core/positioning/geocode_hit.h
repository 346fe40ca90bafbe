#pragma once

#include <QString>

// What reverse geocoding found at a position: a short postal address and the name of the place
// (terminal, firm, site); each empty when nothing qualifies.
struct GeocodeHit
{
    QString displayText;
    QString placeName;

    [[nodiscard]] bool isEmpty() const { return displayText.isEmpty() && placeName.isEmpty(); }

    friend bool operator==(const GeocodeHit &, const GeocodeHit &) = default;
};
