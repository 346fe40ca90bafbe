/*
 * Wires a geofence engine to test doubles and collects what it reports. The engine's callbacks
 * append to the bed's lists, while its shift buffer is read back from the shared preference store.
 * The bed must therefore outlive the engines made over it, and its destructor flushes their
 * pending deletions first.
 */
#include "geofence_test_bed.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QTest>

using namespace Qt::StringLiterals;

GeofenceTestBed::GeofenceTestBed(const QDateTime &start)
    : clock(start)
{
}

GeofenceTestBed::~GeofenceTestBed()
{
    // Position requests of the engine's last tick are deleted later and stop their timers on
    // the clock, which must still be there.
    QCoreApplication::processEvents();
    // Deferred deletions can stay queued in processEvents when no event loop is running, so they
    // are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<CorvaneGeofenceService>
GeofenceTestBed::engine(PositionSource &positions, DataSender *sender, const QUrl &geocoder)
{
    // This destroys the geocoding service of an earlier call, so a test should be done with one
    // engine before it asks for the next.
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
    start.onStatus = [this](const GeofenceStatus &status) { statuses.append(status); };
    return start;
}

QList<GateCrossingEvent> GeofenceTestBed::savedBuffer()
{
    // A new storage over the same preferences sees what was really saved, not what an engine still
    // holds in memory.
    ShiftBufferStorage storage(preferences, clock);
    const std::optional<StoredShiftBuffer> stored = storage.load(driverId.toString());
    return stored ? stored->events : QList<GateCrossingEvent>{};
}

QList<GeofenceStatus> GeofenceTestBed::statusesOf(GeofenceStatus::Kind kind) const
{
    QList<GeofenceStatus> found;
    for (const GeofenceStatus &status : statuses) {
        if (status.kind == kind)
            found.append(status);
    }
    return found;
}

// QTest picks this overload up for failed comparisons and frees the returned array itself.
char *toString(const GeofenceStatus &status)
{
    QStringList fields{QString::fromLatin1(
        QMetaEnum::fromType<GeofenceStatus::Kind>().valueToKey(int(status.kind)))};
    // A field counts as set when it differs from a default-constructed status, so one set to its
    // default value is left out.
    const GeofenceStatus unset;
    if (status.place != unset.place)
        fields.append(u"place «%1»"_s.arg(status.place));
    if (status.nextPlace != unset.nextPlace)
        fields.append(u"nextPlace «%1»"_s.arg(status.nextPlace));
    // Paired numbers are shown together as soon as either differs from its default.
    if (status.count != unset.count || status.needed != unset.needed)
        fields.append(u"%1/%2"_s.arg(status.count).arg(status.needed));
    if (status.entryPins != unset.entryPins || status.exitPins != unset.exitPins)
        fields.append(u"entry %1, exit %2"_s.arg(status.entryPins).arg(status.exitPins));
    if (status.meters != unset.meters)
        fields.append(u"%1 m"_s.arg(status.meters));
    if (status.seconds != unset.seconds || status.neededSeconds != unset.neededSeconds)
        fields.append(u"%1 s of %2 s"_s.arg(status.seconds).arg(status.neededSeconds));
    return QTest::toString(fields.join(u", "_s));
}
