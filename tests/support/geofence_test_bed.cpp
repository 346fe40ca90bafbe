#include "geofence_test_bed.h"

#include <QCoreApplication>

GeofenceTestBed::GeofenceTestBed(const QDateTime &start)
    : clock(start)
{
}

GeofenceTestBed::~GeofenceTestBed()
{
    // Position requests of the engine's last tick are deleted later and stop their timers on
    // the clock, which must still be there.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<CorvaneGeofenceService>
GeofenceTestBed::engine(PositionSource &positions, DataSender *sender, const QUrl &geocoder)
{
    m_geocoding = std::make_unique<GeocodingService>(m_network, geocoder);
    auto engine = std::make_unique<CorvaneGeofenceService>(
        CorvaneGeofenceService::Services{sender ? *sender : backend, positions, *m_geocoding, clock,
                                         preferences, places, rejectedPins, deletedPins});
    engine->setOnGateCrossing(
        [this](const GateCrossingUiEvent &event) { crossings.append(event); });
    return engine;
}

CorvaneGeofenceService::TrackingStart GeofenceTestBed::trackingStart()
{
    CorvaneGeofenceService::TrackingStart start;
    start.cardNumber = cardNumber.toString();
    start.companyId = companyId.toString();
    start.driverId = driverId.toString();
    start.onStatus = [this](const QString &line) { statuses.append(line); };
    return start;
}

QList<GateCrossingEvent> GeofenceTestBed::savedBuffer()
{
    ShiftBufferStorage storage(preferences, clock);
    const std::optional<StoredShiftBuffer> stored = storage.load(driverId.toString());
    return stored ? stored->events : QList<GateCrossingEvent>{};
}

QStringList GeofenceTestBed::statusesStartingWith(const QString &prefix) const
{
    QStringList found;
    for (const QString &line : statuses) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}
