#pragma once

#include <QString>

// The driver's answer in the gate-point dialog about a point of a place.
struct PlaceGatePointResult
{
    // A role word ("entry", "exit", "queue", "parking", "dock", "office", "inspection",
    // "custom"), "confirm_ok" (the point is right) or "nothing_here".
    QString roleCode{};
    QString label{}; // the point's own label, trimmed
    QString renameTo{}; // the place's new name, trimmed; empty when the name stays

    friend bool operator==(const PlaceGatePointResult &, const PlaceGatePointResult &) = default;
};
