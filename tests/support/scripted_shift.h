#pragma once

#include "geofence_test_bed.h"
#include "scripted_position_source.h"

#include <memory>

// A shift tracked by the geofence engine over a scripted location service, in virtual time:
// the test hands in each fix of the device.
class ScriptedShift
{
public:
    explicit ScriptedShift(const QList<GateDefinition> &gates,
                           const QList<LocationBoundary> &yards = {});
    ~ScriptedShift();

    // Starts tracking; the first tick's question is answered by a fix of a truck driving past
    // the given point at 10 m/s.
    void startAt(GeoPoint at, CorvaneGeofenceService::TrackingStart start);
    void startAt(GeoPoint at);

    // A fix of the device, now.
    [[nodiscard]] PositionFix fixAt(GeoPoint at, double accuracy = 5, double speed = 0) const;
    // Delivers the fix and lets the engine take it.
    void push(const PositionFix &fix);
    // One second later, a fix at the point.
    void next(GeoPoint at, double accuracy = 5, double speed = 0);
    // Stopped fixes at the point, one a second.
    void standAt(GeoPoint at, int fixes);
    // The engine's statuses since the index given.
    [[nodiscard]] QList<GeofenceStatus> statusesSince(qsizetype index) const;

    GeofenceTestBed bed;
    ScriptedPositionSource source{bed.clock};
    std::unique_ptr<CorvaneGeofenceService> engine;
};

// The point the given metres north and east of another.
[[nodiscard]] GeoPoint offsetBy(GeoPoint from, double northMeters, double eastMeters);
// A well trusted pin of the named place (its location id the key of the name), with a gate id
// of the key, the role's number and the suffix.
[[nodiscard]] GateDefinition placePin(const QString &place, GateRole role, GeoPoint at,
                                      const QString &suffix = {});
// A confirmed yard of the place: the rectangle of the size given north-east of the corner.
[[nodiscard]] LocationBoundary rectangularYard(const QString &locationId, GeoPoint corner,
                                               double northMeters, double eastMeters);
