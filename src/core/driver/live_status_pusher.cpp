/*
 * Keeps the driver's live status up to date, in the trip controller and at the backend. A push
 * starts from the status the trip holds, or a new shell, finds coordinates and perhaps an address,
 * lays the screen's values over it and sends the result. The stored status, read and written
 * through the trip controller, is the shared state: it also supplies the fallbacks for position
 * and address. Because waits lie between reading and sending, status and inputs are read again
 * just before the merge.
 */
#include "live_status_pusher.h"

#include "core/geofence/position_request.h"
#include "core/places/gate_loader.h"
#include "core/platform/clock.h"
#include "core/platform/launched_task.h"
#include "core/positioning/geocoding_service.h"
#include "core/trips/trip_controller.h"
#include "services/backend/event_log_backend.h"

using namespace Qt::StringLiterals;

namespace {

// The screen's value where it has one, else the shell's; a locked value the shell has emptied
// stays empty.
QString liveRigValue(const QString &section, const QString &shell, bool locked = false)
{
    const QString sectionValue = section.trimmed();
    const QString shellValue = shell.trimmed();
    // With the lock on and an empty shell, a screen value "C1" yields an empty text; without the
    // lock it yields "C1". If the shell still has a value, the lock changes nothing.
    if (locked && shellValue.isEmpty())
        return {};
    return sectionValue.isEmpty() ? shellValue : sectionValue;
}

// Plate and internal number are chosen separately, so a unit may take its plate from the screen
// and its internal number from the shell.
RigUnit liveRigUnit(const RigUnit &section, const RigUnit &shell)
{
    return {.plate = liveRigValue(section.plate, shell.plate),
            .internal = liveRigValue(section.internal, shell.internal)};
}

RigCargoNumber liveCargoNumber(const RigCargoNumber &section, const RigCargoNumber &shell,
                               bool locked)
{
    return {liveRigValue(section.number, shell.number, locked)};
}

// A finished or never started trip shows the driver as at work in his shift.
TripState liveTripState(TripState state)
{
    return state == TripState::idle || state == TripState::tripFinished ? TripState::shiftActive
                                                                        : state;
}

// Inside a place the last gate's display name wins; on a break outside, its stored name is used as
// it is; otherwise the shell's label stays.
QString liveLocationLabel(const QString &shellLabel, const LiveStatusInputs &inputs,
                          const GateLoader &places)
{
    if (inputs.inside && !inputs.lastGateLocation.trimmed().isEmpty())
        return places.displayLocationName(inputs.lastGateLocation);
    if (inputs.breakRunning && !inputs.lastGateLocation.isEmpty())
        return inputs.lastGateLocation;
    return shellLabel;
}

LaunchedTask livePushInBackground(LiveStatusPusher *owner, std::optional<GeoPoint> at,
                                  bool skipGeocodeIfMoving)
{
    auto pushing = owner->push(at, skipGeocodeIfMoving);
    co_await pushing;
}

LaunchedTask liveSendInBackground(LiveStatusPusher *owner, LiveDriverStatus status)
{
    auto sending = owner->send(status);
    co_await sending;
}

} // namespace

LiveStatusPusher::LiveStatusPusher(Services services, InputsSource inputs, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_inputs(std::move(inputs))
{
}

// A newly made shell is stored at once, so the trip has a status even if the push then ends for
// want of a position.
LiveDriverStatus LiveStatusPusher::ensureShell()
{
    if (const std::optional<LiveDriverStatus> &shell = m_services.trip.status())
        return *shell;
    const LiveDriverStatus shell = shellFor(m_inputs(), m_services.clock.now());
    m_services.trip.setStatus(shell);
    return shell;
}

LiveDriverStatus LiveStatusPusher::shellFor(const LiveStatusInputs &inputs, const QDateTime &now)
{
    LiveDriverStatus shell;
    shell.companyId = inputs.companyId;
    shell.driverId = inputs.driverId;
    shell.lastAction = TripAction::shiftStart;
    shell.tripState = TripState::shiftActive;
    shell.driverName = inputs.driverName;
    shell.rig = inputs.rig;
    shell.updatedAt = now;
    return shell;
}

// Builds the status without storing or sending it. The screen's values win where present, and the
// shell fills the gaps; coordinates and address are taken as given, so the caller must settle
// their fallbacks first.
LiveDriverStatus LiveStatusPusher::merged(const LiveDriverStatus &shell,
                                          const LiveStatusInputs &inputs, const GateLoader &places,
                                          const QString &coordinates, const QString &address,
                                          const QDateTime &now)
{
    const RigNumbers &rig = inputs.rig;
    const bool locked = inputs.containerDropLock;
    return shell.copyWith(
        {
            .driverName = inputs.driverName.isEmpty() ? shell.driverName : inputs.driverName,
            .truck = liveRigUnit(rig.truck, shell.rig.truck),
            .chassis = liveRigUnit(rig.chassis, shell.rig.chassis),
            .container = liveCargoNumber(rig.container, shell.rig.container, locked),
            .seal = liveCargoNumber(rig.seal, shell.rig.seal, locked),
            .tripState = liveTripState(shell.tripState),
            .lastAction = inputs.breakRunning ? TripAction::breakStart : shell.lastAction,
            .locationLabel = liveLocationLabel(shell.locationLabel, inputs, places),
            .coordinates = coordinates,
            .addressGps = address,
        },
        now);
}

void LiveStatusPusher::startPush(std::optional<GeoPoint> at, bool skipGeocodeIfMoving)
{
    launch(livePushInBackground(this, at, skipGeocodeIfMoving));
}

Guarded<> LiveStatusPusher::push(std::optional<GeoPoint> at, bool skipGeocodeIfMoving)
{
    // With the shift closed a push still runs while the trip holds a status; with neither, no
    // shell is made.
    if (!m_inputs().shiftOpen && !m_services.trip.status())
        co_return;
    const LiveDriverStatus shell = ensureShell();
    auto locating = coordinatesFor(at, shell.coordinates);
    const QString coordinates = co_await locating;
    // Empty only when no point was given or found and the shell has no coordinates either; then
    // nothing is sent.
    if (coordinates.isEmpty())
        co_return;
    // The earlier address stays when the lookup is skipped or finds nothing, even though the
    // coordinates may be new.
    QString address = shell.addressGps;
    if (!skipGeocodeIfMoving) {
        auto looking = addressAt(coordinates, address);
        address = co_await looking;
    }
    // The shell as it is now: a handler may have changed it while the position came.
    const LiveDriverStatus current = m_services.trip.status().value_or(shell);
    const LiveDriverStatus pushed = merged(current, m_inputs(), m_services.places, coordinates,
                                           address, m_services.clock.now());
    auto sending = send(pushed);
    co_await sending;
}

void LiveStatusPusher::startSend(LiveDriverStatus status)
{
    launch(liveSendInBackground(this, std::move(status)));
}

// Stores the status before sending, so the app works with it while the backend call is still
// running.
Guarded<> LiveStatusPusher::send(LiveDriverStatus status)
{
    m_services.trip.setStatus(status);
    auto sending = m_services.sender.pushLiveStatus(status);
    co_await sending;
}

Guarded<QString> LiveStatusPusher::coordinatesFor(std::optional<GeoPoint> at, QString fallback)
{
    // A point from the caller spares the position request altogether.
    if (at)
        co_return at->toText();
    auto locating = PositionRequest::pointOrLastKnown(&m_services.positions, positionLimit);
    const std::optional<GeoPoint> point = co_await locating;
    // Without a point the shell's earlier coordinates are sent again.
    co_return point ? point->toText() : fallback;
}

Guarded<QString> LiveStatusPusher::addressAt(QString coordinates, QString fallback)
{
    const std::optional<GeoPoint> point = GeoPoint::fromText(coordinates);
    // Coordinates that can't be read as a point, such as an unusual fallback text, keep the old
    // address and cost no lookup.
    if (!point)
        co_return fallback;
    auto looking = m_services.geocoding.reverseLookup(point->lat, point->lng, addressLimit);
    const GeocodeHit hit = co_await looking;
    co_return hit.displayText.isEmpty() ? fallback : hit.displayText;
}
