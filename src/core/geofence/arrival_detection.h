#pragma once

#include "core/models/gates/gate_definition.h"
#include "fix_context.h"

#include <QString>

#include <optional>

struct GeofencePin;

// The entry pin a stopped truck may be arriving at.
struct ArrivalCandidate
{
    GateDefinition gate{};
    // Found through a yard rather than through the pin's own radius.
    bool yardArrival = false;
    QString locationKey{};
    // The display name of the pin's place.
    QString placeName{};
};

// The engine's outside branch: while the truck is outside every place, each accurate fix looks
// for the entry pin it may be arriving at (within the pin's radius, or in a place's yard, but
// not in the yard of the place it has just left), checks that the truck has really stopped
// there and counts stopped fixes until the arrival is confirmed. Then it records the entry, or,
// at a place without a usable exit pin, asks the driver whether the stop is an entry or an
// exit.
class ArrivalDetection
{
public:
    using Services = DetectionServices;

    explicit ArrivalDetection(Services services);

    // A fix outside every place that passed the accuracy test; onlyAsStopped when its accuracy
    // passed only because the truck stands still.
    void process(const FixContext &context, bool onlyAsStopped);
    [[nodiscard]] std::optional<ArrivalCandidate> arrivalCandidate(const FixContext &context) const;

    // The automatic entry radius of an entry pin, by its trust: larger for the next stop of the
    // route, capped at a compact place; 0 for a pin that never triggers.
    [[nodiscard]] static double autoInRadius(const GeofencePin &pin, bool routeHead, bool compact);

private:
    // Pins count again once the truck is farther than the re-arm distance from them.
    void rearmTriggeredPins(GeoPoint at);
    // The place the truck left takes yard arrivals again once the truck is out of its yard.
    void forgetPlaceLeftOnceOutOfItsYard(GeoPoint at);
    // A stop in the yard of the place the truck left moments ago is no arrival there: it is
    // held at the barrier, at the lights or in the traffic on its way out.
    [[nodiscard]] bool isAtPlaceJustLeft(const ArrivalCandidate &candidate,
                                         const FixContext &context) const;
    [[nodiscard]] bool allowedForAutoIn(int pin) const;
    [[nodiscard]] int nearestEntryGate(GeoPoint at) const;
    // The place of a confirmed yard polygon around a stopped truck: its nearest allowed entry
    // pin, else a stand-in entry pin at the truck.
    [[nodiscard]] std::optional<ArrivalCandidate>
    yardPolygonCandidate(const FixContext &context) const;
    [[nodiscard]] std::optional<ArrivalCandidate>
    yardArrivalCandidate(const FixContext &context) const;
    [[nodiscard]] int nearestAllowedEntryOf(const QString &locationKey, GeoPoint at) const;
    [[nodiscard]] ArrivalCandidate candidateOf(int pin, bool yardArrival) const;
    void showCandidate(const std::optional<ArrivalCandidate> &candidate, GeoPoint at) const;
    void countStoppedFix(const ArrivalCandidate &candidate, const FixContext &context);
    void confirm(const ArrivalCandidate &candidate, const FixContext &context);

    Services m_services;
};
