#pragma once

#include "core/models/gates/gate_definition.h"
#include "fix_context.h"

#include <QString>

#include <optional>

class CrossingRecorder;
class GeofenceMap;
struct GeofencePin;
struct GeofenceState;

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
// for the entry pin it may be arriving at, checks that the truck has really stopped there and
// counts stopped fixes until the arrival is confirmed; then it records the entry.
class ArrivalDetection
{
public:
    ArrivalDetection(const GeofenceMap &map, GeofenceState &state, CrossingRecorder &recorder);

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
    [[nodiscard]] int nearestEntryGate(GeoPoint at) const;
    [[nodiscard]] ArrivalCandidate candidateOf(int pin, bool yardArrival) const;
    void showCandidate(const std::optional<ArrivalCandidate> &candidate, GeoPoint at) const;
    void countStoppedFix(const ArrivalCandidate &candidate, const FixContext &context);
    void confirm(const ArrivalCandidate &candidate, const FixContext &context);

    const GeofenceMap &m_map;
    GeofenceState &m_state;
    CrossingRecorder &m_recorder;
};
