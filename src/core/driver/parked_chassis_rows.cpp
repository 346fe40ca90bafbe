/*
 * Writes, blanks and reads the live rows that stand for parked chassis. park() waits for clearings
 * already started behind the screen, blanks the chassis's older rows, saves the cargo on the
 * device and then pushes the new row. startClearMarker() and startClearContainer() put closures
 * into m_behind, and a single clearBehind() loop runs them in order and signals when the queue is
 * empty. distanceFromParked() and parkedCargo() only read, starting from the same parkedRows()
 * list that the clearings use.
 */
#include "parked_chassis_rows.h"

#include "core/models/common/input_normalizer.h"
#include "core/models/trips/live_driver_status.h"
#include "core/places/geo_point.h"
#include "core/platform/clock.h"
#include "core/positioning/position_source.h"
#include "core/trips/chassis_parked_guard.h"
#include "core/trips/trip_controller.h"
#include "services/backend/event_log_backend.h"

#include <QCoro/QCoroSignal>

using namespace Qt::StringLiterals;

namespace {

// Either number is enough, and one made only of spaces counts as missing. Row ids are built from
// these numbers, so park() and clearMarker() stop here without one.
bool namesAChassis(const ChassisCargoCache::Chassis &chassis)
{
    return !chassis.plate.trimmed().isEmpty() || !chassis.internal.trimmed().isEmpty();
}

} // namespace

ParkedChassisRows::ParkedChassisRows(Services services, CompanySource companyId, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_companyId(std::move(companyId))
{
}

Guarded<QString> ParkedChassisRows::currentCoordinates()
{
    auto locating = m_services.positions.currentPosition(positionLimit);
    const std::optional<PositionFix> fix = co_await locating;
    // A fix with non-finite numbers counts as none, so it never reaches a row as text.
    if (!fix || !fix->isFinite())
        co_return QString();
    co_return GeoPoint{fix->latitude, fix->longitude}.toText();
}

Guarded<> ParkedChassisRows::park(ChassisCargoCache::Chassis chassis, QString container,
                                  QString seal)
{
    if (!namesAChassis(chassis))
        co_return;
    auto locating = currentCoordinates();
    QString coordinates = co_await locating;
    // The trip status stands in when the device gives no position. Its text is trimmed, so spaces
    // alone still mean that nothing is parked.
    if (coordinates.isEmpty() && m_services.trip.status())
        coordinates = m_services.trip.status()->coordinates.trimmed();
    if (coordinates.isEmpty())
        co_return;
    // A blanking still on its way must not land after the new row.
    auto settling = behindCleared();
    co_await settling;
    // Blanking comes before the push because the ids blanked may include the one the new row is
    // about to use.
    auto clearing = clearMarker(chassis);
    co_await clearing;
    // distanceFromParked() later hands these remembered coordinates to the resolver beside the
    // live rows.
    m_services.cargo.save(chassis, container, seal, coordinates);
    LiveDriverStatus row{
        .driverId = LiveDriverStatus::parkedDriverId(chassis.plate, chassis.internal),
        .companyId = m_companyId(),
        .rig = {.chassis = {InputNormalizer::upperTrimmed(chassis.plate),
                            InputNormalizer::upperTrimmed(chassis.internal)},
                .container = {InputNormalizer::upperTrimmed(container)},
                .seal = {InputNormalizer::upperTrimmed(seal)}},
        .tripState = TripState::idle,
        .lastAction = TripAction::uncouple,
        .coordinates = coordinates,
        .updatedAt = m_services.clock.now(),
    };
    auto pushing = m_services.sender.pushLiveStatus(row);
    co_await pushing;
}

// A failed read gives an empty list, the same as no parked chassis. clearMarker() then blanks only
// the ids made from the numbers, and clearContainer() changes nothing.
Guarded<QList<LiveDriverStatus>> ParkedChassisRows::parkedRows()
{
    LiveStatusQuery query;
    query.companyId = m_companyId();
    auto fetching = m_services.sender.fetchLiveStatuses(query);
    const ReadResult<QList<LiveDriverStatus>> read = co_await fetching;
    QList<LiveDriverStatus> parked;
    for (const LiveDriverStatus &row : read.valueOr({})) {
        if (row.isParkedChassis())
            parked.append(row);
    }
    co_return parked;
}

// The row is not deleted but pushed again under its id without rig or coordinates.
Guarded<> ParkedChassisRows::pushBlank(QString driverId)
{
    const LiveDriverStatus blank{
        .driverId = driverId,
        .companyId = m_companyId(),
        .tripState = TripState::idle,
        .lastAction = TripAction::couple,
        .updatedAt = m_services.clock.now(),
    };
    auto pushing = m_services.sender.pushLiveStatus(blank);
    co_await pushing;
}

Guarded<> ParkedChassisRows::clearMarker(ChassisCargoCache::Chassis chassis)
{
    if (!namesAChassis(chassis))
        co_return;
    QStringList ids = LiveDriverStatus::parkedIdsForChassis(chassis.plate, chassis.internal);
    auto reading = parkedRows();
    const QList<LiveDriverStatus> rows = co_await reading;
    // Adds rows that show this chassis under an id its numbers do not give. The contains() check
    // keeps an id from being blanked twice.
    for (const LiveDriverStatus &row : rows) {
        if (row.matchesChassis(chassis.plate, chassis.internal) && !ids.contains(row.driverId))
            ids.append(row.driverId);
    }
    for (const QString &id : std::as_const(ids)) {
        auto blanking = pushBlank(id);
        co_await blanking;
    }
}

Guarded<> ParkedChassisRows::clearContainer(QString container)
{
    const QString key = InputNormalizer::upperTrimmed(container);
    // An empty key would match each parked row that has no container and rewrite it.
    if (key.isEmpty())
        co_return;
    auto reading = parkedRows();
    const QList<LiveDriverStatus> rows = co_await reading;
    for (const LiveDriverStatus &row : rows) {
        if (InputNormalizer::upperTrimmed(row.rig.container.number) != key)
            continue;
        // The chassis stays parked: its numbers, place and company are carried over from the row,
        // while container and seal are left out.
        const LiveDriverStatus freed{
            .driverId = row.driverId,
            .companyId = row.companyId,
            .rig = {.chassis = row.rig.chassis},
            .tripState = TripState::idle,
            .lastAction = TripAction::dropContainer,
            .coordinates = row.coordinates,
            .updatedAt = m_services.clock.now(),
        };
        auto pushing = m_services.sender.pushLiveStatus(freed);
        co_await pushing;
    }
}

void ParkedChassisRows::startClearMarker(const ChassisCargoCache::Chassis &chassis)
{
    // The chassis is captured by value, since the closure may run long after the caller's
    // reference is gone.
    startBehind([this, chassis] { return clearMarker(chassis); });
}

void ParkedChassisRows::startClearContainer(const QString &container)
{
    startBehind([this, container] { return clearContainer(container); });
}

void ParkedChassisRows::startBehind(Clearing clearing)
{
    m_behind.push_back(std::move(clearing));
    // A running loop picks up the new entry itself; a second loop would break the
    // one-after-the-other order.
    if (!m_clearingBehind)
        launch(clearBehind());
}

LaunchedTask ParkedChassisRows::clearBehind()
{
    m_clearingBehind = true;
    while (!m_behind.empty()) {
        // The entry leaves the queue before the wait, so clearings asked for meanwhile simply line
        // up behind it.
        const Clearing next = std::move(m_behind.front());
        m_behind.pop_front();
        auto clearing = next();
        co_await clearing;
    }
    // The flag falls before the signal, so a clearing started by a receiver launches a new loop
    // instead of waiting in a queue nobody empties.
    m_clearingBehind = false;
    Q_EMIT clearedBehind();
}

Guarded<> ParkedChassisRows::behindCleared()
{
    // The signal comes only at the end of a running loop; waiting for it without one would hold
    // park() until some later clearing ended.
    if (!m_clearingBehind)
        co_return;
    auto clearing = qCoro(this, &ParkedChassisRows::clearedBehind);
    co_await clearing;
}

Guarded<std::optional<double>>
ParkedChassisRows::distanceFromParked(ChassisCargoCache::Chassis chassis)
{
    auto reading = parkedRows();
    const QList<LiveDriverStatus> rows = co_await reading;
    const std::optional<ChassisCargoCache::Parked> remembered = m_services.cargo.loadFull(chassis);
    const QString where = ChassisParkedGuard::resolveParkedCoordinates(
        chassis.internal, chassis.plate, rows, remembered ? remembered->coordinates : QString());
    // Checked before the device is asked, so an unknown parking place does not cost the wait of up
    // to 8 seconds.
    if (!ChassisParkedGuard::parseCoordinates(where))
        co_return std::nullopt;
    auto locating = m_services.positions.currentPosition(positionLimit);
    const std::optional<PositionFix> fix = co_await locating;
    if (!fix || !fix->isFinite())
        co_return std::nullopt;
    co_return ChassisParkedGuard::distanceMeters(where, fix->latitude, fix->longitude);
}

Guarded<ChassisCargoCache::Cargo> ParkedChassisRows::parkedCargo(ChassisCargoCache::Chassis chassis)
{
    const QString plate = InputNormalizer::upperTrimmed(chassis.plate);
    const QString internal = InputNormalizer::upperTrimmed(chassis.internal);
    const QString parkedId = LiveDriverStatus::parkedDriverId(plate, internal);
    // The id decides first, then the numbers. Looking for plate AA1 with board number 7, a row
    // with AA1 and no board number belongs, while AA1 with 8 does not. The board number alone
    // decides only when no plate was given.
    const auto belongs = [&](const LiveDriverStatus &row) {
        if (row.driverId == parkedId)
            return true;
        const QString rowPlate = InputNormalizer::upperTrimmed(row.rig.chassis.plate);
        const QString rowInternal = InputNormalizer::upperTrimmed(row.rig.chassis.internal);
        if (!plate.isEmpty() && !internal.isEmpty())
            return rowPlate == plate && (rowInternal == internal || rowInternal.isEmpty());
        if (!plate.isEmpty())
            return rowPlate == plate;
        return !internal.isEmpty() && rowInternal == internal;
    };
    auto reading = parkedRows();
    const QList<LiveDriverStatus> rows = co_await reading;
    for (const LiveDriverStatus &row : rows) {
        // A matching row without a container is passed over, so a later one can still supply the
        // cargo.
        if (!row.rig.container.number.trimmed().isEmpty() && belongs(row))
            co_return ChassisCargoCache::Cargo{row.rig.container.number.trimmed(),
                                               row.rig.seal.number.trimmed()};
    }
    co_return ChassisCargoCache::Cargo{};
}
