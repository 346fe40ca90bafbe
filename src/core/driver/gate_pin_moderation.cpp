/*
 * Carries the driver's pin changes from a position fix to the backend and back to the reloaded
 * gates. Each flow started by the driver checks its preconditions, waits for a fix, and asks or
 * takes a given role; then the answer goes through applyPick(), the new point straight to the
 * sender, or the rejection through fadePinRelevance(). The flows that change a pin end by
 * reloading the gates, so the geofence works with the new set. The prompts may vanish during a
 * wait, which is why they are tested again before use.
 */
#include "gate_pin_moderation.h"

#include "core/auth/role_access.h"
#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"
#include "core/places/gate_loader.h"
#include "core/places/rejected_pins_store.h"
#include "core/positioning/position_source.h"
#include "driver_action_host.h"
#include "driver_prompts.h"
#include "driver_scene_host.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView defaultFadeAction = u"false_trigger";

// The display name is preferred; the pin's own name serves when that comes out empty.
[[nodiscard]] QString pinNameOf(const GateLoader &places, const GateDefinition &pin)
{
    const QString name = places.displayLocationNameFromGate(pin);
    return name.isEmpty() ? pin.name : name;
}

} // namespace

GatePinModeration::GatePinModeration(Services services, Hosts hosts, RolesSource roles,
                                     QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_hosts(hosts)
    , m_roles(std::move(roles))
{
}

// Needs an open shift as well as the role rule, which is told whether the last crossing was an
// entry. Both are read anew at each call.
bool GatePinModeration::mayMutatePins() const
{
    return m_hosts.scene.isShiftOpen()
        && RoleAccess::canDriverMutateMapPins(m_services.gates.lastDirection() == GateDirection::in,
                                              m_roles());
}

// After an entry the truck's current place gives the type; otherwise the destination does, as the
// truck is still on its way there.
QString GatePinModeration::placeTypeCode() const
{
    const bool inside = m_services.gates.lastDirection() == GateDirection::in;
    return LocationTypes::code(inside ? m_hosts.scene.place().currentType
                                      : m_hosts.scene.destinationType());
}

Guarded<std::optional<PositionFix>> GatePinModeration::position(std::chrono::milliseconds limit)
{
    auto locating = m_services.positions.currentPosition(limit);
    const std::optional<PositionFix> fix = co_await locating;
    co_return fix;
}

// Keeps the fix beside the pin, so the answer is recorded with the position at which the pin was
// found, not with a later one.
struct GatePinModeration::NearbyPin
{
    GateDefinition pin;
    double lat = 0;
    double lng = 0;
};

Guarded<std::optional<GatePinModeration::NearbyPin>>
GatePinModeration::nearestPinWithin(double radiusMeters)
{
    // Waits at most 10 s, against 25 s in adjustGateCoords(): here the fix only has to find a pin,
    // there it becomes the pin's coordinates.
    auto locating = position(nearbyPositionLimit);
    const std::optional<PositionFix> fix = co_await locating;
    if (!fix)
        co_return std::nullopt;
    const std::optional<GateDefinition> pin
        = m_services.geofence.nearestGateAt(fix->latitude, fix->longitude, radiusMeters);
    if (!pin)
        co_return std::nullopt;
    co_return NearbyPin{*pin, fix->latitude, fix->longitude};
}

Guarded<> GatePinModeration::adjustGateCoords(std::optional<QString> preferredRole)
{
    if (!mayMutatePins())
        co_return;
    const Hosts hosts = m_hosts;
    // The flag covers only the wait for the position. While it is held, GateExtrasMenus offers no
    // sheet, so a second long press can't start another adjustment.
    BusyFlag busy = hosts.actions.holdSendingLog(this);
    auto locating = position(precisePositionLimit);
    const std::optional<PositionFix> fix = co_await locating;
    // Released before the fix is tested, so a missing fix doesn't keep the screen busy, and before
    // the question opens, which may stay open for long.
    busy.release();
    if (!fix)
        co_return;

    // The name is sought in order: last gate crossed, destination, then the general "current
    // location" text.
    QString name = m_services.gates.lastGateLocation();
    if (name.isEmpty())
        name = hosts.scene.destinationName();
    if (name.isEmpty())
        name = S::u(u"Поточна локація"_s);
    // The location id is derived from the name, so whichever name was chosen above also decides
    // which place the pin belongs to.
    const QString key = GateLoader::slug(name);
    const QString typeCode = placeTypeCode();
    const DriverLogStamp stamp = hosts.actions.logStamp();

    // Without a role the driver's answer decides what happens, and applyPick() does the rest; with
    // a role the code below creates the point without asking.
    if (!preferredRole) {
        if (!m_prompts)
            co_return;
        const GatePointQuestion question{.locationName = name,
                                         .trigger = RefinementTrigger::manual,
                                         .lat = fix->latitude,
                                         .lng = fix->longitude};
        auto asking = m_prompts->askGatePoint(question);
        const std::optional<PlaceGatePointResult> answer = co_await asking;
        if (!answer)
            co_return;
        // No existing pin is being judged, so there is no gate id and the role starts as entry;
        // the answer travels along in the result.
        auto applying = applyPick({
            .companyId = stamp.companyId,
            .locationName = name,
            .driverPhone = stamp.driverId,
            .currentGateRole = u"entry"_s,
            .locationId = key,
            .locationTypeCode = typeCode,
            .lat = fix->latitude,
            .lng = fix->longitude,
            .result = *answer,
            .trigger = RefinementTrigger::manual,
        });
        co_await applying;
        co_return;
    }

    DataSender *const sender = &m_services.sender;
    CorvaneGeofenceService *const geofence = &m_services.geofence;
    const QString role = *preferredRole;
    PlacesBackend::NewTerminalPoint point;
    point.companyId = stamp.companyId;
    point.coordinates = GeoPoint{fix->latitude, fix->longitude}.toText();
    point.creatorPhone = stamp.driverId;
    point.gateRole = role;
    point.locationId = key;
    point.terminalName = name;
    point.locationType = typeCode;
    point.forceNewBarrier = true;
    auto creating = sender->createNewTerminal(point);
    const WriteResult created = co_await creating;
    // Tested before the stored flag, so that a refusal is told to the driver instead of ending
    // silently like a point that is merely not stored yet.
    if (PlacesBackend::refusesPinChange(created)) {
        if (m_prompts)
            m_prompts->tellPinChangeRefused(name);
        co_return;
    }
    // A point waiting in the offline queue is confirmed by nobody: it may yet be merged away.
    if (!created.stored)
        co_return;
    // Confirms the new point in the name of the driver who placed it. The gate id joins place and
    // role: key "depot" with role "exit" gives "depot_exit".
    const PlacesBackend::PointConfirmation placed{
        .action = u"pin"_s,
        .driverPhone = stamp.driverId,
        .gateId = key + u'_' + role,
        .gateRole = role,
        .locationId = key,
        .lat = fix->latitude,
        .lng = fix->longitude,
        .triggerType = u"manual"_s,
    };
    auto confirming = sender->recordPointConfirmation(placed);
    const bool confirmed = co_await confirming;
    Q_UNUSED(confirmed) // the pin stands either way
    auto reloading = geofence->reloadGates();
    co_await reloading;
}

Guarded<> GatePinModeration::moderateNearestPin()
{
    // Without prompts there is nobody to ask, so the flow stops before it spends up to 10 s on a
    // position.
    if (!mayMutatePins() || !m_prompts)
        co_return;
    auto finding = nearestPinWithin(moderationRadiusMeters);
    const std::optional<NearbyPin> nearby = co_await finding;
    // The prompts are tested again because the screen may have closed while the position was
    // awaited.
    if (!nearby || !m_prompts)
        co_return;
    const GateDefinition pin = nearby->pin;
    const QString name = pinNameOf(m_services.places, pin);
    const GatePointQuestion question{
        .locationName = name,
        .trigger = RefinementTrigger::communityAsk,
        .lat = nearby->lat,
        .lng = nearby->lng,
        .currentRole = enumName(pin.role),
        .currentLabel = pin.pointLabel.value_or(QString()),
    };
    auto asking = m_prompts->askGatePoint(question);
    const std::optional<PlaceGatePointResult> answer = co_await asking;
    if (!answer)
        co_return;
    // Read after the answer, so the change carries the company and driver of the moment it is
    // applied.
    const DriverLogStamp stamp = m_hosts.actions.logStamp();
    // Unlike in adjustGateCoords(), the pick names an existing pin: its own role, location and
    // gate id go along, while the coordinates are the driver's.
    auto applying = applyPick({
        .companyId = stamp.companyId,
        .locationName = name,
        .driverPhone = stamp.driverId,
        .currentGateRole = enumName(pin.role),
        .locationId = pin.locationId,
        .locationTypeCode = placeTypeCode(),
        .lat = nearby->lat,
        .lng = nearby->lng,
        .result = *answer,
        .trigger = RefinementTrigger::communityAsk,
        .gateId = pin.gateId,
    });
    co_await applying;
}

// Shared end of both asked flows. Gates are reloaded and the screen refreshed whatever the
// outcome, a refusal included.
Guarded<> GatePinModeration::applyPick(LocationRefinementFlow::ModerationPick pick)
{
    CorvaneGeofenceService *const geofence = &m_services.geofence;
    auto applying = LocationRefinementFlow::applyModerationPick(m_services.refinement, pick);
    const QString outcome = co_await applying;
    // The prompts are tested only for the message; their absence doesn't stop the reload below.
    if (outcome == LocationRefinementFlow::refusedOutcome && m_prompts)
        m_prompts->tellPinChangeRefused(pick.locationName);
    auto reloading = geofence->reloadGates();
    co_await reloading;
    m_hosts.scene.refreshScreen();
}

Guarded<> GatePinModeration::reportNothingHereNearby()
{
    // Only an open shift is needed: mayMutatePins() is not asked, so this report doesn't depend on
    // the last crossing's direction or the roles.
    if (!m_hosts.scene.isShiftOpen() || !m_prompts)
        co_return;
    auto finding = nearestPinWithin(nothingHereRadiusMeters);
    const std::optional<NearbyPin> nearby = co_await finding;
    if (!nearby || !m_prompts)
        co_return;
    const GateDefinition pin = nearby->pin;
    auto asking = m_prompts->askNothingHere(
        PinCorrectionQuestions::nothingHere(pinNameOf(m_services.places, pin)));
    const std::optional<bool> confirmed = co_await asking;
    // Stops on a "no" as well as on a closed question; only an explicit yes goes on.
    if (confirmed != true)
        co_return;
    // Names its own action, which replaces the default false_trigger in the recorded confirmation.
    auto fading = fadePinRelevance({
        .gateId = pin.gateId,
        .gateRole = enumName(pin.role),
        .locationId = pin.locationId,
        .trigger = u"manual"_s,
        .lat = nearby->lat,
        .lng = nearby->lng,
        .defaultAction = u"nothing_here"_s,
    });
    co_await fading;
    // Refreshed here because fadePinRelevance() reloads the gates but leaves the screen to its
    // caller.
    m_hosts.scene.refreshScreen();
}

Guarded<> GatePinModeration::fadePinRelevance(PinRelevanceFade fade)
{
    // A blank id ends the step before anything is rejected or sent.
    const QString gateId = fade.gateId.trimmed();
    if (gateId.isEmpty())
        co_return;
    // The local rejection comes first and doesn't wait for the backend, so it holds whether or not
    // the record below succeeds.
    m_services.rejectedPins.reject(gateId);
    DataSender *const sender = &m_services.sender;
    CorvaneGeofenceService *const geofence = &m_services.geofence;
    const PlacesBackend::PointConfirmation rejection{
        .action = fade.defaultAction.isEmpty() ? defaultFadeAction.toString() : fade.defaultAction,
        .driverPhone = m_hosts.actions.logStamp().driverId,
        .gateId = gateId,
        .gateRole = fade.gateRole,
        .locationId = fade.locationId,
        .lat = fade.lat,
        .lng = fade.lng,
        .triggerType = fade.trigger,
    };
    auto recording = sender->recordPointConfirmation(rejection);
    const bool recorded = co_await recording;
    Q_UNUSED(recorded) // ignored here already; the backend counts it when it can
    auto reloading = geofence->reloadGates();
    co_await reloading;
}

// Gathers stamp, event and place type before the wait, so the refinement describes the place as it
// was at the crossing. No role or shift check is made here.
Guarded<> GatePinModeration::refineAfterCrossing(GateCrossingUiEvent event)
{
    const DriverLogStamp stamp = m_hosts.actions.logStamp();
    const LocationRefinementFlow::Crossing crossing{
        .companyId = stamp.companyId,
        .driverPhone = stamp.driverId,
        .event = std::move(event),
        .locationTypeCode = LocationTypes::code(m_hosts.scene.place().currentType),
    };
    auto refining
        = LocationRefinementFlow::afterCrossing(m_services.refinement, crossing, m_prompts.data());
    co_await refining;
}
