/*
 * Runs the driver's trip operations as coroutines over one shared status, trip id, trip start,
 * action list and container note. A rig action checks its preconditions, waits for the position,
 * checks the status again because other calls can run during the wait, and then goes through
 * applyAction to recordAction. There the status push and the journal row are launched on their own
 * while the open trip is saved on the device. startTrip fills the shared trip members; finishTrip
 * turns them into a report and empties them once the report is accepted. After a restart,
 * restoreFrom and restoreSession refill them.
 */
#include "trip_controller.h"

#include "core/places/geo_point.h"
#include "core/platform/clock.h"
#include "core/positioning/position_source.h"
#include "services/backend/data_sender.h"
#include "trips_logging.h"

#include <QCoro/QCoroSignal>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The name space of the trip reports' event ids.
constexpr QUuid tripReports(0x5e1f0a3c, 0x8b27, 0x4c61, 0x9d, 0x04, 0x6a, 0x3e, 0x52, 0xc8, 0x17,
                            0xb9);

// Every attempt at one trip's report carries the same id, so the backend stores the report once
// however often a finish is retried or a queued copy replayed.
QString tripReportEventId(const QString &driverId, const QString &tripId)
{
    // A version 5 UUID is computed from the name space and the text, so equal input gives an equal
    // id. Changing either would give a retried report a new id. The bar keeps the parts apart:
    // driver "1" with trip "23" and driver "12" with trip "3" would otherwise both give "123".
    return QUuid::createUuidV5(tripReports, driverId + u'|' + tripId)
        .toString(QUuid::WithoutBraces);
}

// A truck or chassis number as the status keeps it.
QString tripRigNumber(const QString &number)
{
    return number.trimmed().toUpper();
}

RigUnit tripRigUnit(const RigUnit &unit)
{
    return {.plate = tripRigNumber(unit.plate), .internal = tripRigNumber(unit.internal)};
}

// Normalizing first keeps a number made of blanks from counting as a number.
bool namesAVehicle(const RigUnit &unit)
{
    return !tripRigUnit(unit).isEmpty();
}

// Both sides are normalized, so " ab12" and "AB12" are the same plate and do not make a swap.
bool isSameVehicle(const RigUnit &unit, const RigUnit &current)
{
    return tripRigUnit(unit) == tripRigUnit(current);
}

QString tripPlateWithInternal(const RigUnit &unit)
{
    return unit.internal.isEmpty() ? unit.plate : unit.plate + u" / "_s + unit.internal;
}

// The journal entry of a recorded action: at the status's place (else its truck), noting a swap
// as "before → after".
TerminalEvent tripActionEvent(const std::optional<LiveDriverStatus> &status,
                              const TripActionRecord &record,
                              const std::optional<QString> &containerOverride)
{
    const QString place = status ? status->locationLabel.trimmed() : QString();
    TerminalEvent event;
    event.coordinates = record.coordinates;
    event.eventTime = record.timestamp;
    event.kind = DayEventKinds::ofTripAction(record.action);
    event.eventType = TripActions::label(record.action);
    // Both texts are needed. A swap with no chassis before it has an empty first text, so its row
    // shows the place instead, or the fixed text when the place is blank too.
    if (!record.previousValue.isEmpty() && !record.newValue.isEmpty())
        event.addressGps = record.previousValue + u" → "_s + record.newValue;
    else
        event.addressGps = place.isEmpty() ? u"Trip action"_s : place;
    // Without a status the row still tells the action, its time and its position; the company and
    // driver ids keep the event's defaults.
    if (!status) {
        event.terminalName = u"—"_s;
        event.truckNo = event.chassisNo = u" / "_s;
        event.containerNo = containerOverride.value_or(QString()).trimmed();
        return event;
    }
    event.companyId = status->companyId;
    event.driverId = status->driverId;
    event.terminalName = place.isEmpty() ? status->displayTruck() : place;
    const RigNumbers &rig = status->rig;
    event.truckNo = rig.truck.plate + u" / "_s + rig.truck.internal;
    event.chassisNo = rig.chassis.plate + u" / "_s + rig.chassis.internal;
    // recordAction passes the status as it is after the action, so on a drop its container is
    // already empty. The override brings in the dropped number; an override that is present but
    // blank also wins over the rig's number.
    event.containerNo = containerOverride.value_or(rig.container.number).trimmed();
    return event;
}

// The trip state that a rig gives at the start of a trip: a container counts only on a chassis.
TripState startingTripState(const TripStart &start)
{
    // The chassis is tested first, so a container number without a chassis gives shiftActive,
    // although startTrip still keeps that number in the rig.
    if (!namesAVehicle(start.rig.chassis))
        return TripState::shiftActive;
    return start.rig.container.number.trimmed().isEmpty() ? TripState::coupled
                                                          : TripState::withContainer;
}

// A crossing in either direction turns idle or tripFinished into shiftActive, and an entry also
// ends the queue. A gate exit while inQueue keeps inQueue, and coupled or withContainer stay as
// they are in both directions.
TripState stateAfterGateCrossing(TripState state, GateDirection direction)
{
    if (state == TripState::idle || state == TripState::tripFinished)
        return TripState::shiftActive;
    if (state == TripState::inQueue && direction == GateDirection::in)
        return TripState::shiftActive;
    return state;
}

} // namespace

// The services are held by reference, so they must outlive the controller. The registry and the
// storage share its preference store and clock.
TripController::TripController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_registry(services.preferences, services.sender, services.clock)
    , m_storage(services.preferences, services.clock)
{
}

TripController::~TripController() = default;

// While a trip has an id, each container number that arrives is noted in m_tripContainer. An empty
// number does not erase the note, which lets finishTrip name a box that was dropped earlier.
void TripController::setStatus(const std::optional<LiveDriverStatus> &status)
{
    m_status = status;
    if (m_tripId && m_status && !m_status->rig.container.number.trimmed().isEmpty())
        m_tripContainer = m_status->rig.container.number.trimmed();
    Q_EMIT statusChanged();
}

TripState TripController::tripState() const
{
    return m_status ? m_status->tripState : TripState::idle;
}

QString TripController::locationLabel() const
{
    return m_status ? m_status->locationLabel : QString();
}

QString TripController::formatTruck(const LiveDriverStatus &status)
{
    return tripPlateWithInternal(status.rig.truck);
}

QString TripController::formatChassis(const LiveDriverStatus &status)
{
    return tripPlateWithInternal(status.rig.chassis);
}

Guarded<QString> TripController::currentCoordinates()
{
    // A recent fix at once: the driver's rig actions answer at the tap.
    auto locating = m_services.positions.lastKnownOrCurrentPosition(positionLimit);
    const std::optional<PositionFix> fix = co_await locating;
    // A missing or non-finite fix becomes empty text, which callers take as "position unknown" and
    // go on with; it does not stop the action.
    if (!fix || !fix->isFinite())
        co_return QString();
    co_return GeoPoint{fix->latitude, fix->longitude}.toText();
}

// Needs a status, since m_status is dereferenced unchecked; callers test it first. Going through
// setStatus keeps the container note and the signal in step with the change.
void TripController::changeStatus(const LiveDriverStatus::Changes &changes)
{
    setStatus(m_status->copyWith(changes, m_services.clock.now()));
}

Guarded<> TripController::pushStatus()
{
    if (!m_status)
        co_return;
    // The copy stays in this coroutine while the sender works, so a setStatus in the meantime
    // neither alters nor removes what is being pushed.
    const LiveDriverStatus pushed = *m_status;
    auto pushing = m_services.sender.pushLiveStatus(pushed);
    co_await pushing;
}

void TripController::persistSession()
{
    // The driver's id is the storage key, so nothing can be saved without it. A failed save is
    // only logged, and the action that led here goes on.
    if (!m_status || m_status->driverId.isEmpty())
        return;
    if (!m_storage.save(m_actions, m_status->driverId, m_tripId, m_tripStartedAt))
        qCWarning(lcTrips).noquote() << u"[Trip] the open trip could not be saved on the device"_s;
}

void TripController::openTrip()
{
    const QDateTime now = m_services.clock.now();
    // The id is the start in milliseconds since the epoch: a start 1.5 seconds after it would give
    // "1500". Id and start come from the same clock reading.
    m_tripId = QString::number(now.toMSecsSinceEpoch());
    m_tripStartedAt = now;
    m_actions.clear();
    m_tripContainer.clear();
    Q_EMIT tripChanged();
}

// Clears only the members in memory. The copy on the device is removed separately by finishTrip.
void TripController::closeTrip()
{
    m_tripId.reset();
    m_tripStartedAt.reset();
    m_actions.clear();
    m_tripContainer.clear();
    Q_EMIT tripChanged();
}

// The registry's outcome is not passed back, so callers continue the same way whether or not it
// kept the unit.
Guarded<> TripController::registerVehicle(QString companyId, RigUnit unit, VehicleType type,
                                          QString driverId)
{
    auto registering
        = m_registry.persistIfComplete(companyId, unit.internal, unit.plate, type, driverId);
    co_await registering;
}

Guarded<> TripController::recordAction(TripAction action, QString coordinates,
                                       std::optional<QString> containerOverride,
                                       QString previousValue, QString newValue)
{
    // The record holds one clock reading, which the action list and the journal row then share.
    const TripActionRecord record{action, m_services.clock.now(), coordinates, previousValue,
                                  newValue};
    m_actions.append(record);
    Q_EMIT tripChanged();
    // The status and the journal row go behind the driver's screen; the sender keeps what the
    // backend does not take, and the rows leave in the order of the actions.
    if (m_status) {
        // For finishTrip this is the only place that puts the action and its position on the
        // status; the other callers have already set both. It must come before the push, which
        // sends the status as it then stands.
        changeStatus({.lastAction = action, .coordinates = coordinates});
        launch(pushStatusBehind());
    }
    // Counted before the launch, because logBehind may run to its end at once and its decrement
    // must find this row included.
    ++m_rowsOnTheirWay;
    launch(logBehind(tripActionEvent(m_status, record, containerOverride)));
    // Saved after the append, so a restart finds this action too, without waiting for the launched
    // push or row.
    persistSession();
    co_return;
}

Guarded<> TripController::actionRowsWritten()
{
    // The signal comes only when the count falls to zero. Waiting for it with no row under way
    // would last until some later action's row had settled.
    if (m_rowsOnTheirWay == 0)
        co_return;
    auto settling = qCoro(this, &TripController::actionRowsSettled);
    co_await settling;
}

LaunchedTask TripController::pushStatusBehind()
{
    auto pushing = pushStatus();
    co_await pushing;
}

// Takes the event by value, as it goes on after recordAction has returned. With two rows under
// way, the first to end lowers the count to 1 silently and the second brings it to 0 and emits the
// signal.
LaunchedTask TripController::logBehind(TerminalEvent event)
{
    auto logging = m_services.sender.logTerminalEvent(event);
    co_await logging;
    if (--m_rowsOnTheirWay == 0)
        Q_EMIT actionRowsSettled();
}

Guarded<bool> TripController::startTrip(TripStart start)
{
    auto locating = currentCoordinates();
    const QString coordinates = co_await locating;
    // Must come before setStatus and recordAction: it empties the action list and the container
    // note, and setStatus notes the rig's container only once a trip id exists.
    openTrip();
    const RigNumbers &rig = start.rig;
    auto truckRegistering
        = registerVehicle(start.companyId, rig.truck, VehicleType::truck, start.driverId);
    co_await truckRegistering;
    auto chassisRegistering
        = registerVehicle(start.companyId, rig.chassis, VehicleType::chassis, start.driverId);
    co_await chassisRegistering;

    // Built anew rather than changed from the old status, so a trip can start without one. Only
    // the place label is carried over, and it has to be read before setStatus replaces the old
    // status.
    LiveDriverStatus status;
    status.companyId = start.companyId;
    status.driverId = start.driverId;
    status.lastAction = TripAction::shiftStart;
    status.tripState = startingTripState(start);
    status.rig = {.truck = tripRigUnit(rig.truck),
                  .chassis = tripRigUnit(rig.chassis),
                  .container = {tripRigNumber(rig.container.number)},
                  .seal = {rig.seal.number.trimmed()}};
    status.coordinates = coordinates;
    status.locationLabel = m_status ? m_status->locationLabel.trimmed() : QString();
    status.updatedAt = m_services.clock.now();
    setStatus(status);

    auto recording = recordAction(TripAction::shiftStart, coordinates);
    co_await recording;
    persistSession();
    co_return true;
}

Guarded<bool> TripController::performAction(TripAction action,
                                            std::optional<QString> containerOverride,
                                            std::optional<QString> locationLabel)
{
    static constexpr TripAction handled[]
        = {TripAction::couple, TripAction::uncouple, TripAction::pickupContainer,
           TripAction::dropContainer, TripAction::queue};
    // Refused before the position is requested, so an action that does not belong here costs no
    // wait. Swaps and the finish have methods of their own.
    if (!m_status || std::find(std::begin(handled), std::end(handled), action) == std::end(handled))
        co_return false;
    auto locating = currentCoordinates();
    const QString coordinates = co_await locating;
    // The status can be cleared while the position is awaited, and the code below dereferences it.
    if (!m_status)
        co_return false;

    LiveDriverStatus::Changes changes;
    // A blank label is left out of the changes instead of being written over the known place.
    if (const QString label = locationLabel.value_or(QString()).trimmed(); !label.isEmpty())
        changes.locationLabel = label;
    const QString override = containerOverride.value_or(QString()).trimmed();
    std::optional<QString> loggedContainer;
    switch (action) {
    case TripAction::couple:
        changes.tripState = TripState::coupled;
        break;
    case TripAction::uncouple:
        changes.tripState = TripState::shiftActive;
        // The container rides on the chassis, so uncoupling empties the chassis, the container and
        // the seal together.
        changes.chassis = RigUnit{};
        changes.container = changes.seal = RigCargoNumber{};
        break;
    case TripAction::pickupContainer:
        changes.tripState = TripState::withContainer;
        // Without an override no container change is made and loggedContainer stays unset, so the
        // journal row takes the number the status already has.
        if (!override.isEmpty()) {
            changes.container = RigCargoNumber{override};
            loggedContainer = override;
        }
        break;
    case TripAction::dropContainer:
        changes.tripState = TripState::coupled;
        // Read before the change empties the container. With "BOX1" on the status, no override
        // logs "BOX1" and the override "BOX2" logs "BOX2".
        loggedContainer = containerOverride ? override : m_status->rig.container.number.trimmed();
        changes.container = changes.seal = RigCargoNumber{};
        break;
    // Only queue reaches this branch, because the list above admits no other action without a
    // case. An action added to that list needs its own case, or it would set inQueue.
    default:
        changes.tripState = TripState::inQueue;
        break;
    }
    auto applying = applyAction(action, coordinates, changes, loggedContainer);
    co_await applying;
    co_return true;
}

Guarded<> TripController::recordGateCrossing(QString coordinates, GateDirection direction,
                                             QString locationLabel)
{
    if (!m_status)
        co_return;
    // The caller supplies the position, so there is no wait for a fix here. Blank text keeps the
    // coordinates the status already had.
    const QString position = coordinates.trimmed();
    changeStatus({
        .tripState = stateAfterGateCrossing(m_status->tripState, direction),
        .lastAction = direction == GateDirection::in ? TripAction::gateIn : TripAction::gateOut,
        .locationLabel = locationLabel.trimmed(),
        .coordinates = position.isEmpty() ? m_status->coordinates : position,
    });
    // Awaited, unlike the push in recordAction, so the caller resumes only after the sender has
    // finished with this status.
    auto pushing = pushStatus();
    co_await pushing;
}

Guarded<> TripController::updateCargo(QString containerNo, QString sealNo)
{
    if (!m_status)
        co_return;
    LiveDriverStatus::Changes changes{.container = RigCargoNumber{containerNo},
                                      .seal = RigCargoNumber{sealNo}};
    // The state follows the container: a number gives withContainer, and removing it turns
    // withContainer into coupled. Other states stay, so clearing an empty cargo while inQueue
    // leaves inQueue.
    if (!containerNo.trimmed().isEmpty())
        changes.tripState = TripState::withContainer;
    else if (m_status->tripState == TripState::withContainer)
        changes.tripState = TripState::coupled;
    changeStatus(changes);
    launch(pushStatusBehind());
    co_return;
}

Guarded<bool> TripController::coupleChassis(ChassisCoupling coupling)
{
    if (!m_status || !namesAVehicle(coupling.chassis))
        co_return false;
    auto locating = registerThenLocate(coupling.companyId, coupling.chassis, VehicleType::chassis,
                                       coupling.driverId);
    const std::optional<QString> coordinates = co_await locating;
    // No value means the status went away during the wait; an empty text means only that there was
    // no fix, and the coupling goes on.
    if (!coordinates)
        co_return false;
    const QString container = tripRigNumber(coupling.container.number);
    const LiveDriverStatus::Changes changes{
        .chassis = tripRigUnit(coupling.chassis),
        .container = RigCargoNumber{container},
        .seal = RigCargoNumber{tripRigNumber(coupling.seal.number)},
        .tripState = container.isEmpty() ? TripState::coupled : TripState::withContainer,
    };
    // No unit format is passed, so the before and after texts stay empty and the journal row shows
    // the place.
    auto applying = applyAction(TripAction::couple, *coordinates, changes);
    co_await applying;
    co_return true;
}

Guarded<bool> TripController::swapChassis(ChassisSwap swap)
{
    // The same chassis is refused before anything is registered or recorded.
    if (!m_status || !namesAVehicle(swap.chassis)
        || isSameVehicle(swap.chassis, m_status->rig.chassis))
        co_return false;
    auto locating
        = registerThenLocate(swap.companyId, swap.chassis, VehicleType::chassis, swap.driverId);
    const std::optional<QString> coordinates = co_await locating;
    if (!coordinates)
        co_return false;

    LiveDriverStatus::Changes changes{.chassis = tripRigUnit(swap.chassis)};
    // Read after the wait, so the decision rests on the cargo held now and not on what was there
    // at the tap.
    const bool hasContainer = !m_status->rig.container.number.trimmed().isEmpty();
    // With a container and clearContainer the cargo and seal are emptied and the state is coupled.
    // With a container but no clearContainer the cargo moves along and the state is withContainer.
    // Without a container the flag has no effect.
    if (hasContainer && swap.clearContainer) {
        changes.container = changes.seal = RigCargoNumber{};
        changes.tripState = TripState::coupled;
    } else {
        changes.tripState = hasContainer ? TripState::withContainer : TripState::coupled;
    }
    // No container is passed for the log, so the row names what the rig carries after the swap.
    // formatChassis is run before and after the change to give the two texts.
    auto applying
        = applyAction(TripAction::swapChassis, *coordinates, changes, std::nullopt, &formatChassis);
    co_await applying;
    co_return true;
}

Guarded<bool> TripController::swapTruck(TruckSwap swap)
{
    // A truck needs a plate; a board number alone is not enough here, while a chassis may be named
    // by either.
    if (!m_status || swap.truck.plate.trimmed().isEmpty()
        || isSameVehicle(swap.truck, m_status->rig.truck))
        co_return false;
    auto locating
        = registerThenLocate(swap.companyId, swap.truck, VehicleType::truck, swap.driverId);
    const std::optional<QString> coordinates = co_await locating;
    if (!coordinates)
        co_return false;
    // Only the truck changes: the trip state, chassis and cargo stay, as the new truck takes over
    // the same load.
    const LiveDriverStatus::Changes changes{.truck = tripRigUnit(swap.truck)};
    auto applying
        = applyAction(TripAction::swapTruck, *coordinates, changes, std::nullopt, &formatTruck);
    co_await applying;
    co_return true;
}

Guarded<std::optional<QString>> TripController::registerThenLocate(QString companyId, RigUnit unit,
                                                                   VehicleType type,
                                                                   QString driverId)
{
    auto registering = registerVehicle(companyId, unit, type, driverId);
    co_await registering;
    auto locating = currentCoordinates();
    const QString coordinates = co_await locating;
    if (!m_status)
        co_return std::nullopt;
    co_return coordinates;
}

Guarded<> TripController::applyAction(TripAction action, QString coordinates,
                                      LiveDriverStatus::Changes changes,
                                      std::optional<QString> loggedContainer,
                                      UnitFormat swappedUnit)
{
    // The unit is formatted before changeStatus and again after it; in any other order both texts
    // would show the same unit. Callers have to check m_status after their last wait, as it is
    // dereferenced here.
    const QString previous = swappedUnit ? swappedUnit(*m_status) : QString();
    changes.lastAction = action;
    changes.coordinates = coordinates;
    changeStatus(changes);
    const QString next = swappedUnit ? swappedUnit(*m_status) : QString();
    auto recording = recordAction(action, coordinates, loggedContainer, previous, next);
    co_await recording;
}

Guarded<std::optional<TripReport>>
TripController::finishTrip(int pauseExcludedMinutes, std::optional<QDateTime> terminalClockStart)
{
    // These three are tested again after each wait before the report is built, because a status
    // change or another finish can empty them meanwhile.
    if (!m_status || !m_tripStartedAt || !m_tripId)
        co_return std::nullopt;
    auto locating = currentCoordinates();
    const QString coordinates = co_await locating;
    if (!m_status || !m_tripStartedAt || !m_tripId)
        co_return std::nullopt;
    // Recorded before the report is put together, so the report's action list includes the finish
    // itself.
    auto recording = recordAction(TripAction::finishTrip, coordinates);
    co_await recording;
    if (!m_status || !m_tripStartedAt || !m_tripId)
        co_return std::nullopt;

    const QDateTime endedAt = m_services.clock.now();
    // Whole minutes, with the rest cut off: 150'000 ms give 2 and 59'999 ms give 0. Without a
    // terminal clock start the value is 0.
    const qint64 terminalMinutes
        = terminalClockStart ? terminalClockStart->msecsTo(endedAt) / 60'000 : 0;
    TripReport trip;
    trip.tripId = *m_tripId;
    trip.startedAt = *m_tripStartedAt;
    trip.endedAt = endedAt;
    trip.driverId = m_status->driverId;
    trip.companyId = m_status->companyId;
    trip.rig = m_status->rig;
    // The box the trip carried, also when it was dropped before the finish.
    if (trip.rig.container.number.trimmed().isEmpty())
        trip.rig.container = {m_tripContainer};
    trip.actions = m_actions;
    const TripReport report = trip.withWaitTimes(int(terminalMinutes), pauseExcludedMinutes);

    const QString clientEventId = tripReportEventId(report.driverId, report.tripId);
    auto submitting = m_services.sender.submitTripReport(report, clientEventId);
    const WriteResult result = co_await submitting;
    if (!result.accepted())
        co_return std::nullopt;
    // A report the offline queue keeps reaches the backend with the queue's replay: the trip is
    // over, so that a second finish cannot report it again.
    closeTrip();
    if (m_status) {
        // Without this, restoreSession would bring the reported trip back as open after a restart.
        m_storage.clear(m_status->driverId);
        changeStatus({.tripState = TripState::tripFinished});
        auto pushing = pushStatus();
        co_await pushing;
    }
    co_return report;
}

void TripController::restoreFrom(const LiveDriverStatus &status, bool markTripActive)
{
    setStatus(status);
    // A closed shift's status (unavailable) tells of no trip under way either.
    if (!markTripActive || status.tripState == TripState::idle
        || status.tripState == TripState::tripFinished
        || status.tripState == TripState::unavailable)
        return;
    const QDateTime now = m_services.clock.now();
    // Only missing parts are filled, so a trip already held keeps its id and start. A made-up trip
    // counts from now, with both parts taken from the same reading.
    if (!m_tripStartedAt)
        m_tripStartedAt = now;
    if (!m_tripId)
        m_tripId = QString::number(now.toMSecsSinceEpoch());
    Q_EMIT tripChanged();
}

void TripController::restoreSession(const QString &driverId)
{
    const std::optional<StoredTripSession> stored = m_storage.load(driverId);
    if (!stored)
        return;
    // Each stored part replaces the held one only when present, so a record without an id leaves
    // the made-up id in place. As restoreFrom fills gaps only, the stored id and start win
    // whichever of the two runs first.
    if (stored->tripId)
        m_tripId = stored->tripId;
    if (stored->tripStartedAt)
        m_tripStartedAt = stored->tripStartedAt;
    if (!stored->actions.isEmpty())
        m_actions = stored->actions;
    Q_EMIT tripChanged();
}
