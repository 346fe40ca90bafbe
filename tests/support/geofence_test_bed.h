#pragma once

#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/geofence_status.h"
#include "core/places/deleted_pins_store.h"
#include "core/places/gate_loader.h"
#include "core/places/rejected_pins_store.h"
#include "core/places/shift_buffer_storage.h"
#include "core/positioning/geocoding_service.h"
#include "memory_preference_store.h"
#include "scripted_data_sender.h"
#include "virtual_clock.h"

#include <QNetworkAccessManager>

#include <memory>

// The geofence engine over test doubles: a virtual clock, an in-memory preference store, the
// place stores over it, a scripted backend (or a sender the test gives) and a reverse geocoder
// (none unless the test names one). It keeps what the engine told its screen: its status values
// and its crossings. Engines and position sources made over it are to go before it.
class GeofenceTestBed
{
public:
    explicit GeofenceTestBed(const QDateTime &start = QDateTime(QDate(2026, 1, 5), QTime(7, 0)));
    ~GeofenceTestBed();

    // An engine over the position source, the sender (the scripted backend when null) and the
    // geocoder's address (none when empty), its crossings recorded here.
    [[nodiscard]] std::unique_ptr<CorvaneGeofenceService>
    engine(PositionSource &positions, DataSender *sender = nullptr, const QUrl &geocoder = {});
    // What startTracking takes for the bed's driver, the bed recording the engine's status.
    [[nodiscard]] CorvaneGeofenceService::TrackingStart trackingStart();
    // The engine's shift buffer as saved for the bed's driver.
    [[nodiscard]] QList<GateCrossingEvent> savedBuffer();
    // The statuses of the kind, in order.
    [[nodiscard]] QList<GeofenceStatus> statusesOf(GeofenceStatus::Kind kind) const;

    static constexpr QStringView driverId = u"31611100006";
    static constexpr QStringView companyId = u"brenmoor";
    static constexpr QStringView cardNumber = u"CC31611100006";

    VirtualClock clock;
    MemoryPreferenceStore preferences;
    GateLoader places;
    DeletedPinsStore deletedPins{preferences};
    RejectedPinsStore rejectedPins{preferences};
    ScriptedDataSender backend;
    QList<GeofenceStatus> statuses;
    QList<GateCrossingUiEvent> crossings;

private:
    QNetworkAccessManager m_network;
    std::unique_ptr<GeocodingService> m_geocoding;
};

// A status as a failed comparison shows it: its kind and the fields that are set.
[[nodiscard]] char *toString(const GeofenceStatus &status);
