/*
 * Writes confirmed crossings to the backend's terminal event log without holding up the caller.
 * The synchronous half drops repeats, fills in the event and decides whether an address is wanted;
 * a background coroutine then does the optional lookup and, after it, the write. The last logged
 * key and time are the state that links one call to the next.
 */
#include "crossing_log.h"

#include "core/places/gate_loader.h"
#include "core/platform/clock.h"
#include "core/positioning/geocoding_service.h"
#include "geofence_limits.h"
#include "geofence_logging.h"
#include "services/backend/data_sender.h"
#include "shift_identity.h"

using namespace Qt::StringLiterals;

CrossingLog::CrossingLog(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

void CrossingLog::log(const ShiftIdentity &shift, const Crossing &crossing)
{
    // The dereferences of companyId and driverId below rely on this check.
    if (!shift.isActive())
        return;
    const QString displayName = m_services.places.displayLocationName(crossing.name);
    const QString place = crossing.locationId.isEmpty() ? displayName : crossing.locationId;
    // Label IN at location id 42 gives "IN|42", so another label at the same place is not a
    // repeat.
    const QString key = crossing.label.trimmed() + u'|' + place.trimmed();
    const QDateTime now = m_services.clock.now();
    if (key == m_lastKey && m_lastAt.isValid()
        && m_lastAt.msecsTo(now) < GeofenceLimits::duplicateLogWindow.count()) {
        qCDebug(lcGeofence).noquote() << u"[Geofence] B189 skip duplicate persist "_s + key;
        return;
    }
    // Set before the write starts, so a repeat during a slow lookup is already caught. A skipped
    // repeat does not renew the window, and a different key replaces this one.
    m_lastKey = key;
    m_lastAt = now;

    TerminalEvent event;
    event.companyId = *shift.companyId;
    event.coordinates = crossing.coordinates;
    event.driverId = *shift.driverId;
    event.kind = crossing.kind;
    event.eventType = crossing.label;
    event.terminalName = displayName.isEmpty() ? crossing.name : displayName;
    event.cardNumber = shift.cardNumber;
    event.locationId = crossing.locationId;
    event.addressGps = event.terminalName;
    // The row says when the truck crossed, not when the address lookup let it go.
    event.eventTime = now;
    // An unknown speed is negative: the truck may be standing.
    const bool lookUpAddress
        = crossing.reverseGeocode && crossing.speedMps < GeofenceLimits::geocodeBelowSpeedMps;
    launch(persist(event, lookUpAddress ? std::optional(crossing.at) : std::nullopt, crossing.role,
                   crossing.locationId));
}

// The parameters are taken by value because the coroutine outlives the call to log, whose locals
// are gone once it resumes.
LaunchedTask CrossingLog::persist(TerminalEvent event, std::optional<GeoPoint> lookupAt,
                                  QString role, QString locationId)
{
    if (lookupAt) {
        auto lookup = m_services.geocoding.reverseLookup(lookupAt->lat, lookupAt->lng,
                                                         GeofenceLimits::geocodeLimit);
        const GeocodeHit hit = co_await lookup;
        // Without a hit the address stays the terminal name that log put there.
        if (!hit.displayText.isEmpty())
            event.addressGps = hit.displayText;
    }
    auto write = m_services.sender.logTerminalEvent(event);
    const WriteResult result = co_await write;
    if (!result.stored) {
        qCDebug(lcGeofence).noquote()
            << u"[Geofence] B34 background persist failed: not stored (HTTP %1), kept for replay"_s
                   .arg(result.status);
    }
    // Automatic crossings never make pins: only a driver's confirmation does.
    qCDebug(lcGeofence).noquote() << u"[Geofence] B159 skip AUTO invent pin (%1 %2)"_s.arg(
        role, locationId);
}
