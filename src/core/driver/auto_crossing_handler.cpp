/*
 * Carries a gate crossing from the geofence engine through a fixed run of steps: gate state,
 * place, undo record, saving, trip record, notice, reports and route. A crossing with askRole set
 * is parked in m_askedRole instead, and the driver's answer goes back to the engine. The delayed
 * pin confirmation lives in m_sticky and one single-shot timer, which are set and cleared
 * together, so at most one confirmation waits at a time. Work that must wait for a result runs in
 * launched coroutines, which hold their own copies of the crossing. A mistake report drops the
 * waiting confirmation before it starts the corrections.
 */
#include "auto_crossing_handler.h"

#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/places/gate_loader.h"
#include "core/platform/clock.h"
#include "core/trips/trip_controller.h"
#include "crossing_steps_host.h"
#include "crossing_undo_host.h"
#include "driver_scene_host.h"
#include "live_status_pusher.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

namespace {

// Default action of both fades, the one after a cancelled question and the one after a mistake
// report; their trigger field tells them apart.
constexpr QStringView falseTriggerAction = u"false_trigger";

[[nodiscard]] bool isEntryCrossing(const GateCrossingUiEvent &event)
{
    return event.direction == GateDirection::in;
}

} // namespace

AutoCrossingHandler::AutoCrossingHandler(CrossingServices services, CrossingHosts hosts,
                                         QString driverPhone, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_hosts(hosts)
    , m_driverPhone(std::move(driverPhone))
    , m_stickyTimer(services.clock.createTimer())
{
    m_stickyTimer->setSingleShot(true);
    connect(m_stickyTimer.get(), &ClockTimer::timeout, this, [this] {
        // Taken out before anything is checked, so a confirmation is used at most once and stops
        // counting as pending even when it is then discarded.
        const std::optional<StickyConfirmation> pending = std::exchange(m_sticky, std::nullopt);
        // The state has to agree at the time of sending, not of the crossing: after an entry, if
        // the gate state's last direction has become out when the 45 s are over, nothing is sent.
        const bool stateAgrees = pending && m_hosts.scene.isShiftOpen()
            && m_services.gates.lastDirection() == pending->direction;
        if (stateAgrees)
            launch(confirmSticky(*pending));
    });
    m_services.geofence.setOnGateCrossing(
        [this](const GateCrossingUiEvent &event) { onGateCrossing(event); });
}

AutoCrossingHandler::~AutoCrossingHandler()
{
    // The callback installed by the constructor captures a bare this, so the engine has to let go
    // of it before the object is gone. The geofence service must therefore outlive this handler.
    m_services.geofence.setOnGateCrossing({});
    m_stickyTimer->stop();
}

void AutoCrossingHandler::onGateCrossing(const GateCrossingUiEvent &event)
{
    if (event.askRole)
        askGateRole(event);
    else
        applyCrossing(event);
}

QString AutoCrossingHandler::displayName(const GateCrossingUiEvent &event) const
{
    return m_services.places.displayLocationName(event.label);
}

void AutoCrossingHandler::applyCrossing(const GateCrossingUiEvent &event)
{
    const bool entry = isEntryCrossing(event);
    const QString name = displayName(event);
    // The gate state changes first because its effect carries the road segment the crossing
    // closed, which the undo record and the transit log below both use.
    const TransitGateEffect effect = m_services.gates.applyAutoCrossing(event);
    updatePlace(event, name);

    // Without this check, a crossing applied as part of an undo or redo would put a new record on
    // the stack being worked on. The other steps run either way.
    if (!m_hosts.undo.isApplyingStackAction()) {
        const std::optional<ClosedTransitSegment> &closed = effect.closed;
        m_hosts.undo.recordUndoableCrossing({
            .entry = entry,
            .locationName = name,
            .gateId = event.gateId,
            .gateRole = event.gateRole,
            .lat = event.lat,
            .lng = event.lng,
            .onRoadStartedAt = closed ? std::optional(closed->startedAt) : std::nullopt,
            .onRoadFrom = closed ? closed->from : QString(),
        });
    }
    // Saved once the gate state, the place and the undo record have all changed, and before the
    // trip recording is launched, so storing the crossing does not depend on how that recording
    // ends.
    m_hosts.scene.persistGateState();
    m_hosts.scene.persistLocalState();

    const QString coordinates = GeoPoint{event.lat, event.lng}.toText();
    m_hosts.steps.logTransitEffect(effect, coordinates);
    launch(recordOnTrip(coordinates, event.direction, name, event.lat, event.lng));

    Q_EMIT crossingNoticeShown({.event = event, .placeName = name});
    scheduleStickyConfirm(event);
    m_hosts.steps.sendFleetReport({
        .entry = entry,
        .titleUk = entry ? u"🚧 АВТО В'ЇЗД"_s : u"🚧 АВТО ВИЇЗД"_s,
        .titleEn = entry ? u"🚧 AUTO GATE IN"_s : u"🚧 AUTO GATE OUT"_s,
        .locationName = name,
    });
    m_hosts.steps.stampCmrTerminalTime(event.direction, event.locationId, name);
    m_hosts.scene.playSound(entry ? DriverSound::gateIn : DriverSound::gateOut);
    m_hosts.steps.refinePlaceAfterCrossing(event);
    if (entry) {
        // After the refinement step has begun: its question comes first, and the merge question
        // gives way while it runs.
        m_hosts.steps.promptAliasMerge(name);
    } else {
        m_hosts.steps.advanceRouteAfterDeparture();
    }
}

void AutoCrossingHandler::updatePlace(const GateCrossingUiEvent &event, const QString &name)
{
    // This is a copy: changes to it count for nothing until setPlace hands it back, which both
    // branches do.
    DriverPlace place = m_hosts.scene.place();
    if (isEntryCrossing(event)) {
        place.inside = GeoPoint{event.lat, event.lng};
        place.insideName = name;
        // The place entered takes its type from the destination, so this has to be read before
        // clearDestinationForArrival below.
        place.currentType = m_hosts.scene.destinationType();
        m_hosts.scene.setPlace(place);
        m_hosts.steps.clearDestinationForArrival();
        m_hosts.steps.resetBreakTracker();
        m_hosts.steps.markRouteHeadVisited(name);
    } else {
        // An exit clears the position and the name but leaves currentType at the type of the place
        // just left.
        place.inside.reset();
        place.insideName.clear();
        m_hosts.scene.setPlace(place);
    }
}

// The parameters are taken by value because the coroutine can go on after applyCrossing has
// returned; references to its locals would dangle by then. The live push waits until the trip
// recording has finished.
LaunchedTask AutoCrossingHandler::recordOnTrip(QString coordinates, GateDirection direction,
                                               QString name, double lat, double lng)
{
    auto recording = m_services.trip.recordGateCrossing(coordinates, direction, name);
    co_await recording;
    m_services.liveStatus.startPush(GeoPoint{lat, lng});
}

void AutoCrossingHandler::askGateRole(const GateCrossingUiEvent &event)
{
    m_hosts.scene.playSound(DriverSound::roleAsk);
    // Stored before the signal, so that a slot answering at once finds the question. A newer
    // question overwrites an unanswered one, and the answer then counts for the newer.
    m_askedRole = event;
    Q_EMIT gateRoleAsked(GateRoleQuestion::about(displayName(event), event.direction));
}

void AutoCrossingHandler::answerGateRole(std::optional<GateDirection> answer)
{
    // Emptying the member first makes a second answer to the same question a no-op, and leaves no
    // old question behind when the engine calls back with the crossing.
    const std::optional<GateCrossingUiEvent> asked = std::exchange(m_askedRole, std::nullopt);
    if (!asked)
        return;
    const QString name = displayName(*asked);
    if (answer) {
        // The engine hands the crossing back through onGateCrossing, not asking any more.
        m_services.geofence.commitAskedGateRole({
            .direction = answer,
            .locationName = name,
            .lat = asked->lat,
            .lng = asked->lng,
            .gateId = asked->gateId,
            .gateRole = answer == GateDirection::in ? u"entry"_s : u"exit"_s,
            .locationId = asked->locationId,
            .speedMps = asked->speedMps,
        });
        return;
    }
    // Ends the engine's wait only.
    m_services.geofence.commitAskedGateRole(
        {.direction = std::nullopt, .locationName = name, .lat = asked->lat, .lng = asked->lng});
    // Cancelling applies no crossing, but still lowers the trust of the pin that raised the
    // question. An id that is empty or just spaces names no pin, so there is nothing to fade.
    if (!asked->gateId.trimmed().isEmpty())
        launch(fadeAfterCancelledQuestion(*asked));
}

LaunchedTask AutoCrossingHandler::fadeAfterCancelledQuestion(GateCrossingUiEvent event)
{
    const PinRelevanceFade fade{
        .gateId = event.gateId,
        .gateRole = event.gateRole,
        .locationId = event.locationId,
        .trigger = u"role_ask_cancel"_s,
        .lat = event.lat,
        .lng = event.lng,
        .defaultAction = falseTriggerAction.toString(),
    };
    auto fading = m_hosts.undo.fadePinRelevance(fade);
    co_await fading;
}

void AutoCrossingHandler::scheduleStickyConfirm(const GateCrossingUiEvent &event)
{
    // Dropped even if the new crossing has no pin id, so a confirmation does not outlast the
    // crossing that followed it. With pin A at 0 s and pin B at 20 s, one confirmation goes out,
    // for B at 65 s.
    cancelStickyConfirm();
    const QString gateId = event.gateId.trimmed();
    if (gateId.isEmpty())
        return;
    m_sticky = StickyConfirmation{
        .direction = event.direction,
        .gateId = gateId,
        .locationId = event.locationId.trimmed(),
        .gateRole = event.gateRole,
        .label = event.label,
        .lat = event.lat,
        .lng = event.lng,
    };
    m_stickyTimer->start(stickyConfirmDelay);
}

void AutoCrossingHandler::cancelStickyConfirm()
{
    m_stickyTimer->stop();
    m_sticky.reset();
}

bool AutoCrossingHandler::stickyConfirmationPending() const
{
    return m_sticky.has_value();
}

LaunchedTask AutoCrossingHandler::confirmSticky(StickyConfirmation pending)
{
    // A blank location id is replaced by the slug of the crossing's label. The ids were trimmed
    // when the confirmation was scheduled, so the plain isEmpty test is enough here.
    const PlacesBackend::PointConfirmation confirmation{
        .action = pending.direction == GateDirection::in ? u"auto_in"_s : u"auto_out"_s,
        .driverPhone = m_driverPhone,
        .gateId = pending.gateId,
        .gateRole = pending.gateRole,
        .locationId
        = pending.locationId.isEmpty() ? GateLoader::slug(pending.label) : pending.locationId,
        .lat = pending.lat,
        .lng = pending.lng,
        .triggerType = u"sticky_auto"_s,
    };
    // A confirmation that does not arrive is not missed: the next crossing makes another.
    auto recording = m_services.sender.recordPointConfirmation(confirmation);
    co_await recording;
}

void AutoCrossingHandler::markFalseAutoTrigger(const GateCrossingUiEvent &event)
{
    if (!m_hosts.scene.isShiftOpen())
        return;
    // Has to come before the launch: the corrections wait on other work, and the timer could
    // otherwise confirm the very pin the driver has just reported.
    cancelStickyConfirm();
    launch(undoFalseTrigger(event));
}

LaunchedTask AutoCrossingHandler::undoFalseTrigger(GateCrossingUiEvent event)
{
    const bool entry = isEntryCrossing(event);
    QString gateId = event.gateId.trimmed();
    // The last automatic exit's pin stands in for a missing id on an exit alone; an entry without
    // an id stays without one and skips the fade at the end.
    if (gateId.isEmpty() && !entry)
        gateId = m_services.gates.lastAutoOutGateId().trimmed();
    QString locationId = event.locationId.trimmed();
    if (locationId.isEmpty())
        locationId = GateLoader::slug(displayName(event));

    bool undone = false;
    if (entry) {
        auto undoing = m_hosts.undo.undoFalseAutoIn();
        undone = co_await undoing;
    } else {
        auto restoring = m_hosts.undo.restoreStillInsideCorrection(true);
        undone = co_await restoring;
    }
    // The route follows the gate state: a crossing that stands keeps what it did to the route.
    if (undone) {
        auto undoingRoute = m_hosts.undo.undoRouteOfFalseCrossing();
        co_await undoingRoute;
    }
    // Does not depend on undone: the driver's report lowers the pin's trust even if the crossing
    // itself could not be taken back.
    if (!gateId.isEmpty()) {
        const PinRelevanceFade fade{
            .gateId = gateId,
            .gateRole = event.gateRole,
            .locationId = locationId,
            .trigger = isEntryCrossing(event) ? u"false_auto_in"_s : u"false_auto_out"_s,
            .lat = event.lat,
            .lng = event.lng,
            .defaultAction = falseTriggerAction.toString(),
        };
        auto fading = m_hosts.undo.fadePinRelevance(fade);
        co_await fading;
    }
    // Comes after the awaited corrections, so the screen is refreshed from the state they leave.
    m_hosts.scene.refreshScreen();
}
