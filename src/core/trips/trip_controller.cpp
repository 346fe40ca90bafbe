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
    return QUuid::createUuidV5(tripReports, driverId + u'|' + tripId)
        .toString(QUuid::WithoutBraces);
}

// A truck or chassis number as the status keeps it.
QString tripRigNumber(const QString &number)
{
    return number.trimmed().toUpper();
}

bool namesAVehicle(const QString &plate, const QString &internal)
{
    return !plate.trimmed().isEmpty() || !internal.trimmed().isEmpty();
}

bool isSameVehicle(const QString &plate, const QString &internal, const QString &currentPlate,
                   const QString &currentInternal)
{
    return tripRigNumber(plate) == tripRigNumber(currentPlate)
        && tripRigNumber(internal) == tripRigNumber(currentInternal);
}

QString tripPlateWithInternal(const QString &plate, const QString &internal)
{
    return internal.isEmpty() ? plate : plate + u" / "_s + internal;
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
    event.eventType = TripActions::label(record.action);
    if (!record.previousValue.isEmpty() && !record.newValue.isEmpty())
        event.addressGps = record.previousValue + u" → "_s + record.newValue;
    else
        event.addressGps = place.isEmpty() ? u"Trip action"_s : place;
    if (!status) {
        event.terminalName = u"—"_s;
        event.truckNo = event.chassisNo = u" / "_s;
        event.containerNo = containerOverride.value_or(QString()).trimmed();
        return event;
    }
    event.companyId = status->companyId;
    event.driverId = status->driverId;
    event.terminalName = place.isEmpty() ? status->displayTruck() : place;
    event.truckNo = status->truckPlate + u" / "_s + status->truckInternal;
    event.chassisNo = status->chassisPlate + u" / "_s + status->chassisInternal;
    event.containerNo = containerOverride.value_or(status->containerNo).trimmed();
    return event;
}

// The trip state that a rig gives at the start of a trip: a container counts only on a chassis.
TripState startingTripState(const TripStart &start)
{
    if (!namesAVehicle(start.rig.chassis.plate, start.rig.chassis.internal))
        return TripState::shiftActive;
    return start.rig.container.number.trimmed().isEmpty() ? TripState::coupled
                                                          : TripState::withContainer;
}

TripState stateAfterGateCrossing(TripState state, bool isIn)
{
    if (state == TripState::idle || state == TripState::tripFinished)
        return TripState::shiftActive;
    if (state == TripState::inQueue && isIn)
        return TripState::shiftActive;
    return state;
}

} // namespace

TripController::TripController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_registry(services.preferences, services.sender, services.clock)
    , m_storage(services.preferences, services.clock)
{
}

TripController::~TripController() = default;

void TripController::setStatus(const std::optional<LiveDriverStatus> &status)
{
    m_status = status;
    if (m_tripId && m_status && !m_status->containerNo.trimmed().isEmpty())
        m_tripContainer = m_status->containerNo.trimmed();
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
    return tripPlateWithInternal(status.truckPlate, status.truckInternal);
}

QString TripController::formatChassis(const LiveDriverStatus &status)
{
    return tripPlateWithInternal(status.chassisPlate, status.chassisInternal);
}

Guarded<QString> TripController::currentCoordinates()
{
    // A recent fix at once: the driver's rig actions answer at the tap.
    auto locating = m_services.positions.lastKnownOrCurrentPosition(positionLimit);
    const std::optional<PositionFix> fix = co_await locating;
    if (!fix || !fix->isFinite())
        co_return QString();
    co_return GeoPoint{fix->latitude, fix->longitude}.toText();
}

void TripController::changeStatus(const LiveDriverStatus::Changes &changes)
{
    setStatus(m_status->copyWith(changes, m_services.clock.now()));
}

Guarded<> TripController::pushStatus()
{
    if (!m_status)
        co_return;
    const LiveDriverStatus pushed = *m_status;
    auto pushing = m_services.sender.pushLiveStatus(pushed);
    co_await pushing;
}

void TripController::persistSession()
{
    if (!m_status || m_status->driverId.isEmpty())
        return;
    if (!m_storage.save(m_actions, m_status->driverId, m_tripId, m_tripStartedAt))
        qCWarning(lcTrips).noquote() << u"[Trip] the open trip could not be saved on the device"_s;
}

void TripController::openTrip()
{
    const QDateTime now = m_services.clock.now();
    m_tripId = QString::number(now.toMSecsSinceEpoch());
    m_tripStartedAt = now;
    m_actions.clear();
    m_tripContainer.clear();
    Q_EMIT tripChanged();
}

void TripController::closeTrip()
{
    m_tripId.reset();
    m_tripStartedAt.reset();
    m_actions.clear();
    m_tripContainer.clear();
    Q_EMIT tripChanged();
}

Guarded<> TripController::registerVehicle(QString companyId, QString internal, QString plate,
                                          VehicleType type, QString driverId)
{
    auto registering = m_registry.persistIfComplete(companyId, internal, plate, type, driverId);
    co_await registering;
}

Guarded<> TripController::recordAction(TripAction action, QString coordinates,
                                       std::optional<QString> containerOverride,
                                       QString previousValue, QString newValue)
{
    const TripActionRecord record{action, m_services.clock.now(), coordinates, previousValue,
                                  newValue};
    m_actions.append(record);
    Q_EMIT tripChanged();
    // The status and the journal row go behind the driver's screen; the sender keeps what the
    // backend does not take, and the rows leave in the order of the actions.
    if (m_status) {
        changeStatus({.lastAction = action, .coordinates = coordinates});
        launch(pushStatusBehind());
    }
    ++m_rowsOnTheirWay;
    launch(logBehind(tripActionEvent(m_status, record, containerOverride)));
    persistSession();
    co_return;
}

Guarded<> TripController::actionRowsWritten()
{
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
    openTrip();
    const RigNumbers &rig = start.rig;
    auto truckRegistering = registerVehicle(start.companyId, rig.truck.internal, rig.truck.plate,
                                            VehicleType::truck, start.driverId);
    co_await truckRegistering;
    auto chassisRegistering
        = registerVehicle(start.companyId, rig.chassis.internal, rig.chassis.plate,
                          VehicleType::chassis, start.driverId);
    co_await chassisRegistering;

    LiveDriverStatus status;
    status.companyId = start.companyId;
    status.driverId = start.driverId;
    status.lastAction = TripAction::shiftStart;
    status.tripState = startingTripState(start);
    status.truckPlate = tripRigNumber(rig.truck.plate);
    status.truckInternal = tripRigNumber(rig.truck.internal);
    status.chassisPlate = tripRigNumber(rig.chassis.plate);
    status.chassisInternal = tripRigNumber(rig.chassis.internal);
    status.containerNo = tripRigNumber(rig.container.number);
    status.sealNo = rig.seal.number.trimmed();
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
    if (!m_status || std::find(std::begin(handled), std::end(handled), action) == std::end(handled))
        co_return false;
    auto locating = currentCoordinates();
    const QString coordinates = co_await locating;
    if (!m_status)
        co_return false;

    LiveDriverStatus::Changes changes;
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
        changes.chassisPlate = changes.chassisInternal = changes.containerNo = changes.sealNo
            = QString();
        break;
    case TripAction::pickupContainer:
        changes.tripState = TripState::withContainer;
        if (!override.isEmpty())
            changes.containerNo = loggedContainer = override;
        break;
    case TripAction::dropContainer:
        changes.tripState = TripState::coupled;
        loggedContainer = containerOverride ? override : m_status->containerNo.trimmed();
        changes.containerNo = changes.sealNo = QString();
        break;
    default:
        changes.tripState = TripState::inQueue;
        break;
    }
    auto applying = applyAction(action, coordinates, changes, loggedContainer);
    co_await applying;
    co_return true;
}

Guarded<> TripController::recordGateCrossing(QString coordinates, bool isIn, QString locationLabel)
{
    if (!m_status)
        co_return;
    const QString position = coordinates.trimmed();
    changeStatus({
        .tripState = stateAfterGateCrossing(m_status->tripState, isIn),
        .lastAction = isIn ? TripAction::gateIn : TripAction::gateOut,
        .locationLabel = locationLabel.trimmed(),
        .coordinates = position.isEmpty() ? m_status->coordinates : position,
    });
    auto pushing = pushStatus();
    co_await pushing;
}

Guarded<> TripController::updateCargo(QString containerNo, QString sealNo)
{
    if (!m_status)
        co_return;
    LiveDriverStatus::Changes changes{.containerNo = containerNo, .sealNo = sealNo};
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
    if (!m_status || !namesAVehicle(coupling.chassisPlate, coupling.chassisInternal))
        co_return false;
    auto locating
        = registerThenLocate(coupling.companyId, coupling.chassisInternal, coupling.chassisPlate,
                             VehicleType::chassis, coupling.driverId);
    const std::optional<QString> coordinates = co_await locating;
    if (!coordinates)
        co_return false;
    const QString container = tripRigNumber(coupling.containerNo);
    const LiveDriverStatus::Changes changes{
        .chassisPlate = tripRigNumber(coupling.chassisPlate),
        .chassisInternal = tripRigNumber(coupling.chassisInternal),
        .containerNo = container,
        .sealNo = tripRigNumber(coupling.sealNo),
        .tripState = container.isEmpty() ? TripState::coupled : TripState::withContainer,
    };
    auto applying = applyAction(TripAction::couple, *coordinates, changes);
    co_await applying;
    co_return true;
}

Guarded<bool> TripController::swapChassis(ChassisSwap swap)
{
    if (!m_status || !namesAVehicle(swap.chassisPlate, swap.chassisInternal)
        || isSameVehicle(swap.chassisPlate, swap.chassisInternal, m_status->chassisPlate,
                         m_status->chassisInternal))
        co_return false;
    auto locating = registerThenLocate(swap.companyId, swap.chassisInternal, swap.chassisPlate,
                                       VehicleType::chassis, swap.driverId);
    const std::optional<QString> coordinates = co_await locating;
    if (!coordinates)
        co_return false;

    LiveDriverStatus::Changes changes{
        .chassisPlate = tripRigNumber(swap.chassisPlate),
        .chassisInternal = tripRigNumber(swap.chassisInternal),
    };
    const bool hasContainer = !m_status->containerNo.trimmed().isEmpty();
    if (hasContainer && swap.clearContainer) {
        changes.containerNo = changes.sealNo = QString();
        changes.tripState = TripState::coupled;
    } else {
        changes.tripState = hasContainer ? TripState::withContainer : TripState::coupled;
    }
    auto applying
        = applyAction(TripAction::swapChassis, *coordinates, changes, std::nullopt, &formatChassis);
    co_await applying;
    co_return true;
}

Guarded<bool> TripController::swapTruck(TruckSwap swap)
{
    if (!m_status || swap.truckPlate.trimmed().isEmpty()
        || isSameVehicle(swap.truckPlate, swap.truckInternal, m_status->truckPlate,
                         m_status->truckInternal))
        co_return false;
    auto locating = registerThenLocate(swap.companyId, swap.truckInternal, swap.truckPlate,
                                       VehicleType::truck, swap.driverId);
    const std::optional<QString> coordinates = co_await locating;
    if (!coordinates)
        co_return false;
    const LiveDriverStatus::Changes changes{
        .truckPlate = tripRigNumber(swap.truckPlate),
        .truckInternal = tripRigNumber(swap.truckInternal),
    };
    auto applying
        = applyAction(TripAction::swapTruck, *coordinates, changes, std::nullopt, &formatTruck);
    co_await applying;
    co_return true;
}

Guarded<std::optional<QString>> TripController::registerThenLocate(QString companyId,
                                                                   QString internal, QString plate,
                                                                   VehicleType type,
                                                                   QString driverId)
{
    auto registering = registerVehicle(companyId, internal, plate, type, driverId);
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
    if (!m_status || !m_tripStartedAt || !m_tripId)
        co_return std::nullopt;
    auto locating = currentCoordinates();
    const QString coordinates = co_await locating;
    if (!m_status || !m_tripStartedAt || !m_tripId)
        co_return std::nullopt;
    auto recording = recordAction(TripAction::finishTrip, coordinates);
    co_await recording;
    if (!m_status || !m_tripStartedAt || !m_tripId)
        co_return std::nullopt;

    const QDateTime endedAt = m_services.clock.now();
    const qint64 terminalMinutes
        = terminalClockStart ? terminalClockStart->msecsTo(endedAt) / 60'000 : 0;
    TripReport trip;
    trip.tripId = *m_tripId;
    trip.startedAt = *m_tripStartedAt;
    trip.endedAt = endedAt;
    trip.driverId = m_status->driverId;
    trip.companyId = m_status->companyId;
    trip.rig = {.truck = {m_status->truckPlate, m_status->truckInternal},
                .chassis = {m_status->chassisPlate, m_status->chassisInternal},
                // The box the trip carried, also when it was dropped before the finish.
                .container = {m_status->containerNo.trimmed().isEmpty() ? m_tripContainer
                                                                        : m_status->containerNo},
                .seal = {m_status->sealNo}};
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
    if (stored->tripId)
        m_tripId = stored->tripId;
    if (stored->tripStartedAt)
        m_tripStartedAt = stored->tripStartedAt;
    if (!stored->actions.isEmpty())
        m_actions = stored->actions;
    Q_EMIT tripChanged();
}
