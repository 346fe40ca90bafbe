/*
 * Feeds a geofence engine one fix at a time on the test bed's clock, and builds the pins and yards
 * for it. startAt() comes first; then next() moves the clock, stamps a fix with the new time and
 * hands it to push().
 */
#include "scripted_shift.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QtMath>

using namespace std::chrono_literals;

ScriptedShift::ScriptedShift(const QList<GateDefinition> &gates,
                             const QList<LocationBoundary> &yards)
{
    bed.backend.setGates(gates);
    bed.backend.setBoundaries(yards);
    // Made once the backend holds the gates and yards, so the engine finds them from the start.
    engine = bed.engine(source);
}

ScriptedShift::~ScriptedShift()
{
    // The engine goes while the source and the bed it was made with still exist.
    engine.reset();
}

void ScriptedShift::startAt(GeoPoint at, CorvaneGeofenceService::TrackingStart start)
{
    QCoro::waitFor(engine->startTracking(start));
    push(fixAt(at, 5, 10));
}

void ScriptedShift::startAt(GeoPoint at)
{
    startAt(at, bed.trackingStart());
}

PositionFix ScriptedShift::fixAt(GeoPoint at, double accuracy, double speed) const
{
    return {at.lat, at.lng, accuracy, speed, bed.clock.now()};
}

void ScriptedShift::push(const PositionFix &fix)
{
    source.pushFix(fix);
    // Lets queued work run before returning, so the test can look at the statuses right away.
    QCoreApplication::processEvents();
}

void ScriptedShift::next(GeoPoint at, double accuracy, double speed)
{
    // The clock moves first because fixAt() stamps the current time; otherwise two fixes would
    // share one.
    bed.clock.advance(1s);
    push(fixAt(at, accuracy, speed));
}

void ScriptedShift::standAt(GeoPoint at, int fixes)
{
    for (int i = 0; i < fixes; ++i)
        next(at);
}

QList<GeofenceStatus> ScriptedShift::statusesSince(qsizetype index) const
{
    return bed.statuses.mid(index);
}

GeoPoint offsetBy(GeoPoint from, double northMeters, double eastMeters)
{
    // One degree is about 111,195 m here. At latitude 60 the cosine is 0.5, so 100 m is about
    // 0.0009 degrees north but 0.0018 east.
    const double metersPerDegree = 6371007.2 * M_PI / 180.0;
    return {from.lat + northMeters / metersPerDegree,
            from.lng + eastMeters / (metersPerDegree * std::cos(qDegreesToRadians(from.lat)))};
}

GateDefinition placePin(const QString &place, GateRole role, GeoPoint at, const QString &suffix)
{
    GateDefinition gate;
    gate.locationId = GateLoader::slug(place);
    // Two pins of one place and role need different suffixes to keep their ids apart.
    gate.gateId = gate.locationId + u'_' + QString::number(int(role)) + suffix;
    gate.name = place + QStringLiteral(" — pin");
    gate.lat = at.lat;
    gate.lng = at.lng;
    gate.role = role;
    gate.popularity = 5;
    gate.confirmCount = 3;
    return gate;
}

LocationBoundary rectangularYard(const QString &locationId, GeoPoint corner, double northMeters,
                                 double eastMeters)
{
    LocationBoundary yard;
    yard.locationId = locationId;
    yard.status = LocationBoundaryStatus::confirmed;
    // The corners run counterclockwise from the south-west one, and the first is not repeated at
    // the end.
    for (const auto &[north, east] : QList<std::pair<double, double>>{
             {0, 0}, {0, eastMeters}, {northMeters, eastMeters}, {northMeters, 0}}) {
        const GeoPoint at = offsetBy(corner, north, east);
        yard.ring.append({at.lat, at.lng});
    }
    return yard;
}
